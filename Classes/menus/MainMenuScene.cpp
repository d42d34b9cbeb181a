#include "menus/MainMenuScene.h"

#include "engine/Ref.h"

MainMenuScene* MainMenuScene::create() {
    return engine::createAutoreleased<MainMenuScene>();
}

bool MainMenuScene::init() {
    if (!Scene::init()) {
        return false;
    }
    return true;
}
