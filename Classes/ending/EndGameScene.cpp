#include "ending/EndGameScene.h"

#include "ending/EndGameLayer.h"
#include "gameplay/GamePlayScene.h"
#include "host/ActivityController.h"
#include "menus/MainMenuScene.h"
#include "rules/Editions.h"
#include "startup/GameManger.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"

using namespace engine;

namespace {

void addSheet(const char* name) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(name) + ".plist", std::string(name) + ".png");
}

} // namespace

EndGameScene* EndGameScene::create() {
    return createAutoreleased<EndGameScene>();
}

EndGameScene::~EndGameScene() = default;

bool EndGameScene::init() {
    if (!Scene::init()) {
        return false;
    }
    addSheet("End Screen");
    addSheet("Praises");

    const int edition = ActivityController::getSharedInstance()->getBuildConstant();
    const char* celebration = nullptr;
    if (edition == rules::kEdition1B) {
        celebration = "EndGameLayer1B";
    } else if (edition == rules::kEdition1C) {
        addSheet("Flying Dino");
        celebration = "EndGameLayer1C";
    } else if (edition != rules::kEdition1A) {
        addSheet("End Screen Animations");
        celebration = "EndGameLayer1D";
    }
    if (celebration) {
        log("EndGameScene: %s is not part of this build; playing the rocket celebration instead", celebration);
    }

    Layer* layer = EndGameLayer::create();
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
    }
    if (auto* menu = MainMenuScene::create()) {
        Director::getInstance()->replaceScene(TransitionFade::create(1.5f, menu, Color3B::WHITE));
        return;
    }
    log("EndGameScene: the main menu could not be set up; the celebration stays on screen");
}
