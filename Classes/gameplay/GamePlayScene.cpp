#include "gameplay/GamePlayScene.h"

#include "engine/Ref.h"

GamePlayScene* GamePlayScene::create() { return engine::createAutoreleased<GamePlayScene>(); }

bool GamePlayScene::init() {
    if (!Scene::init()) {
        return false;
    }
    return true;
}
