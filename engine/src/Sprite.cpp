/*
 * Shows one rectangular region of a texture as a quad, held as a single retained sprite frame. The
 * factories, initialisers and setters that supply a picture end in setSpriteFrame(SpriteFrame*),
 * which swaps the reference, marks a visible change and resizes the node; a bare texture is first
 * wrapped in a frame. Drawing and the opacity query both start from getLocalQuad, so they agree on
 * trimming, rotation and mirroring. Having no frame is a valid state in which nothing is drawn.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/VisibleChange.h"

#include <algorithm>
#include <cmath>

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

// A picture that fails to load still gives a sprite, only without a frame, so a non-null result
// does not prove that the picture exists.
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
        // The size is that of the upright picture even when rotated is true; the area read from
        // the texture is then height wide and width high. Passing the same size as the original
        // means nothing counts as trimmed.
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
    // Set after the base init, so this value stands whatever the base chose.
    anchor_ = Vec2(0.5f, 0.5f);
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    if (!init()) {
        return false;
    }
    // The result reports on the node alone: a failed load still ends in true.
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

// Gives back the reference that setSpriteFrame took.
Sprite::~Sprite() {
    if (frame_) {
        frame_->release();
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Setting the current frame again marks no change and leaves the content size as it is.
    if (frame == frame_) {
        return;
    }
    // The new frame is held before the old one is let go, because that release may destroy the old
    // frame and whatever it alone kept alive.
    if (frame) {
        frame->retain();
    }
    if (frame_) {
        frame_->release();
    }
    frame_ = frame;
    markVisibleChange();
    // Takes the untrimmed size, so frames trimmed by different amounts but cut from equal
    // originals keep the node's box steady.
    setContentSize(frame_ ? frame_->getOriginalSize() : Size());
}

// An unknown name leaves the current frame showing instead of clearing it.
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

// When loading fails the previous picture stays, unlike passing a null texture, which removes it.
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

// Fills the corners in node space, before mirroring in the order bottom-left, bottom-right,
// top-right, top-left with y pointing up. On false the array is untouched. The size test also
// keeps the divisions by texture width and height below from dividing by zero.
bool Sprite::getLocalQuad(QuadVertex corners[4]) const {
    Texture* texture = getTexture();
    if (!frame_ || !texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return false;
    }
    const Rect& r = frame_->getRect();
    const Size& s = frame_->getOriginalSize();
    const Vec2& o = frame_->getOffset();
    // Centres the trimmed picture in its original box, then shifts it by the offset. An original
    // of 100x80 with a 60x40 rectangle and offset (5, -3) gives x from 25 to 85 and y from 17 to
    // 57.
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
        // Width and height change places here. A 30x50 picture stored at (10, 20) in a 100x100
        // texture spans u 0.1 to 0.6 and v 0.2 to 0.5.
        const float top = r.origin.y / th, bottom = (r.origin.y + r.size.width) / th;
        corners[0].texCoord = Vec2(left, top);
        corners[1].texCoord = Vec2(left, bottom);
        corners[2].texCoord = Vec2(right, bottom);
        corners[3].texCoord = Vec2(right, top);
    } else {
        // Texture rows count downwards while positions count upwards, so the lower corners take
        // the larger v.
        const float left = r.origin.x / tw, right = (r.origin.x + r.size.width) / tw;
        const float top = r.origin.y / th, bottom = (r.origin.y + r.size.height) / th;
        corners[0].texCoord = Vec2(left, bottom);
        corners[1].texCoord = Vec2(right, bottom);
        corners[2].texCoord = Vec2(right, top);
        corners[3].texCoord = Vec2(left, top);
    }
    // Mirroring works inside the untrimmed box, so a trimmed frame mirrors its offset too.
    for (int i = 0; i < 4; ++i) {
        // Only positions move; each corner keeps its texture coordinate, which is what mirrors the
        // picture. In a box 100 wide, x 25 and 85 become 75 and 15, so corner 0 may end up on the
        // right.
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
    // A false result also covers a missing texture, so the renderer is not handed a null one from
    // here.
    if (!getLocalQuad(corners)) {
        return;
    }
    for (QuadVertex& c : corners) {
        c.position = nodeToWorld.apply(c.position);
    }
    renderer.drawQuads(getTexture(), corners, 1, blend_);
}

// Answers whether this sprite hides everything behind worldRect. The test is cautious: true needs
// proof from the texels, while false may just mean that coverage could not be shown.
bool Sprite::coversOpaquely(const Rect& worldRect) const {
    if (displayedOpacity_ != 255 || blend_ != BlendMode::Alpha || !running_) {
        return false;
    }
    // The walk starts at the sprite itself, since one hidden ancestor is enough to hide it.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    QuadVertex q[4];
    if (!getLocalQuad(q)) {
        return false;
    }
    // The asked rectangle in the sprite's own space (its bounds there, when the sprite is turned).
    const AffineTransform toLocal = getNodeToWorldTransform().inverted();
    const Vec2 world[4] = {worldRect.origin, Vec2(worldRect.getMaxX(), worldRect.getMinY()),
                           Vec2(worldRect.getMaxX(), worldRect.getMaxY()),
                           Vec2(worldRect.getMinX(), worldRect.getMaxY())};
    // Bounds of the four transformed corners. For a turned sprite they exceed the asked area (a
    // 10x10 square turned by 45 degrees needs about 14.1x14.1), which can only make the answer
    // stricter.
    float lx0 = 0, ly0 = 0, lx1 = 0, ly1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = toLocal.apply(world[i]);
        lx0 = i == 0 ? p.x : std::min(lx0, p.x);
        lx1 = i == 0 ? p.x : std::max(lx1, p.x);
        ly0 = i == 0 ? p.y : std::min(ly0, p.y);
        ly1 = i == 0 ? p.y : std::max(ly1, p.y);
    }
    // Mirroring can swap left with right or top with bottom, so the quad's limits come from min
    // and max of opposite corners.
    const float qx0 = std::min(q[0].position.x, q[2].position.x), qx1 = std::max(q[0].position.x, q[2].position.x);
    const float qy0 = std::min(q[0].position.y, q[2].position.y), qy1 = std::max(q[0].position.y, q[2].position.y);
    // Written as a negated "inside" test so that NaN bounds fail as well. Refusing an empty quad
    // keeps ex and ey non-zero for the divisions below.
    if (!(lx0 >= qx0 && lx1 <= qx1 && ly0 >= qy0 && ly1 <= qy1) || qx1 <= qx0 || qy1 <= qy0) {
        return false;
    }
    // Texture coordinates are affine across the quad: from corner 0 along its edges to corners 1 and 3.
    const float ex = q[1].position.x - q[0].position.x, ey = q[3].position.y - q[0].position.y;
    auto texel = [&](float x, float y) {
        // Both fractions lie between 0 and 1 inside the quad, mirrored or not: with corner 0 at x
        // 75 and corner 1 at 15, ex is -60 and x 45 gives s = 0.5.
        const float s = (x - q[0].position.x) / ex, t = (y - q[0].position.y) / ey;
        return Vec2(q[0].texCoord.x + s * (q[1].texCoord.x - q[0].texCoord.x) + t * (q[3].texCoord.x - q[0].texCoord.x),
                    q[0].texCoord.y + s * (q[1].texCoord.y - q[0].texCoord.y) +
                        t * (q[3].texCoord.y - q[0].texCoord.y));
    };
    const Vec2 t[4] = {texel(lx0, ly0), texel(lx1, ly0), texel(lx1, ly1), texel(lx0, ly1)};
    // Rotation and mirroring change which corner has the smallest u or v, so all four are
    // compared.
    float u0 = t[0].x, u1 = t[0].x, v0 = t[0].y, v1 = t[0].y;
    for (const Vec2& c : t) {
        u0 = std::min(u0, c.x);
        u1 = std::max(u1, c.x);
        v0 = std::min(v0, c.y);
        v1 = std::max(v1, c.y);
    }
    Texture* texture = getTexture();
    const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
    // One texel more on every side: smooth sampling near an edge reads its neighbour.
    const int x0 = std::max(0, static_cast<int>(std::floor(u0 * tw)) - 1);
    // Rounds outwards before adding the margin, then clamps to the texture. With 64 rows, v from
    // 0.25 to 0.5 covers rows 16 to 32 and widens to 15 and 33.
    const int y0 = std::max(0, static_cast<int>(std::floor(v0 * th)) - 1);
    const int x1 = std::min(tw, static_cast<int>(std::ceil(u1 * tw)) + 1);
    const int y1 = std::min(th, static_cast<int>(std::ceil(v1 * th)) + 1);
    // A range left empty by the clamping counts as not covered.
    return x1 > x0 && y1 > y0 && texture->isRegionOpaque(x0, y0, x1, y1);
}

} // namespace engine
