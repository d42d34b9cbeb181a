#include "GameRunner.h"

#include "testing/TestControl.h"

#include "engine/Application.h"
#include "engine/DesktopLoop.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/View.h"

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

bool fixedStepRequested() {
    const char* fixedStep = std::getenv("LUMO_FIXED_STEP");
    return fixedStep && *fixedStep && std::string(fixedStep) != "0";
}

} // namespace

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
        exitJava(env, status);
    });

    TestControl::installFromEnvironment();
    engine::DesktopLoopOptions options;
    options.title = "Lumo Sprint";
    // End-to-end tests: fixed steps of the frame interval, as fast as the machine goes.
    options.fixedStep = fixedStepRequested();
    engine::runDesktopLoop(*application, options);
    engine::platform::setExitHandler(nullptr);
}

} // namespace GameRunner
