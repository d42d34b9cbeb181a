#pragma once

#include <jni.h>

#include <string>

/// Runs the game on the calling (Java) thread: the window, the start-up hooks and the frame loop.
namespace GameRunner {

/// Opens the window with `assetRoot` as the default asset location and runs frames until the game ends.
/// Returns when the window is closed; when the game itself exits with a status, the Java process ends with
/// that status (through System.exit, so the host's shutdown runs) and this does not return.
void run(JNIEnv* env, const std::string& assetRoot);

/// Ends the Java process with `status`; returns only when the VM refuses.
void exitJava(JNIEnv* env, int status);

} // namespace GameRunner
