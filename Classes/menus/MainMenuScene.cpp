#include "menus/MainMenuScene.h"

#include "menus/MainMenuLayer.h"
#include "sound/SoundController.h"

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;

MainMenuScene* MainMenuScene::create() {
    return createAutoreleased<MainMenuScene>();
}

void MainMenuScene::addMenuSheets() {
    static const char* const sheets[] = {"Main Menu", "Settings", "KIV Info", "Credit Page", "Guide"};
    for (const char* sheet : sheets) {
        const std::string picture = std::string(sheet) + ".png";
        TextureCache::getInstance()->addImage(picture);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist", picture);
    }
}

bool MainMenuScene::init() {
    if (!Scene::init()) {
        return false;
    }
    SoundController::preLoadEffects();
    addMenuSheets();

    auto* layer = MainMenuLayer::create();
    if (!layer) {
        log("MainMenuScene: the main-menu layer could not be set up");
        return true;
    }
    addChild(layer);
    return true;
}
