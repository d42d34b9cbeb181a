#include "GameRunner.h"

#include "host/ActivityController.h"
#include "menus/GrownUpGate.h"
#include "rules/Editions.h"
#include "rules/StoredSettings.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/UserSettings.h"
#include "engine/View.h"
#include "sdl/DesktopLoop.h"

#include <sys/stat.h>

#include <cerrno>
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

// The libraries' runtime files (the sound system's sockets and links, the display's) belong in the session's
// runtime folder; without one they would go to the home's config folder and the system's temporary folder, so
// they go to the data folder's "runtime" instead. Done before SDL starts any of them.
void keepRuntimeFilesInDataFolder(const std::string& dataFolder) {
    const char* session = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if ((session && *session && ::stat(session, &info) == 0 && S_ISDIR(info.st_mode)) || dataFolder.empty()) {
        return;
    }
    const std::string runtime = dataFolder + "/runtime";
    if (::mkdir(runtime.c_str(), 0700) != 0 && errno != EEXIST) {
        engine::log("lumosprint: cannot make the runtime folder %s", runtime.c_str());
        return;
    }
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// The window's options the player chose: fullscreen (--fullscreen, or kept from F11) and classroom mode
// (--kiosk, or the stored setting), which is fullscreen too and asks a grown-up before the window closes.
void applyWindowChoices(JNIEnv* env, engine::DesktopLoopOptions& options) {
    engine::UserSettings* settings = engine::UserSettings::getInstance();
    const bool classroom =
        systemProperty(env, "lumosprint.kiosk") == "true" || settings->getBoolForKey(rules::kClassroomKey);
    GrownUpGate::setClassroomMode(classroom);
    options.fullscreen = classroom || systemProperty(env, "lumosprint.fullscreen") == "true" ||
                         settings->getBoolForKey(rules::kFullscreenKey);
    options.fullscreenKey = !classroom;
    options.onFullscreenSwitched = [](bool fullscreen) {
        engine::UserSettings::getInstance()->setBoolForKey(rules::kFullscreenKey, fullscreen);
    };
    const engine::Size fallback = options.windowSize;
    options.chooseWindowSize = [fallback](const engine::Size& screen) {
        return GameManger::windowSizeForScreen(screen, fallback);
    };
    if (classroom) {
        options.onCloseRequest = [] { return !GrownUpGate::askFirst([] { engine::Director::getInstance()->end(); }); };
    }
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

    // Settings live in the host's one data folder, beside the analytics and the log; a host that does not say
    // where it is gets the same folder by the same rule.
    const std::string dataFolder = hostDataFolder();
    // The graphics driver's shader cache would go to the account's home; it is kept in the data folder.
    if (!dataFolder.empty()) {
        ::setenv("MESA_SHADER_CACHE_DIR", (dataFolder + "/cache").c_str(), 0);
    }
    engine::UserSettings::getInstance()->setFilePath(dataFolder.empty()
                                                         ? engine::UserSettings::defaultFilePath(LUMO_DATA_FOLDER_NAME)
                                                         : dataFolder + "/settings.ini");

    engine::DesktopLoopOptions options;
    // The title names the edition the host asked for, as the edition's folder does.
    const std::string edition = rules::editionTitle(ActivityController::getSharedInstance()->getBuildConstant());
    options.title = edition.empty() ? "Lumo Sprint" : edition;
    options.appName = "lumosprint";
    options.iconPath = assetRoot + "lumosprint-icon.png";
    // The statistics display, asked for by the launcher ("scripts/run --stats").
    options.showStats = systemProperty(env, "lumosprint.stats") == "true";
    options.beforeWindow = GameApp::readyFirstFrames;
    applyWindowChoices(env, options);
    keepRuntimeFilesInDataFolder(dataFolder);
    if (launchHook) {
        launchHook(options);
    }
    const int status = engine::runDesktopLoop(*application, options);
    engine::platform::setExitHandler(nullptr);
    if (status != 0) {
        // No display, or no window: the host must not report this as a normal end.
        exitJava(env, status);
    }
}

} // namespace GameRunner
