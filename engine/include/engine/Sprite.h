#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"

#include <string>

namespace engine {

class Texture;

/// A picture: a sprite frame (or a whole texture) drawn as one quad with the node's world transform, its
/// displayed opacity and colour, flip, and the frame's trimming and rotation. Anchor (0.5, 0.5); content size
/// is the frame's untrimmed size.
///
/// A missing picture never yields null: the factories log one line ("missing sprite frame: NAME" from the
/// frame cache, or the texture cache's line for a file) and return an empty sprite, zero-sized and drawing
/// nothing, that takes a frame later like any other. Only a failed node set-up returns null.
class Sprite : public Node, public FrameTarget {
public:
    static Sprite* create();                             ///< No picture yet.
    static Sprite* create(const std::string& imageFile); ///< The whole picture of a file.
    static Sprite* createWithTexture(Texture* texture);  ///< The whole texture.
    /// Part of `texture` (rectangle in texture pixels, origin top-left).
    static Sprite* createWithTexture(Texture* texture, const Rect& rectInPixels, bool rotated = false);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithFile(const std::string& imageFile);
    bool initWithTexture(Texture* texture, const Rect& rectInPixels, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& frameName);
    ~Sprite() override;

    /// Shows `frame` (null: nothing); the content size becomes the frame's untrimmed size.
    void setSpriteFrame(SpriteFrame* frame) override;
    /// Shows the cached frame `frameName`; when it is missing, logs and keeps the current picture.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const override { return frame_; }
    /// Whether `frame` is the one shown.
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame_ && frame_ == frame; }

    /// Shows the whole of `texture` (null: nothing).
    void setTexture(Texture* texture);
    /// Shows the whole picture of `imageFile` (through the texture cache); missing: logs, keeps the current one.
    void setTexture(const std::string& imageFile);
    Texture* getTexture() const;
    /// Rectangle shown, in texture pixels (upright size).
    Rect getTextureRect() const;
    bool isTextureRectRotated() const;

    void setBlendMode(BlendMode mode);
    BlendMode getBlendMode() const { return blend_; }

    /// The quad's corners in the sprite's own space (bottom-left, bottom-right, top-right, top-left), after
    /// trimming offset and flip; texture coordinates 0..1 (rotation applied). False when nothing is shown.
    bool getLocalQuad(QuadVertex corners[4]) const;
    /// Whether drawing this sprite now paints every pixel of `worldRect` (design coordinates) fully opaque, so
    /// that whatever lies there below it cannot show: shown (itself and its ancestors), at full displayed opacity,
    /// alpha-blended, and every texel its samples there can read measured fully opaque. Unknown pixels say no.
    bool coversOpaquely(const Rect& worldRect) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    SpriteFrame* frame_ = nullptr; // retained
    BlendMode blend_ = BlendMode::Alpha;
};

// Ownership: retains its frame (which retains the texture); no copy of the pixels.

} // namespace engine
