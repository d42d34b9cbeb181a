#include "intro/IntroLayer.h"

#include "intro/IntroScene.h"
#include "menus/MainMenuScene.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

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

    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int keyCode, engine::Event* event) { onKeyReleased(keyCode, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    const std::string profile = GameManger::getProfileName();
    splash = engine::Sprite::create("splash-" + profile + ".png");
    if (splash) {
        splash->setPosition(visible.width / 2, visible.height / 2);
        addChild(splash, -2);
    }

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
    IntroScene::addIntroSheets(); // now through every search path; lists already loaded are skipped

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("intro background.png");
    if (background) {
        background->setPosition(visible.width / 2, visible.height / 2);
        addChild(background, -3);
    }

    engine::log("Starting LOADING...");
    // Loaded now, behind the splash, so that the menus open without waiting.
    for (const char* sheet : {"Main Menu", "Settings", "KIV Info", "Credit Page", "Guide"}) {
        const std::string name(sheet);
        engine::TextureCache::getInstance()->addImage(name + ".png");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist", name + ".png");
    }
    beginIntro();
}

void IntroLayer::beginIntro() {
    // Until the logo animation exists, the splash fades and the main menu follows through a 0.5 s fade.
    if (splash) {
        splash->runAction(engine::FadeOut::create(0.5f));
    }
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { goToMainMenu(); })}));
}

void IntroLayer::goToMainMenu() {
    engine::log("Going to Main Menu");
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->stopBackgroundMusic(true);
    if (MainMenuScene* menu = MainMenuScene::create()) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, menu));
    }
    audio->unloadEffect("effects/complete audio.mp3");
    audio->unloadEffect("effects/yeah and laugh.mp3");
}

void IntroLayer::onKeyReleased(int keyCode, engine::Event*) {
    if (keyCode == engine::KEY_ESCAPE) {
        engine::Director::getInstance()->end();
        engine::platform::exitProcess(0);
    }
}
