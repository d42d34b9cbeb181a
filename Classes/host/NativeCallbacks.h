#pragma once

#include <jni.h>

/// The host's calls into the game: static native methods of its activity class.
namespace NativeCallbacks {

/// Registers expansionFileLoaded, fatApkGoAhead, exitGame and resumeGame (all "()V", static) on `activity`.
/// False (and the Java exception cleared, a line logged) when the class lacks one of them.
bool registerNatives(JNIEnv* env, jclass activity);

void JNICALL expansionFileLoaded(JNIEnv* env, jclass activity); ///< The expansion archive is mounted.
void JNICALL fatApkGoAhead(JNIEnv* env, jclass activity);       ///< The build has no archive to wait for.
void JNICALL exitGame(JNIEnv* env, jclass activity);            ///< The player confirmed leaving play.
void JNICALL resumeGame(JNIEnv* env, jclass activity);          ///< The player cancelled leaving play.

} // namespace NativeCallbacks
