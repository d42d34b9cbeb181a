#include "GameRunner.h"

#include "testing/TestControl.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/View.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

// Headless frames at the director's interval, with measured time. The windowed desktop loop replaces this
// once it is available; the start-up calls are the same.
void runFrames(engine::Application& application) {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getView()) {
        director->setView(engine::View::create("Lumo Sprint", engine::Size(1280, 720)));
    }
    application.initContextAttributes();
    if (!application.applicationDidFinishLaunching()) {
        return;
    }
    // End-to-end tests: fixed steps of the frame interval, as fast as the machine goes.
    const char* fixedStep = std::getenv("LUMO_FIXED_STEP");
    if (fixedStep && *fixedStep && std::string(fixedStep) != "0") {
        while (!director->hasEnded()) {
            director->mainLoop(static_cast<float>(director->getAnimationInterval()));
        }
        return;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!director->hasEnded()) {
        const auto now = Clock::now();
        // A stall is not made up for: at most a tenth of a second per frame.
        director->mainLoop(std::min(0.1f, std::chrono::duration<float>(now - last).count()));
        last = now;
        std::this_thread::sleep_until(now + std::chrono::duration<double>(director->getAnimationInterval()));
    }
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
    runFrames(*application);
    engine::platform::setExitHandler(nullptr);
}

} // namespace GameRunner
