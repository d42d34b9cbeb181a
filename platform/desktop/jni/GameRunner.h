#pragma once

#include "sdl/DesktopLoop.h"

#include <jni.h>

#include <string>

/// Runs the game on the calling (Java) thread: the window, the start-up hooks and the frame loop.
namespace GameRunner {

/// Opens the window with `assetRoot` as the default asset location and runs frames until the game ends.
/// Returns when the window is closed; when the game itself exits with a status, the Java process ends with
/// that status (through System.exit, so the host's shutdown runs) and this does not return.
void run(JNIEnv* env, const std::string& assetRoot);

/// Called on the engine thread once the director and settings exist, just before the frame loop starts, with
/// the loop's options to change. A variant of the library sets it (the end-to-end run's scripted player, in
/// tools/player); the shipped library sets none.
using LaunchHook = void (*)(engine::DesktopLoopOptions& options);
void setLaunchHook(LaunchHook hook);

/// Ends the Java process with `status`; returns only when the VM refuses.
void exitJava(JNIEnv* env, int status);

} // namespace GameRunner
