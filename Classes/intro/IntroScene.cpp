/*
 * Puts the intro's sprite frames into the shared cache before the layer is created, and takes them
 * out again when the scene is destroyed. Loading and removal each ask whether the second frame
 * list exists, so they pair up as long as that answer stays the same in between. A failing base or
 * layer makes init return false.
 */
#include "intro/IntroScene.h"

#include "intro/IntroLayer.h"

#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"

namespace {

// The second intro sheet is optional: it is used only where its frame list exists.
bool hasSecondSheet() {
    return engine::FileUtils::getInstance()->isFileExist("Intro2.plist");
}

} // namespace

IntroScene* IntroScene::create() {
    return engine::createAutoreleased<IntroScene>();
}

void IntroScene::addIntroSheets() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("Intro1.plist", "Intro1.png");
    if (hasSecondSheet()) {
        frames->addSpriteFramesWithFile("Intro2.plist", "Intro2.png");
    }
}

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

IntroScene::~IntroScene() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->removeSpriteFramesFromFile("Intro1.plist");
    if (hasSecondSheet()) {
        frames->removeSpriteFramesFromFile("Intro2.plist");
    }
}
