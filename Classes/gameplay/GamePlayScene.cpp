#include "gameplay/GamePlayScene.h"

#include "ending/EndGameScene.h"
#include "gameplay/GamePlayLayer.h"

#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

// The scene's sheets, in the order the set-up adds them.
const char* const kSheets[] = {"Game Screen", "Words", "Words1"};
// Pictures the score strip reads whole.
const char* const kPictures[] = {"smoke.png", "sparkle.png"};

} // namespace

GamePlayScene* GamePlayScene::create() {
    return engine::createAutoreleased<GamePlayScene>();
}

void GamePlayScene::prefetchPictures() {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* sheet : kSheets) {
        textures->loadInBackground(std::string(sheet) + ".png");
    }
    for (const char* picture : kPictures) {
        textures->loadInBackground(picture);
    }
}

bool GamePlayScene::init() {
    if (!Scene::init()) {
        return false;
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kSheets) {
        frames->addSpriteFramesWithFile(std::string(sheet) + ".plist", std::string(sheet) + ".png");
    }

    // The end scene's sheets load while the child plays, so that the celebration starts without a pause.
    engine::TextureCache::getInstance()->loadInBackground("End Screen.png", [](engine::Texture* endScreen) {
        if (endScreen) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("End Screen.plist", endScreen);
        }
        engine::TextureCache::getInstance()->loadInBackground("Praises.png", [](engine::Texture* praises) {
            if (praises) {
                engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Praises.plist", praises);
            }
            // The rest of the end scene's pictures follow in the background, one after another.
            EndGameScene::prefetchPictures();
        });
    });

    GamePlayLayer* layer = GamePlayLayer::create();
    if (!layer) {
        return false;
    }
    addChild(layer);
    return true;
}
