#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace engine {

class Texture;

/// One picture inside a texture: its rectangle in texture pixels (as stored, before un-rotating), whether it
/// is stored rotated 90 degrees clockwise, and the trimming data (offset of the trimmed rectangle's centre from
/// the untrimmed centre, and the untrimmed size). Drawing lives with the sprite; this is plain data.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    bool init(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; } ///< Trimmed rectangle, unrotated width/height.
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; } ///< Untrimmed size: the sprite's content size.

private:
    Texture* texture_ = nullptr; // retained (when not null)
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

/// Something that can show a sprite frame (the sprite). Frame animation drives this.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual void setSpriteFrame(SpriteFrame* frame) = 0;
    virtual SpriteFrame* getSpriteFrame() const = 0;
};

/// Frames shown one after another with a fixed delay per frame, `loops` times per run.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops);
    ~Animation() override;

    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_); }
    /// Puts the target's original frame back when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }

private:
    std::vector<SpriteFrame*> frames_; // retained
    float delay_ = 0.f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

} // namespace engine
