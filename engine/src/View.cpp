/*
 * Keeps a frame size in pixels and an optional design size, and maps between the two. Setters log
 * and drop a size that is not positive and leave the old one in force. The viewport is not stored:
 * the scales and the point conversion work it out again from the current fields, so the setters
 * may be called in whatever order.
 */
#include "engine/View.h"

#include "engine/Log.h"
#include "engine/VisibleChange.h"

#include <algorithm>
#include <cmath>

namespace engine {

View* View::create(const std::string& title, const Size& frameSize) {
    return createAutoreleased<View>(title, frameSize);
}

bool View::init(const std::string& title, const Size& frameSize) {
    // `!(x > 0)` instead of `x <= 0` also catches NaN, which compares false with everything.
    if (!(frameSize.width > 0.f) || !(frameSize.height > 0.f) || !std::isfinite(frameSize.width) ||
        !std::isfinite(frameSize.height)) {
        log("View: invalid frame size %gx%g", static_cast<double>(frameSize.width),
            static_cast<double>(frameSize.height));
        return false;
    }
    title_ = title;
    frameSize_ = frameSize;
    return true;
}

void View::setFrameSize(const Size& size) {
    if (!(size.width > 0.f) || !(size.height > 0.f)) {
        log("View: invalid frame size %gx%g ignored", static_cast<double>(size.width),
            static_cast<double>(size.height));
        return;
    }
    if (size != frameSize_) {
        markVisibleChange();
    }
    frameSize_ = size;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.f) || !(height > 0.f) || !std::isfinite(width) || !std::isfinite(height)) {
        log("View: invalid design resolution %gx%g ignored", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    // The first design size counts as a change even if it equals the stored one, since until then
    // the frame size stood in for it.
    if (!hasDesign_ || designSize_ != Size(width, height)) {
        markVisibleChange();
    }
    designSize_ = Size(width, height);
    hasDesign_ = true;
    policy_ = policy;
}

Size View::getDesignResolutionSize() const {
    return hasDesign_ ? designSize_ : frameSize_;
}

void View::setKeepsAspect(bool keeps) {
    if (keeps != keepsAspect_) {
        markVisibleChange();
    }
    keepsAspect_ = keeps;
}

Rect View::viewportFor(const Size& frame, const Size& design, bool keepsAspect) {
    if (!keepsAspect || !(design.width > 0.f) || !(design.height > 0.f) || !(frame.width > 0.f) ||
        !(frame.height > 0.f)) {
        return Rect(0, 0, frame.width, frame.height);
    }
    // The smaller ratio fits both axes. Frame 1920x1080 with design 1024x768 gives 1.875 and
    // 1.40625; the second wins, so the picture is 1440x1080 and starts at x = 240.
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    // Whole pixels, never wider or taller than the frame: a bar of a pixel is better than a picture cut.
    const float w = std::min(frame.width, std::round(design.width * scale));
    const float h = std::min(frame.height, std::round(design.height * scale));
    return Rect(std::floor((frame.width - w) / 2.f), std::floor((frame.height - h) / 2.f), w, h);
}

Rect View::getViewportInPixels() const {
    return viewportFor(frameSize_, getDesignResolutionSize(), keepsAspect_);
}

float View::getScaleX() const {
    const Size design = getDesignResolutionSize();
    // Taken from the rounded viewport, not the raw ratio, so the design's width ends exactly on
    // the viewport's edge; the two scales may differ slightly.
    return design.width > 0.f ? getViewportInPixels().size.width / design.width : 1.f;
}

float View::getScaleY() const {
    const Size design = getDesignResolutionSize();
    return design.height > 0.f ? getViewportInPixels().size.height / design.height : 1.f;
}

Vec2 View::convertToDesign(const Vec2& pixel) const {
    const Rect viewport = getViewportInPixels();
    // The y axis is flipped: in a 1440x1080 viewport at (240, 0) with design 1024x768, pixel (240,
    // 1080) becomes (0, 0) and pixel (240, 0) becomes (0, 768). Points in the bars are not clamped
    // and fall outside the design.
    return Vec2((pixel.x - viewport.origin.x) / getScaleX(),
                (viewport.origin.y + viewport.size.height - pixel.y) / getScaleY());
}

} // namespace engine
