/*
 * Builds the main menu's scene. Sound effects and sprite sheets go in before the layer is made, so
 * that pictures asked for by frame name are already cached when the menu, or an overlay opened
 * from it later, looks them up.
 */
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

const std::vector<std::string>& MainMenuScene::menuSheetNames() {
    static const std::vector<std::string> sheets{"Main Menu", "Settings", "KIV Info", "Credit Page", "Guide"};
    return sheets;
}

void MainMenuScene::addMenuSheets() {
    for (const std::string& sheet : menuSheetNames()) {
        const std::string picture = sheet + ".png";
        TextureCache::getInstance()->load(picture);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet + ".plist", picture);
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
        // A missing layer does not fail the scene: it stays usable but has no child.
        return true;
    }
    addChild(layer);
    return true;
}
