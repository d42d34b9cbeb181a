#include "intro/IntroScene.h"

#include "intro/IntroLayer.h"

#include "engine/FileUtils.h"

IntroScene* IntroScene::create() {
    return engine::createAutoreleased<IntroScene>();
}

void IntroScene::addIntroSheets() {}

bool IntroScene::init() {
    if (!Scene::init()) {
        return false;
    }
    addIntroSheets();
    IntroLayer* layer = IntroLayer::create();
    if (!layer) {
        return false;
    }
    addChild(layer);
    return true;
}

IntroScene::~IntroScene() {}
