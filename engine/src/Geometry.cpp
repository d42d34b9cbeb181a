/*
 * Defines the colour constants and the 2D affine transforms: building, applying, combining and
 * inverting them, and boxing a transformed rectangle. Points are column vectors, with x' = a*x +
 * c*y + tx and y' = b*x + d*y + ty, and the products and inverse are written out for that layout.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::GRAY(166, 166, 166);

AffineTransform AffineTransform::translation(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

AffineTransform AffineTransform::scaling(float sx, float sy) {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    float s = 0.f;
    float c = 1.f;
    // Quarter turns are exact so that bounding boxes of sprites turned by 90 degrees do not pick up rounding.
    const double turns = static_cast<double>(degrees) / 90.0;
    if (std::isfinite(turns) && turns == std::floor(turns)) {
        // The added 4 brings negative turns into 0 to 3: -90 degrees is turn -1, which becomes 3,
        // with sine -1 and cosine 0.
        const long long quarter = ((static_cast<long long>(turns) % 4) + 4) % 4;
        static const float sines[4] = {0.f, 1.f, 0.f, -1.f};
        static const float cosines[4] = {1.f, 0.f, -1.f, 0.f};
        s = sines[quarter];
        c = cosines[quarter];
    } else {
        const double radians = static_cast<double>(degrees) * M_PI / 180.0;
        s = static_cast<float>(std::sin(radians));
        c = static_cast<float>(std::cos(radians));
    }
    // Clockwise in a y-up space: (1, 0) goes to (cos, -sin).
    AffineTransform t;
    t.a = c;
    t.b = -s;
    t.c = s;
    t.d = c;
    return t;
}

Vec2 AffineTransform::apply(const Vec2& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A transform that flattens space has no inverse; identity keeps infinities out of later
    // results.
    if (det == 0.f || !std::isfinite(det)) {
        return identity();
    }
    const float inv = 1.f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Undoes the shift in the inverted axes: scale 2 with tx 10 gives scale 0.5 with tx -5, so 3
    // goes to 16 and back to 3.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

// The product applies q first, then p, so the order matters. translation(10, 0) * scaling(2, 2)
// takes x = 1 to 12, the reverse order to 22.
AffineTransform operator*(const AffineTransform& p, const AffineTransform& q) {
    AffineTransform r;
    r.a = p.a * q.a + p.c * q.b;
    r.b = p.b * q.a + p.d * q.b;
    r.c = p.a * q.c + p.c * q.d;
    r.d = p.b * q.c + p.d * q.d;
    r.tx = p.a * q.tx + p.c * q.ty + p.tx;
    r.ty = p.b * q.tx + p.d * q.ty + p.ty;
    return r;
}

Rect transformRect(const Rect& r, const AffineTransform& t) {
    // Any corner can become an extreme after a rotation or flip, so all four are needed. Rect(0,
    // 0, 2, 1) turned 90 degrees clockwise gives Rect(0, -2, 1, 2).
    const Vec2 corners[4] = {
        t.apply({r.getMinX(), r.getMinY()}),
        t.apply({r.getMaxX(), r.getMinY()}),
        t.apply({r.getMaxX(), r.getMaxY()}),
        t.apply({r.getMinX(), r.getMaxY()}),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& v : corners) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace engine
