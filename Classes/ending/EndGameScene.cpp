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

    Layer* layer = nullptr;
    switch (rules::celebrationForEdition(ActivityController::getSharedInstance()->getBuildConstant())) {
    case rules::Celebration::Rocket:
        layer = EndGameLayer::create();
        break;
    case rules::Celebration::Monkeys:
        layer = EndGameLayer1B::create();
        break;
    case rules::Celebration::Dinosaurs:
        addSheet("Flying Dino");
        layer = EndGameLayer1C::create();
        break;
    case rules::Celebration::Frogs:
        addSheet("End Screen Animations");
        layer = EndGameLayer1D::create();
        break;
    }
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
