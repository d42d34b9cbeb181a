#include "ending/EndGameScene.h"

#include "engine/Ref.h"

EndGameScene* EndGameScene::create() {
    return engine::createAutoreleased<EndGameScene>();
}

EndGameScene::~EndGameScene() = default;

bool EndGameScene::init() {
    if (!Scene::init()) {
        return false;
    }
    return true;
}
