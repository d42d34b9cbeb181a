/*
 * Takes the application from launch to the intro and through its trips to the background. Before a
 * window exists, readyFirstFrames starts the sound device and the intro's decodes for the profile
 * that window will get. applicationDidFinishLaunching then makes sure the director has a view,
 * fits the design size to it and runs the intro. The two background handlers mirror each other, so
 * frame loop and music stop and resume together.
 */
#include "startup/GameApp.h"

#include "host/ActivityController.h"
#include "intro/IntroLayer.h"
#include "intro/IntroScene.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/View.h"

std::atomic<bool> GameApp::isExpansionLoaded{false};

GameApp::~GameApp() = default;

void GameApp::initContextAttributes() {
    engine::ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    setContextAttributes(attributes);
}

void GameApp::readyFirstFrames(const engine::Size& windowPixels) {
    // The logo's beat is the first sound; the device takes up to a tenth of a second to open.
    engine::AudioEngine::getInstance()->openInBackground();
    const std::string profile = GameManger::profileNameForWindow(windowPixels);
    // An empty name means no usable height or profile file; nothing is readied, and the launch
    // goes on without it.
    if (!profile.empty()) {
        IntroLayer::readyAhead(profile);
    }
}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getView()) {
        // The desktop host and the tests hand the director a view first; this is the fallback surface.
        director->setView(engine::View::create("My Game", engine::Size(1024, 768)));
    }
    // Needs the view set above, because the profile is chosen from the director's window size.
    const engine::Size design = GameManger::getDesignSize();
    if (design.width > 0.f && design.height > 0.f) {
        director->getView()->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ExactFit);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    ActivityController::getSharedInstance()->initializeTracker();
    director->runWithScene(IntroScene::create());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    SoundController::pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    SoundController::resumeBackgroundMusic();
}
