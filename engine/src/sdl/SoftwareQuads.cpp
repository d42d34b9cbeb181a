#include "sdl/SoftwareQuads.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace sdl {
namespace {

double cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

bool isFinite(const PixelCorner& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.u) && std::isfinite(c.v);
}

std::uint8_t mixChannel(double c0, double c1, double c2, double c3, double s, double t) {
    const double value = (1 - s) * (1 - t) * c0 + s * (1 - t) * c1 + s * t * c2 + (1 - s) * t * c3;
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The point at (s, t) across the quad, s along corner 0 to 1 and t along corner 0 to 3. Bilinear weights
// land exactly on the corners at 0 and 1, so the outer pieces meet neighbouring quads without cracks.
PixelCorner cornerAt(const PixelCorner q[4], double s, double t) {
    const double w0 = (1 - s) * (1 - t), w1 = s * (1 - t), w2 = s * t, w3 = (1 - s) * t;
    PixelCorner p;
    p.x = static_cast<float>(w0 * q[0].x + w1 * q[1].x + w2 * q[2].x + w3 * q[3].x);
    p.y = static_cast<float>(w0 * q[0].y + w1 * q[1].y + w2 * q[2].y + w3 * q[3].y);
    p.u = static_cast<float>(w0 * q[0].u + w1 * q[1].u + w2 * q[2].u + w3 * q[3].u);
    p.v = static_cast<float>(w0 * q[0].v + w1 * q[1].v + w2 * q[2].v + w3 * q[3].v);
    p.r = mixChannel(q[0].r, q[1].r, q[2].r, q[3].r, s, t);
    p.g = mixChannel(q[0].g, q[1].g, q[2].g, q[3].g, s, t);
    p.b = mixChannel(q[0].b, q[1].b, q[2].b, q[3].b, s, t);
    p.a = mixChannel(q[0].a, q[1].a, q[2].a, q[3].a, s, t);
    return p;
}

// The cells [first, last) of `count` along one side that can reach the output, with one cell of slack for
// the rasteriser's rounding.
void visibleCells(double lo, double hi, long long count, long long& first, long long& last) {
    const double n = static_cast<double>(count);
    first = static_cast<long long>(std::clamp(std::floor(lo * n) - 1, 0.0, n));
    last = static_cast<long long>(std::clamp(std::ceil(hi * n) + 1, 0.0, n));
}

// Where cut `i` of `count` falls along a side whose texel coordinate runs from `from` over `span` texels
// (span 0: the picture is not aligned with this side). The rasteriser takes whole texels at each corner, so
// a cut inside a texel would shift the picture in its pieces; a cut moves to the nearest texel boundary when
// that lies within half a cell, which keeps the cuts in order and every texel boundary a cut.
double cutAt(long long i, long long count, double from, double span) {
    const double s = static_cast<double>(i) / static_cast<double>(count);
    if (span == 0 || i == 0 || i == count) {
        return s;
    }
    const double texel = from + s * span;
    const double boundary = std::round(texel);
    if (std::fabs(boundary - texel) > 0.5 * std::fabs(span) / static_cast<double>(count)) {
        return s;
    }
    return (boundary - from) / span;
}

// The texel coordinate that runs along a side from `a` to `b`, as its start and span; a span of 0 when both
// coordinates change along it.
void texelsAlong(const PixelCorner& a, const PixelCorner& b, int textureWide, int textureHigh, double& from,
                 double& span) {
    const double du = (static_cast<double>(b.u) - a.u) * textureWide;
    const double dv = (static_cast<double>(b.v) - a.v) * textureHigh;
    from = span = 0;
    if (std::fabs(dv) < 1e-3) {
        from = static_cast<double>(a.u) * textureWide;
        span = du;
    } else if (std::fabs(du) < 1e-3) {
        from = static_cast<double>(a.v) * textureHigh;
        span = dv;
    }
}

} // namespace

