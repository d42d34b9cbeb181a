#include "gameplay/GamePlayScene.h"

#include "gameplay/GamePlayLayer.h"

#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

GamePlayScene* GamePlayScene::create() {
    return engine::createAutoreleased<GamePlayScene>();
}

bool GamePlayScene::init() {
    if (!Scene::init()) {
        return false;
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("Game Screen.plist", "Game Screen.png");
    frames->addSpriteFramesWithFile("Words.plist", "Words.png");
    frames->addSpriteFramesWithFile("Words1.plist", "Words1.png");

    // The end scene's sheets load while the child plays, so that the celebration starts without a pause.
    engine::TextureCache::getInstance()->addImageAsync("End Screen.png", [](engine::Texture* endScreen) {
        if (endScreen) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("End Screen.plist", endScreen);
        }
        engine::TextureCache::getInstance()->addImageAsync("Praises.png", [](engine::Texture* praises) {
            if (praises) {
                engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Praises.plist", praises);
            }
        });
    });

    GamePlayLayer* layer = GamePlayLayer::create();
    if (!layer) {
        return false;
    }
    addChild(layer);
    return true;
}
