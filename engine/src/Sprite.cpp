#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/VisibleChange.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& imageFile) {
    Sprite* sprite = create();
    if (sprite) {
        sprite->setTexture(imageFile);
    }
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    if (sprite) {
        sprite->setTexture(texture);
    }
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rectInPixels, bool rotated) {
    Sprite* sprite = create();
    if (sprite && texture) {
        sprite->setSpriteFrame(SpriteFrame::create(texture, rectInPixels, rotated, Vec2(), rectInPixels.size));
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    if (sprite) {
        sprite->setSpriteFrame(frameName);
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (sprite) {
        if (!frame) {
            log("Sprite: created with no sprite frame");
        }
        sprite->setSpriteFrame(frame);
    }
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    anchor_ = Vec2(0.5f, 0.5f);
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    if (!init()) {
        return false;
    }
    setTexture(imageFile);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rectInPixels, bool rotated) {
    if (!init()) {
        return false;
    }
    if (texture) {
        setSpriteFrame(SpriteFrame::create(texture, rectInPixels, rotated, Vec2(), rectInPixels.size));
    }
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    if (!init()) {
        return false;
    }
    setSpriteFrame(frameName);
    return true;
}

Sprite::~Sprite() {
    if (frame_) {
        frame_->release();
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == frame_) {
        return;
    }
    if (frame) {
        frame->retain();
    }
    if (frame_) {
        frame_->release();
    }
    frame_ = frame;
    markVisibleChange();
    setContentSize(frame_ ? frame_->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    // The cache writes the log line for a missing frame.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        setSpriteFrame(frame);
    }
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) {
        setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
        return;
    }
    const Size size = texture->getContentSize();
    setSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size));
}

void Sprite::setTexture(const std::string& imageFile) {
    // The cache writes the log line for a missing or broken picture.
    if (Texture* texture = TextureCache::getInstance()->load(imageFile)) {
        setTexture(texture);
    }
}

void Sprite::setBlendMode(BlendMode mode) {
    if (mode != blend_) {
        blend_ = mode;
        markVisibleChange();
    }
}

Texture* Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

Rect Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : Rect();
}

bool Sprite::isTextureRectRotated() const {
    return frame_ && frame_->isRotated();
}

bool Sprite::getLocalQuad(QuadVertex corners[4]) const {
    Texture* texture = getTexture();
    if (!frame_ || !texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return false;
    }
    const Rect& r = frame_->getRect();
    const Size& s = frame_->getOriginalSize();
    const Vec2& o = frame_->getOffset();
    const float x0 = o.x + (s.width - r.size.width) / 2;
    const float y0 = o.y + (s.height - r.size.height) / 2;
    const float x1 = x0 + r.size.width;
    const float y1 = y0 + r.size.height;
    corners[0].position = Vec2(x0, y0);
    corners[1].position = Vec2(x1, y0);
    corners[2].position = Vec2(x1, y1);
    corners[3].position = Vec2(x0, y1);

    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    if (frame_->isRotated()) {
        // Stored turned clockwise: the picture's left edge runs along the stored top edge.
        const float left = r.origin.x / tw, right = (r.origin.x + r.size.height) / tw;
        const float top = r.origin.y / th, bottom = (r.origin.y + r.size.width) / th;
        corners[0].texCoord = Vec2(left, top);
        corners[1].texCoord = Vec2(left, bottom);
        corners[2].texCoord = Vec2(right, bottom);
        corners[3].texCoord = Vec2(right, top);
    } else {
        const float left = r.origin.x / tw, right = (r.origin.x + r.size.width) / tw;
        const float top = r.origin.y / th, bottom = (r.origin.y + r.size.height) / th;
        corners[0].texCoord = Vec2(left, bottom);
        corners[1].texCoord = Vec2(right, bottom);
        corners[2].texCoord = Vec2(right, top);
        corners[3].texCoord = Vec2(left, top);
    }
    // Mirroring works inside the untrimmed box, so a trimmed frame mirrors its offset too.
    for (int i = 0; i < 4; ++i) {
        if (flippedX_) {
            corners[i].position.x = s.width - corners[i].position.x;
        }
        if (flippedY_) {
            corners[i].position.y = s.height - corners[i].position.y;
        }
    }
    const Color4B color(displayedColor_, displayedOpacity_);
    for (int i = 0; i < 4; ++i) {
        corners[i].color = color;
    }
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (displayedOpacity_ == 0) {
        return;
    }
    QuadVertex corners[4];
    if (!getLocalQuad(corners)) {
        return;
    }
    for (QuadVertex& c : corners) {
        c.position = nodeToWorld.apply(c.position);
    }
    renderer.drawQuads(getTexture(), corners, 1, blend_);
}

} // namespace engine
