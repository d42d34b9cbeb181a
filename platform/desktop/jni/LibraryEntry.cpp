// The game as a native library for the Java host: JNI_OnLoad and the natives of the host activity.

#include "host/NativeCallbacks.h"
#include "startup/GameApp.h"

#include "engine/Jni.h"
#include "engine/Log.h"
#include "sdl/DesktopLoop.h"

#include "GameRunner.h"
#include "HostDialogs.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

void JNICALL runGame(JNIEnv* env, jclass, jstring assetRoot) {
    GameRunner::run(env, engine::jni::toStdString(env, assetRoot));
}

// {x, y, width, height} of the game window on the screen, or null while none is open: the host centres its
// exit dialog over it.
jintArray JNICALL windowBounds(JNIEnv* env, jclass) {
    int bounds[4] = {0, 0, 0, 0};
    if (!engine::getDesktopWindowBounds(bounds[0], bounds[1], bounds[2], bounds[3])) {
        return nullptr;
    }
    jintArray result = env->NewIntArray(4);
    if (result) {
        const jint values[4] = {bounds[0], bounds[1], bounds[2], bounds[3]};
        env->SetIntArrayRegion(result, 0, 4, values);
    }
    return result;
}

// Points the process's standard error (the game's log lines, the Java runtime's and every library's) into a
// pipe the host reads, so that one process keeps its own log. Returns {the pipe's reading end, a copy of the
// console's standard error}, or null (and nothing changed) when that cannot be done.
jintArray JNICALL captureStandardError(JNIEnv* env, jclass) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return nullptr;
    }
    const int console = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    std::fflush(stderr);
    if (console < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        if (console >= 0) {
            ::close(console);
        }
        return nullptr;
    }
    ::close(ends[1]);
    jintArray result = env->NewIntArray(2);
    if (result) {
        const jint values[2] = {ends[0], console};
        env->SetIntArrayRegion(result, 0, 2, values);
    }
    return result;
}

// A java.io.FileDescriptor for `fd`, so the host reads and writes the very descriptor (opened anew through
// /proc a file would start over and a pipe lose its place).
jobject JNICALL fileDescriptor(JNIEnv* env, jclass, jint fd) {
    jclass type = env->FindClass("java/io/FileDescriptor");
    if (!type) {
        return nullptr;
    }
    jmethodID make = env->GetMethodID(type, "<init>", "()V");
    jfieldID field = env->GetFieldID(type, "fd", "I");
    jobject descriptor = make && field ? env->NewObject(type, make) : nullptr;
    if (descriptor) {
        env->SetIntField(descriptor, field, fd);
    }
    env->DeleteLocalRef(type);
    return descriptor;
}

// Gives standard error back to the console; the pipe's last writing end goes with it, so its reader ends.
void JNICALL restoreStandardError(JNIEnv*, jclass, jint console) {
    std::fflush(stderr);
    if (console >= 0) {
        ::dup2(console, STDERR_FILENO);
    }
}

void JNICALL dressDialog(JNIEnv* env, jclass, jobject dialog) {
    HostDialogs::dress(env, dialog);
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::jni::setJavaVM(vm);
    JNIEnv* env = engine::jni::getEnv();
    if (!env) {
        return JNI_ERR;
    }
    const char* activityName = LUMO_JAVA_PACKAGE_PATH "/AppActivity";
    jclass activity = env->FindClass(activityName);
    if (!activity) {
        env->ExceptionClear();
        engine::log("lumosprint: the host has no class %s", activityName);
        return JNI_ERR;
    }
    // The contract's natives first: without them the library cannot serve the host and refuses to load.
    static JNINativeMethod contractMethods[] = {
        {const_cast<char*>("runGame"), const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(&runGame)},
    };
    const bool registered =
        NativeCallbacks::registerNatives(env, activity) && env->RegisterNatives(activity, contractMethods, 1) == JNI_OK;
    if (!registered) {
        env->ExceptionClear();
        env->DeleteLocalRef(activity);
        engine::log("lumosprint: cannot register the native methods of %s", activityName);
        return JNI_ERR;
    }
    // The desktop host's extras one by one: a host that does without one (an activity, a test host) still runs.
    static JNINativeMethod desktopMethods[] = {
        {const_cast<char*>("windowBounds"), const_cast<char*>("()[I"), reinterpret_cast<void*>(&windowBounds)},
        {const_cast<char*>("captureStandardError"), const_cast<char*>("()[I"),
         reinterpret_cast<void*>(&captureStandardError)},
        {const_cast<char*>("restoreStandardError"), const_cast<char*>("(I)V"),
         reinterpret_cast<void*>(&restoreStandardError)},
        {const_cast<char*>("fileDescriptor"), const_cast<char*>("(I)Ljava/io/FileDescriptor;"),
         reinterpret_cast<void*>(&fileDescriptor)},
        {const_cast<char*>("dressDialog"), const_cast<char*>("(Ljava/awt/Window;)V"),
         reinterpret_cast<void*>(&dressDialog)},
    };
    for (JNINativeMethod& method : desktopMethods) {
        if (env->RegisterNatives(activity, &method, 1) != JNI_OK) {
            env->ExceptionClear();
            engine::log("lumosprint: %s declares no native %s; going on without it", activityName, method.name);
        }
    }
    env->DeleteLocalRef(activity);
    // The one application object; it lives until the process ends.
    static GameApp* const application = std::make_unique<GameApp>().release();
    (void)application;
    return JNI_VERSION_1_6;
}
