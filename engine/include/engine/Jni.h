#pragma once

#include <jni.h>

#include <string>

namespace engine {

/// The bridge to the Java virtual machine that hosts the library: the VM itself, the calling thread's
/// environment, static-method lookup and text conversion.
namespace jni {

/// What a successful static-method lookup hands back. `classRef` is a local reference the caller deletes.
struct StaticMethodInfo {
    JNIEnv* env = nullptr;
    jclass classRef = nullptr;
    jmethodID methodId = nullptr;
};

/// Keeps the VM (the library entry calls it first). Null forgets it.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

/// The calling thread's environment, attaching the thread when it is not attached yet; a thread attached
/// here is detached when it exits. Null when no VM is kept or attaching fails.
JNIEnv* getEnv();

/// Looks up the static method `methodName` with `signature` on the class `className` ("a/b/C").
/// A missing class or method is a silent failure: the pending Java exception is cleared, nothing is logged,
/// `info` is left empty and false is returned.
bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName, const char* signature);

/// A new local Java string from UTF-8 bytes. Invalid sequences become U+FFFD instead of reaching the VM
/// (which takes only its own modified encoding). Null without memory.
jstring newString(JNIEnv* env, const std::string& utf8);
/// Standard UTF-8 of a Java string (characters outside the basic plane as four bytes); empty for null.
std::string toStdString(JNIEnv* env, jstring text);

/// Clears a pending Java exception after a call; true when there was one (it is described on the log).
bool clearPendingException(JNIEnv* env);

} // namespace jni
} // namespace engine
