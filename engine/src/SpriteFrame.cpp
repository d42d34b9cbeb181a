/*
 * Holds the data behind drawn pictures: a frame is a rectangle of a texture with its trimming and
 * rotation, and an animation is a list of frames with a delay and a loop count. Both check their
 * input in init, keep references to what they store and release them in their destructors.
 */
#include "engine/SpriteFrame.h"

#include "engine/Log.h"

#include <cmath>

#include "engine/Texture.h"

namespace engine {
namespace {

void retainTexture(Texture* texture) {
    if (texture) {
        texture->retain();
    }
}

void releaseTexture(Texture* texture) {
    if (texture) {
        texture->release();
    }
}

} // namespace

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    // Checked before anything is stored, so a refused frame has taken no reference to the texture.
    // A null texture is accepted: such a frame has sizes but no picture.
    if (rectInPixels.size.width < 0.f || rectInPixels.size.height < 0.f || originalSize.width < 0.f ||
        originalSize.height < 0.f) {
        log("SpriteFrame: negative size");
        return false;
    }
    texture_ = texture;
    retainTexture(texture_);
    rect_ = rectInPixels;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() {
    releaseTexture(texture_);
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerFrame, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    // The finite check is needed besides the comparison, because NaN is not <= 0 and would pass.
    if (!std::isfinite(delayPerFrame) || delayPerFrame <= 0.f) {
        log("Animation: delay per frame must be positive, not %f", static_cast<double>(delayPerFrame));
        return false;
    }
    if (loops == 0) {
        log("Animation: at least one loop is needed");
        return false;
    }
    for (SpriteFrame* frame : frames) {
        if (!frame) {
            log("Animation: missing frame skipped");
            continue;
        }
        // One reference per list position: a frame listed twice is retained twice here and
        // released twice in the destructor.
        frame->retain();
        frames_.push_back(frame);
    }
    // Tested after the nulls are skipped, so a list of nothing but nulls fails just like an empty
    // one.
    if (frames_.empty()) {
        log("Animation: no frames");
        return false;
    }
    delay_ = delayPerFrame;
    loops_ = loops;
    return true;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) {
        frame->release();
    }
}

} // namespace engine
