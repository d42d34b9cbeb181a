#include "sdl/QuadCover.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

// Corners come through float transforms: a thousandth of a pixel (or texel) is the same place.
constexpr double kSame = 1e-3;

bool near(double a, double b) {
    return std::fabs(a - b) <= kSame;
}

bool whole(double a) {
    return near(a, std::round(a));
}

// One edge in pixels and the same edge in texels: both along one axis, of the same whole length.
bool sameLength(double px, double py, double tx, double ty) {
    const bool pixelAxis = (near(px, 0) && !near(py, 0)) || (near(py, 0) && !near(px, 0));
    const bool texelAxis = (near(tx, 0) && !near(ty, 0)) || (near(ty, 0) && !near(tx, 0));
    return pixelAxis && texelAxis && whole(px) && whole(py) &&
           near(std::fabs(px) + std::fabs(py), std::fabs(tx) + std::fabs(ty));
}

} // namespace

QuadCover coverOfQuad(const PixelCorner quad[4], int textureWide, int textureHigh, int outputWide, int outputHigh) {
    QuadCover cover;
    double x[4], y[4], tx[4], ty[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = quad[i].x;
        y[i] = quad[i].y;
        tx[i] = static_cast<double>(quad[i].u) * textureWide;
        ty[i] = static_cast<double>(quad[i].v) * textureHigh;
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(tx[i]) || !std::isfinite(ty[i])) {
            return cover;
        }
    }
    const double minX = *std::min_element(x, x + 4), maxX = *std::max_element(x, x + 4);
    const double minY = *std::min_element(y, y + 4), maxY = *std::max_element(y, y + 4);
    cover.reachesOutput = maxX > 0 && minX < outputWide && maxY > 0 && minY < outputHigh && maxX > minX && maxY > minY;
    if (!cover.reachesOutput || textureWide <= 0 || textureHigh <= 0) {
        return cover;
    }

    const bool parallelogram = near(x[0] + x[2], x[1] + x[3]) && near(y[0] + y[2], y[1] + y[3]) &&
                               near(tx[0] + tx[2], tx[1] + tx[3]) && near(ty[0] + ty[2], ty[1] + ty[3]);
    cover.texelExact = parallelogram && whole(x[0]) && whole(y[0]) && whole(tx[0]) && whole(ty[0]) &&
                       sameLength(x[1] - x[0], y[1] - y[0], tx[1] - tx[0], ty[1] - ty[0]) &&
                       sameLength(x[3] - x[0], y[3] - y[0], tx[3] - tx[0], ty[3] - ty[0]);

    const double minU = *std::min_element(tx, tx + 4), maxU = *std::max_element(tx, tx + 4);
    const double minV = *std::min_element(ty, ty + 4), maxV = *std::max_element(ty, ty + 4);
    double u0, u1, v0, v1;
    if (cover.texelExact) {
        // Pixel centres land on the centres of exactly these texels.
        u0 = std::round(minU), u1 = std::round(maxU), v0 = std::round(minV), v1 = std::round(maxV);
    } else {
        // Smooth sampling reads up to a texel beyond the texels under the quad.
        u0 = std::floor(minU) - 1, u1 = std::ceil(maxU) + 1, v0 = std::floor(minV) - 1, v1 = std::ceil(maxV) + 1;
    }
    cover.x0 = static_cast<int>(std::clamp(u0, 0.0, static_cast<double>(textureWide)));
    cover.x1 = static_cast<int>(std::clamp(u1, 0.0, static_cast<double>(textureWide)));
    cover.y0 = static_cast<int>(std::clamp(v0, 0.0, static_cast<double>(textureHigh)));
    cover.y1 = static_cast<int>(std::clamp(v1, 0.0, static_cast<double>(textureHigh)));
    return cover;
}

} // namespace engine::sdl
