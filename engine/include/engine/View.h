#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <string>

namespace engine {

enum class ResolutionPolicy {
    ExactFit, ///< The design area is stretched to the frame in each direction independently.
};

/// The drawing surface as the director sees it: its size in pixels and the design resolution mapped onto it.
/// The base class is headless (no window); the SDL window and the offscreen target derive from it.
class View : public Ref {
public:
    /// A headless view of `frameSize` pixels.
    static View* create(const std::string& title, const Size& frameSize);
    virtual bool init(const std::string& title, const Size& frameSize);

    const std::string& getTitle() const { return title_; }
    /// Size of the drawing surface in pixels.
    const Size& getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(const Size& size);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The design size, or the frame size while no design resolution is set.
    Size getDesignResolutionSize() const;
    bool hasDesignResolution() const { return hasDesign_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// With exact fit the whole design area is visible.
    Size getVisibleSize() const { return getDesignResolutionSize(); }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    float getScaleX() const; ///< Pixels per design unit, horizontally.
    float getScaleY() const;
    /// Window pixel (origin top-left, y down) to design point (origin bottom-left, y up), through the viewport.
    Vec2 convertToDesign(const Vec2& pixel) const;

    /// Whether the design area keeps its shape on the frame: drawn as large as fits, centred, the bars beside it
    /// left in the clear colour. Off (the default): the design area is stretched to the whole frame. The game's
    /// design area is the same either way; only where it lands on the frame changes.
    void setKeepsAspect(bool keeps);
    bool keepsAspect() const { return keepsAspect_; }
    /// The pixels of the frame (origin top-left, y down) that show the design area.
    Rect getViewportInPixels() const;
    /// Where a design area of `design` lands on a frame of `frame` pixels: the whole frame, or with `keepsAspect`
    /// the largest centred rectangle of the design's shape, in whole pixels. The one rule for drawing and input.
    static Rect viewportFor(const Size& frame, const Size& design, bool keepsAspect);

    /// Whether a real window is behind this view.
    virtual bool isWindowed() const { return false; }
    /// Processes pending window events (no-op when headless). Returns false once the window was closed.
    virtual bool pollEvents() { return true; }
    virtual void end() {}

protected:
    std::string title_;
    Size frameSize_;
    Size designSize_;
    bool hasDesign_ = false;
    bool keepsAspect_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

} // namespace engine
