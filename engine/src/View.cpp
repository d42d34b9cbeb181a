/*
 * Holds the window's title, its frame size and an optional design resolution, and derives from the
 * two sizes the scale per axis and the mapping from frame pixels to design coordinates. Without a
 * design resolution the frame size stands in for it, so both scales are 1.
 */
#include "engine/View.h"

#include "engine/Log.h"
#include "engine/VisibleChange.h"

#include <cmath>

namespace engine {

View* View::create(const std::string& title, const Size& frameSize) {
    return createAutoreleased<View>(title, frameSize);
}

bool View::init(const std::string& title, const Size& frameSize) {
    // Written as !(x > 0) so that NaN, which fails every comparison, is refused too.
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
    // Setting the same size again does not count as a visible change.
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

float View::getScaleX() const {
    const Size design = getDesignResolutionSize();
    // A frame 1920 wide with a design width of 960 gives 2.
    return design.width > 0.f ? frameSize_.width / design.width : 1.f;
}

float View::getScaleY() const {
    const Size design = getDesignResolutionSize();
    return design.height > 0.f ? frameSize_.height / design.height : 1.f;
}

Vec2 View::convertToDesign(const Vec2& pixel) const {
    // Pixels count down from the top, design coordinates up from the bottom. With a 1920x1080
    // frame and a 960x540 design, pixel (100, 80) becomes (50, 500).
    return Vec2(pixel.x / getScaleX(), (frameSize_.height - pixel.y) / getScaleY());
}

} // namespace engine
