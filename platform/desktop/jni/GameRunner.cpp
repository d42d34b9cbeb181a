#include "GameRunner.h"

#include "host/ActivityController.h"
#include "rules/Editions.h"
#include "startup/GameApp.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/UserSettings.h"
#include "engine/View.h"
#include "sdl/DesktopLoop.h"

#include <cstdlib>
#include <string>

namespace GameRunner {

void exitJava(JNIEnv* env, int status) {
    engine::jni::StaticMethodInfo info;
    if (!env || !engine::jni::getStaticMethodInfo(info, "java/lang/System", "exit", "(I)V")) {
        return;
    }
    info.env->CallStaticVoidMethod(info.classRef, info.methodId, static_cast<jint>(status));
    engine::jni::clearPendingException(info.env);
    info.env->DeleteLocalRef(info.classRef);
}

namespace {

/// The Java system property `name` ("" when unset or unreadable).
std::string systemProperty(JNIEnv* env, const char* name) {
    engine::jni::StaticMethodInfo info;
    if (!env || !engine::jni::getStaticMethodInfo(info, "java/lang/System", "getProperty",
                                                  "(Ljava/lang/String;)Ljava/lang/String;")) {
        return std::string();
    }
    jstring key = info.env->NewStringUTF(name);
    auto value = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classRef, info.methodId, key));
    engine::jni::clearPendingException(info.env);
    std::string text = value ? engine::jni::toStdString(info.env, value) : std::string();
    if (value) {
        info.env->DeleteLocalRef(value);
    }
    info.env->DeleteLocalRef(key);
    info.env->DeleteLocalRef(info.classRef);
    return text;
}

// The host shows why the game stopped (a dialog, or its error stream) before the process ends.
void showExitMessage(JNIEnv* env, const std::string& message) {
    engine::jni::StaticMethodInfo info;
    if (!env || message.empty() ||
        !engine::jni::getStaticMethodInfo(info, LUMO_JAVA_PACKAGE_PATH "/AppActivity", "showFatalMessage",
                                          "(Ljava/lang/String;)V")) {
        return;
    }
    jstring text = engine::jni::newString(info.env, message);
    info.env->CallStaticVoidMethod(info.classRef, info.methodId, text);
    engine::jni::clearPendingException(info.env);
    if (text) {
        info.env->DeleteLocalRef(text);
    }
    info.env->DeleteLocalRef(info.classRef);
}

// The host's data folder (settings, analytics, log), asked of AppActivity.getDataFolder; empty when the host
// has no such method.
std::string hostDataFolder() {
    engine::jni::StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, LUMO_JAVA_PACKAGE_PATH "/AppActivity", "getDataFolder",
                                          "()Ljava/lang/String;")) {
        return std::string();
    }
    auto folder = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classRef, info.methodId));
    engine::jni::clearPendingException(info.env);
    std::string result = folder ? engine::jni::toStdString(info.env, folder) : std::string();
    if (folder) {
        info.env->DeleteLocalRef(folder);
    }
    info.env->DeleteLocalRef(info.classRef);
    return result;
}

LaunchHook launchHook = nullptr;

} // namespace

void setLaunchHook(LaunchHook hook) {
    launchHook = hook;
}

void run(JNIEnv* env, const std::string& assetRoot) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(assetRoot);
    engine::Application* application = engine::Application::getInstance();
    if (!application) {
        engine::log("lumosprint: no application object; nothing to run");
        return;
    }
    // The game's own exit (the intro's back key, unreadable content) ends the Java process with its status.
    engine::platform::setExitHandler([env](int status) {
        engine::Director::getInstance()->end();
        showExitMessage(env, engine::platform::exitMessage());
        exitJava(env, status);
    });

    // Settings live in the host's one data folder, beside the analytics and the log.
    const std::string dataFolder = hostDataFolder();
    // The graphics driver's shader cache would go to the account's home; it is kept in the data folder.
    if (!dataFolder.empty()) {
        ::setenv("MESA_SHADER_CACHE_DIR", (dataFolder + "/cache").c_str(), 0);
    }
    engine::UserSettings::getInstance()->setFilePath(
        dataFolder.empty() ? engine::UserSettings::defaultFilePath("lumosprint") : dataFolder + "/settings.ini");

    engine::DesktopLoopOptions options;
    // The title names the edition the host asked for, as the edition's folder does.
    const std::string edition = rules::editionTitle(ActivityController::getSharedInstance()->getBuildConstant());
    options.title = edition.empty() ? "Lumo Sprint" : edition;
    options.appName = "lumosprint";
    options.iconPath = assetRoot + "lumosprint-icon.png";
    // The statistics display, asked for by the launcher ("scripts/run --stats").
    options.showStats = systemProperty(env, "lumosprint.stats") == "true";
    options.beforeWindow = GameApp::readyFirstFrames;
    if (launchHook) {
        launchHook(options);
    }
    engine::runDesktopLoop(*application, options);
    engine::platform::setExitHandler(nullptr);
}

} // namespace GameRunner
