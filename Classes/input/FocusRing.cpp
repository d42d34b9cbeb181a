/*
 * Draws an untextured frame of three nested bands around a group of boxes. surround stores the
 * result of its layout in the node's own position and content size, and draw reads the size back,
 * so the two need no other shared state. Each band is made of four solid quads.
 */
#include "input/FocusRing.h"

#include "engine/Renderer.h"

#include <algorithm>

namespace {

// A filled rectangle of the node's own space, drawn solid.
void fill(engine::Renderer& renderer, const engine::AffineTransform& toWorld, float x, float y, float w, float h,
          engine::Color4B colour) {
    engine::QuadVertex corners[4];
    const engine::Vec2 at[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (int i = 0; i < 4; ++i) {
        corners[i].position = toWorld.apply(at[i]);
        corners[i].color = colour;
        corners[i].texCoord = engine::Vec2(0, 0);
    }
    renderer.drawQuad(nullptr, corners);
}

// The four sides of a frame of width `band` just inside the rectangle (0, 0, w, h) shrunk by `inset`.
void frame(engine::Renderer& renderer, const engine::AffineTransform& toWorld, float w, float h, float inset,
           float band, engine::Color4B colour) {
    const float x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
    // The top and bottom bars take the full width and the side bars fit between them. With h =
    // 100, inset 0 and band 3 the sides start at y = 3 and are 94 high. Overlapping corners would
    // be painted twice, which shows when the ring is translucent.
    fill(renderer, toWorld, x0, y0, x1 - x0, band, colour);
    fill(renderer, toWorld, x0, y1 - band, x1 - x0, band, colour);
    fill(renderer, toWorld, x0, y0 + band, band, y1 - y0 - 2 * band, colour);
    fill(renderer, toWorld, x1 - band, y0 + band, band, y1 - y0 - 2 * band, colour);
}

} // namespace

FocusRing* FocusRing::create() {
    return engine::createAutoreleased<FocusRing>();
}

bool FocusRing::init() {
    if (!Node::init()) {
        return false;
    }
    // surround positions the node by its lower left corner, which needs this anchor.
    setAnchorPoint(engine::Vec2(0, 0));
    setVisible(false);
    return true;
}

void FocusRing::surround(const std::vector<engine::Rect>& boxes) {
    // Hiding leaves surrounded_ at the last union.
    if (boxes.empty()) {
        setVisible(false);
        return;
    }
    float left = boxes.front().getMinX(), bottom = boxes.front().getMinY();
    float right = boxes.front().getMaxX(), top = boxes.front().getMaxY();
    for (const engine::Rect& b : boxes) {
        left = std::min(left, b.getMinX());
        bottom = std::min(bottom, b.getMinY());
        right = std::max(right, b.getMaxX());
        top = std::max(top, b.getMaxY());
    }
    surrounded_ = engine::Rect(left, bottom, right - left, top - bottom);
    // This is 5 + 12 = 17 on each side: boxes spanning x = 100 to 200 put the node at 83 with a
    // width of 134.
    const float out = kGap + kWidth;
    setPosition(left - out, bottom - out);
    setContentSize(engine::Size(right - left + 2 * out, top - bottom + 2 * out));
    setVisible(true);
}

void FocusRing::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    const engine::Size size = getContentSize();
    const std::uint8_t alpha = getDisplayedOpacity();
    const engine::Color4B dark(20, 20, 40, alpha), white(255, 255, 255, alpha);
    // The insets 0, 3 and 9 make the bands meet without overlapping; the last ends at 12, which is
    // kWidth.
    frame(renderer, nodeToWorld, size.width, size.height, 0, kEdge, dark);
    frame(renderer, nodeToWorld, size.width, size.height, kEdge, kCore, white);
    frame(renderer, nodeToWorld, size.width, size.height, kEdge + kCore, kEdge, dark);
}
