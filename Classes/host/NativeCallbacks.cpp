/*
 * Binds four Java native methods to C++ functions and handles the calls. Two of them raise the
 * same flag in GameApp; the other two pass the player's answer to ActivityController, which moves
 * it to the engine thread. Registration has to succeed before the host can reach any of them this
 * way.
 */
#include "host/NativeCallbacks.h"

#include "host/ActivityController.h"
#include "startup/GameApp.h"

#include "engine/Log.h"

namespace NativeCallbacks {

bool registerNatives(JNIEnv* env, jclass activity) {
    // JNI takes non-const names; the strings are never written.
    static JNINativeMethod methods[] = {
        {const_cast<char*>("expansionFileLoaded"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&expansionFileLoaded)},
        {const_cast<char*>("fatApkGoAhead"), const_cast<char*>("()V"), reinterpret_cast<void*>(&fatApkGoAhead)},
        {const_cast<char*>("exitGame"), const_cast<char*>("()V"), reinterpret_cast<void*>(&exitGame)},
        {const_cast<char*>("resumeGame"), const_cast<char*>("()V"), reinterpret_cast<void*>(&resumeGame)},
    };
    if (env->RegisterNatives(activity, methods, sizeof(methods) / sizeof(methods[0])) != JNI_OK) {
        // A failed registration leaves a Java exception pending, which would upset the JNI calls
        // that follow.
        env->ExceptionClear();
        engine::log("NativeCallbacks: the host activity does not declare the game's native methods");
        return false;
    }
    return true;
}

void JNICALL expansionFileLoaded(JNIEnv*, jclass) {
    GameApp::isExpansionLoaded.store(true);
}

// Sets the same flag as expansionFileLoaded, so code waiting on it cannot tell the two cases
// apart.
void JNICALL fatApkGoAhead(JNIEnv*, jclass) {
    GameApp::isExpansionLoaded.store(true);
}

void JNICALL exitGame(JNIEnv*, jclass) {
    ActivityController::getSharedInstance()->exitGame();
}

void JNICALL resumeGame(JNIEnv*, jclass) {
    ActivityController::getSharedInstance()->resumeTheGame();
}

} // namespace NativeCallbacks
