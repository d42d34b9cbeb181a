#include "ending/EndGameScene.h"

#include "ending/EndGameLayer.h"
#include "ending/EndGameLayer1B.h"
#include "ending/EndGameLayer1C.h"
#include "ending/EndGameLayer1D.h"
#include "gameplay/GamePlayScene.h"
#include "host/ActivityController.h"
#include "menus/MainMenuScene.h"
#include "rules/Celebrations.h"
#include "rules/Editions.h"
#include "startup/GameManger.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// The sheets every celebration draws from; the gameplay scene loads them in the background before the end.
const char* const kSharedSheets[] = {"End Screen", "Praises"};

/// What the end scene holds for one celebration: the sheet it adds for the layer beside the shared ones (null
/// when none), the pictures the layer reads whole, and the layer.
struct CelebrationParts {
    const char* sheet;
    // A function rather than a list, so the names can be had without creating the layer.
    const std::vector<std::string>& (*pictures)();
    Layer* (*create)();
};

// Gives every layer's create the same type. A pointer to a function returning a derived layer does
// not convert to one returning Layer*, although the returned pointer itself does.
template <class L> Layer* createLayer() {
    return L::create();
}

// A new celebration needs its own case; without one it would end up with the frogs.
CelebrationParts partsFor(rules::Celebration celebration) {
    switch (celebration) {
    case rules::Celebration::Rocket:
        return {nullptr, &EndGameLayer::pictures, &createLayer<EndGameLayer>};
    case rules::Celebration::Monkeys:
        return {nullptr, &EndGameLayer1B::pictures, &createLayer<EndGameLayer1B>};
    case rules::Celebration::Dinosaurs:
        return {"Flying Dino", &EndGameLayer1C::pictures, &createLayer<EndGameLayer1C>};
    case rules::Celebration::Frogs:
        break;
    }
    // The frogs (after the switch, so that every path returns).
    return {"End Screen Animations", &EndGameLayer1D::pictures, &createLayer<EndGameLayer1D>};
}

// Asks for the edition on every call and keeps nothing, so the choice follows the current build
// constant.
CelebrationParts runningParts() {
    return partsFor(rules::celebrationForEdition(ActivityController::getSharedInstance()->getBuildConstant()));
}

// The list and the picture of a sheet share one base name: "Praises" stands for "Praises.plist"
// and "Praises.png".
void addSheet(const std::string& name) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist", name + ".png");
}

} // namespace

EndGameScene* EndGameScene::create() {
    return createAutoreleased<EndGameScene>();
}

void EndGameScene::prefetchPictures() {
    const CelebrationParts parts = runningParts();
    TextureCache* textures = TextureCache::getInstance();
    if (parts.sheet) {
        textures->loadInBackground(std::string(parts.sheet) + ".png");
    }
    for (const std::string& picture : parts.pictures()) {
        textures->loadInBackground(picture);
    }
}

EndGameScene::~EndGameScene() = default;

bool EndGameScene::init() {
    if (!Scene::init()) {
        return false;
    }
    // All sheets come before the layer, because the layer asks for frames by name while it is
    // being created.
    for (const char* sheet : kSharedSheets) {
        addSheet(sheet);
    }
    const CelebrationParts parts = runningParts();
    if (parts.sheet) {
        addSheet(parts.sheet);
    }
    Layer* layer = parts.create();
    if (layer) {
        addChild(layer, 0);
    } else {
        log("EndGameScene: the celebration layer could not be set up");
    }
    return true;
}

void EndGameScene::leave() {
    if (GameManger::unAnsweredIndexes.size() > 4) {
        if (auto* next = GamePlayScene::create()) {
            Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
            return;
        }
        log("EndGameScene: the next pass could not be set up; going to the main menu");
    } else {
        // Too few words are left for another pass: the level was played to its end.
        ActivityController* host = ActivityController::getSharedInstance();
        host->levelFinished(rules::editionName(host->getBuildConstant()),
                            GameManger::levelName(GameManger::currentLevel));
    }
    if (auto* menu = MainMenuScene::create()) {
        Director::getInstance()->replaceScene(TransitionFade::create(1.5f, menu, Color3B::WHITE));
        return;
    }
    log("EndGameScene: the main menu could not be set up; the celebration stays on screen");
}
