#include "intro/IntroLayer.h"

#include "intro/IntroScene.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/Platform.h"

bool adjustForLogoAndKIV = false;

IntroLayer* IntroLayer::create() {
    return engine::createAutoreleased<IntroLayer>();
}

bool IntroLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    (void)visible;

    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int keyCode, engine::Event* event) { onKeyReleased(keyCode, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    const std::string profile = GameManger::getProfileName();
    (void)profile;

    adjustForLogoAndKIV = false;
    wiatForExapnsionFile();
    return true;
}

void IntroLayer::wiatForExapnsionFile() {
    if (GameApp::isExpansionLoaded.load()) {
        scheduleOnce([this](float elapsed) { loadSheets(elapsed); }, 0.25f, "loadSheets");
        return;
    }
    engine::log("Expansion loaded is false.");
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { wiatForExapnsionFile(); })}));
}

void IntroLayer::loadSheets(float) {
    GameManger::addSearchPathsAndroid();
    GameManger::readGameData();
    GameManger::saveValues();
    IntroScene::addIntroSheets();
    engine::log("Starting LOADING...");
    beginIntro();
}

void IntroLayer::beginIntro() {
    // The logo animation and the main menu it leads to are not part of the game yet: the intro stays here.
    engine::log("IntroLayer: the logo animation and the main menu are not built yet; staying on the intro");
}

void IntroLayer::onKeyReleased(int keyCode, engine::Event*) {
    if (keyCode == engine::KEY_ESCAPE) {
        engine::Director::getInstance()->end();
        engine::platform::exitProcess(0);
    }
}
