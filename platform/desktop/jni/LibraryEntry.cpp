// The game as a native library for the Java host: JNI_OnLoad and the natives of the host activity.

#include "host/NativeCallbacks.h"
#include "startup/GameApp.h"

#include "engine/DesktopLoop.h"
#include "engine/Jni.h"
#include "engine/Log.h"

#include "GameRunner.h"
#include "HostDialogs.h"

#include <memory>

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
    static JNINativeMethod platformMethods[] = {
        {const_cast<char*>("runGame"), const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(&runGame)},
        {const_cast<char*>("windowBounds"), const_cast<char*>("()[I"), reinterpret_cast<void*>(&windowBounds)},
        {const_cast<char*>("dressDialog"), const_cast<char*>("(Ljava/awt/Window;)V"),
         reinterpret_cast<void*>(&dressDialog)},
    };
    const bool registered =
        NativeCallbacks::registerNatives(env, activity) && env->RegisterNatives(activity, platformMethods, 3) == JNI_OK;
    env->DeleteLocalRef(activity);
    if (!registered) {
        env->ExceptionClear();
        engine::log("lumosprint: cannot register the native methods of %s", activityName);
        return JNI_ERR;
    }
    // The one application object; it lives until the process ends.
    static GameApp* const application = std::make_unique<GameApp>().release();
    (void)application;
    return JNI_VERSION_1_6;
}
