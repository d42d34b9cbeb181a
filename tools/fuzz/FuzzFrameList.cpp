// A sprite sheet's frame list (".plist") through the sprite-frame cache, on a 256x256 picture; every frame
// it accepts is made into a sprite.
#include "FuzzSupport.h"

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

#include <cstdint>
#include <vector>

namespace {
engine::Texture* sheet = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    const std::vector<std::uint8_t> pixels(256 * 256 * 4, 0);
    sheet = engine::Texture::createWithPixels(256, 256, pixels.data(), 256 * 4, "sheet.png");
    sheet->retain();
    engine::AutoreleasePool::current().drain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::put("sheet.plist", data, size);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet.plist", sheet);
    for (const std::string& name : cache->getFrameNames()) {
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) {
            sprite->setPosition(10.f, 10.f);
            sprite->getBoundingBox();
        }
    }
    cache->removeSpriteFrames();
    engine::AutoreleasePool::current().drain();
    return 0;
}