QuadFit fitQuadForSoftwareRaster(const PixelCorner quad[4], int textureWide, int textureHigh, int outputWide,
                                 int outputHigh, std::vector<PixelCorner>& corners, std::vector<int>& indices) {
    for (int i = 0; i < 4; ++i) {
        if (!isFinite(quad[i])) {
            return QuadFit::Unusable;
        }
    }
    double texel = 0;
    for (int i = 0; i < 4; ++i) {
        texel = std::max({texel, std::fabs(static_cast<double>(quad[i].u)) * textureWide,
                          std::fabs(static_cast<double>(quad[i].v)) * textureHigh});
    }
    // The largest twice-area (square pixels) one triangle of a piece is cut for.
    const double budget = kSoftwareRasterLimit / (4.0 * (texel + 1.0));

    const double x0 = quad[0].x, y0 = quad[0].y;
    const double e1x = quad[1].x - x0, e1y = quad[1].y - y0;
    const double e2x = quad[3].x - x0, e2y = quad[3].y - y0;
    const double dx = quad[2].x - x0, dy = quad[2].y - y0;
    if (std::max(std::fabs(cross(e1x, e1y, dx, dy)), std::fabs(cross(dx, dy, e2x, e2y))) <= budget) {
        return QuadFit::Keep;
    }
    const double side1 = std::hypot(e1x, e1y), side2 = std::hypot(e2x, e2y);
    if (std::hypot(dx - e1x - e2x, dy - e1y - e2y) > 1e-3 * (side1 + side2)) {
        return QuadFit::Keep;
    }
    const double det = cross(e1x, e1y, e2x, e2y);

    // Square cells of this side have triangles within the budget whatever the quad's shear.
    const double cell = std::sqrt(budget);
    const double across = std::max(1.0, std::ceil(side1 / cell)), down = std::max(1.0, std::ceil(side2 / cell));
    if (!std::isfinite(det) || det == 0 || across > 2147483647.0 || down > 2147483647.0) {
        return QuadFit::Unusable;
    }
    const long long nx = static_cast<long long>(across), ny = static_cast<long long>(down);

    // Where the output's corners fall in the quad's own (s, t) coordinates bounds the cells worth drawing.
    constexpr double kFar = std::numeric_limits<double>::infinity();
    double sLo = kFar, sHi = -kFar, tLo = kFar, tHi = -kFar;
    const double outX[4] = {0, static_cast<double>(outputWide), static_cast<double>(outputWide), 0};
    const double outY[4] = {0, 0, static_cast<double>(outputHigh), static_cast<double>(outputHigh)};
    for (int i = 0; i < 4; ++i) {
        const double px = outX[i] - x0, py = outY[i] - y0;
        const double s = cross(px, py, e2x, e2y) / det, t = cross(e1x, e1y, px, py) / det;
        sLo = std::min(sLo, s);
        sHi = std::max(sHi, s);
        tLo = std::min(tLo, t);
        tHi = std::max(tHi, t);
    }
    long long i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    visibleCells(sLo, sHi, nx, i0, i1);
    visibleCells(tLo, tHi, ny, j0, j1);
    if (i0 >= i1 || j0 >= j1) {
        return QuadFit::Split;
    }
    if (static_cast<double>(i1 - i0) * static_cast<double>(j1 - j0) > static_cast<double>(kMaxPiecesPerQuad)) {
        return QuadFit::Unusable;
    }

    double uFrom = 0, uSpan = 0, vFrom = 0, vSpan = 0;
    texelsAlong(quad[0], quad[1], textureWide, textureHigh, uFrom, uSpan);
    texelsAlong(quad[0], quad[3], textureWide, textureHigh, vFrom, vSpan);
    const int base = static_cast<int>(corners.size());
    const int rowLength = static_cast<int>(i1 - i0 + 1);
    for (long long j = j0; j <= j1; ++j) {
        const double t = cutAt(j, ny, vFrom, vSpan);
        for (long long i = i0; i <= i1; ++i) {
            corners.push_back(cornerAt(quad, cutAt(i, nx, uFrom, uSpan), t));
        }
    }
    for (int j = 0; j < static_cast<int>(j1 - j0); ++j) {
        for (int i = 0; i < rowLength - 1; ++i) {
            const int c0 = base + j * rowLength + i;
            const int c1 = c0 + 1, c3 = c0 + rowLength, c2 = c3 + 1;
            const int piece[6] = {c0, c1, c2, c0, c2, c3};
            indices.insert(indices.end(), piece, piece + 6);
        }
    }
    return QuadFit::Split;
}

} // namespace sdl
} // namespace engine
