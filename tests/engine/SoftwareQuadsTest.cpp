/*
 * Checks how fitQuadForSoftwareRaster treats a textured quad before software rasterising: keep it
 * as it is, split it into smaller triangles, or refuse it. Each test describes a quad as a sprite
 * would produce it, turns that into four corners and passes them through a small wrapper that
 * collects the verdict, corners and indices. The pieces are then judged by geometry alone, against
 * numeric limits, covered area and the texture mapping of the original quad, without drawing
 * anything.
 */
#include "sdl/SoftwareQuads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace sdl {
namespace {

// Output size given to every fit, which decides what pieces of a quad can be left out.
constexpr int kOutW = 960, kOutH = 640;

// A quad as a sprite makes it: the rectangle `w` x `h` turned by `degrees` about `centre`, showing the texels
// (tx, ty, tw, th) of a `texW` x `texH` texture, turned a quarter when `storedTurned`.
struct QuadCase {
    const char* name;
    float cx, cy, w, h, degrees;
    int texW, texH;
    // Texel rectangle as it lies in the texture. For a turned picture its sides are swapped
    // against the quad: a 960 x 640 quad shows 640 x 960 texels.
    float tx, ty, tw, th;
    bool storedTurned;
};

// Corners run bottom left, bottom right, top right, top left, with y pointing down. When stored
// turned, the bottom left corner takes the texture rectangle's top left, and the others follow
// round. For texels 1000 to 1960 of a 2048 wide texture, u runs from about 0.488 to 0.957. A
// negative width swaps left and right and so mirrors the picture.
void makeQuad(const QuadCase& c, PixelCorner q[4]) {
    const double a = c.degrees * 3.14159265358979 / 180;
    const double ca = std::cos(a), sa = std::sin(a);
    const double local[4][2] = {{-c.w / 2, c.h / 2}, {c.w / 2, c.h / 2}, {c.w / 2, -c.h / 2}, {-c.w / 2, -c.h / 2}};
    const float l = c.tx / c.texW, r = (c.tx + c.tw) / c.texW, t = c.ty / c.texH, b = (c.ty + c.th) / c.texH;
    const float uv[4][2] = {{l, b}, {r, b}, {r, t}, {l, t}};
    const float turned[4][2] = {{l, t}, {l, b}, {r, b}, {r, t}};
    for (int i = 0; i < 4; ++i) {
        q[i].x = static_cast<float>(c.cx + ca * local[i][0] - sa * local[i][1]);
        q[i].y = static_cast<float>(c.cy + sa * local[i][0] + ca * local[i][1]);
        q[i].u = c.storedTurned ? turned[i][0] : uv[i][0];
        q[i].v = c.storedTurned ? turned[i][1] : uv[i][1];
        q[i].r = q[i].g = q[i].b = q[i].a = 255;
    }
}

double cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// The absolute value makes the result independent of winding, which a mirrored quad reverses.
double twiceArea(const PixelCorner& a, const PixelCorner& b, const PixelCorner& c) {
    return std::fabs(cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y));
}

// The texture coordinate the whole quad puts at (x, y).
void mapped(const PixelCorner q[4], double x, double y, double& u, double& v) {
    const double e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y, e2x = q[3].x - q[0].x, e2y = q[3].y - q[0].y;
    const double det = cross(e1x, e1y, e2x, e2y);
    const double s = cross(x - q[0].x, y - q[0].y, e2x, e2y) / det, t = cross(e1x, e1y, x - q[0].x, y - q[0].y) / det;
    u = q[0].u + s * (q[1].u - q[0].u) + t * (q[3].u - q[0].u);
    v = q[0].v + s * (q[1].v - q[0].v) + t * (q[3].v - q[0].v);
}

// The point is inside when it lies on the same side of all three edges, whichever way the triangle
// winds. A zero counts for both sides, so points on an edge shared by two pieces are not reported
// as gaps.
bool insideTriangle(double px, double py, const PixelCorner& a, const PixelCorner& b, const PixelCorner& c) {
    const double d1 = cross(b.x - a.x, b.y - a.y, px - a.x, py - a.y);
    const double d2 = cross(c.x - b.x, c.y - b.y, px - b.x, py - b.y);
    const double d3 = cross(a.x - c.x, a.y - c.y, px - c.x, py - c.y);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

struct Pieces {
    QuadFit fit;
    std::vector<PixelCorner> corners;
    std::vector<int> indices;
};

// Both vectors start empty, so a test that finds them empty knows that nothing was added.
Pieces fit(const PixelCorner q[4], int texW, int texH) {
    Pieces p;
    p.fit = fitQuadForSoftwareRaster(q, texW, texH, kOutW, kOutH, p.corners, p.indices);
    return p;
}

TEST(SoftwareQuads, QuadsWithinTheRasterisersRangeAreKeptAsTheyAre) {
    // These stay under the limit checked in the next test. The first has twice-area 4096 and
    // texels up to 1964, giving 4 * 4096 * 1965, about 32 million. The second covers the whole
    // screen but reaches only texel 16, giving about 42 million. A large area or a far texel alone
    // is thus no reason to split.
    const QuadCase cases[] = {
        {"sprite of a big sheet", 100, 100, 64, 64, 0, 2048, 2048, 1900, 1900, 64, 64, false},
        {"full screen of a small picture", 480, 320, 960, 640, 0, 16, 16, 0, 0, 16, 16, false},
        {"turned full screen at a sheet's origin", 480, 320, 960, 640, 20, 4096, 4096, 0, 0, 8, 8, true},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelCorner q[4];
        makeQuad(c, q);
        const Pieces p = fit(q, c.texW, c.texH);
        EXPECT_EQ(p.fit, QuadFit::Keep);
        EXPECT_TRUE(p.corners.empty());
        EXPECT_TRUE(p.indices.empty());
    }
}

TEST(SoftwareQuads, PiecesOfABigQuadFitTheRasteriserAndKeepThePictureWhereTheQuadPutsIt) {
    // A full-screen quad reaching texel 960 already gives 4 * 614400 * 961, about 2.36 billion,
    // which is more than a 32-bit int holds.
    const QuadCase cases[] = {
        {"game background at a sheet's origin", 480, 320, 960, 640, 0, 1238, 1256, 0, 0, 960, 640, false},
        {"background far into a sheet", 480, 320, 960, 640, 0, 2048, 2048, 1000, 1300, 960, 640, false},
        {"stored turned", 480, 320, 960, 640, 0, 2048, 2048, 1300, 900, 640, 960, true},
        {"turned and stretched", 470, 330, 900, 500, 33, 2048, 1024, 500, 100, 1200, 800, false},
        {"mirrored", 480, 320, -960, 640, 0, 2048, 2048, 1000, 1300, 960, 640, false},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelCorner q[4];
        makeQuad(c, q);
        const Pieces p = fit(q, c.texW, c.texH);
        ASSERT_EQ(p.fit, QuadFit::Split);
        ASSERT_FALSE(p.indices.empty());
        // Each piece is two triangles, hence six indices.
        ASSERT_EQ(p.indices.size() % 6, 0u);

        double covered = 0;
        for (std::size_t k = 0; k + 2 < p.indices.size(); k += 3) {
            const PixelCorner& a = p.corners[static_cast<std::size_t>(p.indices[k])];
            const PixelCorner& b = p.corners[static_cast<std::size_t>(p.indices[k + 1])];
            const PixelCorner& d = p.corners[static_cast<std::size_t>(p.indices[k + 2])];
            // The largest texel coordinate on either axis counts, by magnitude, since that is the
            // factor the area gets multiplied by.
            double texel = 0;
            for (const PixelCorner* corner : {&a, &b, &d}) {
                texel = std::max({texel, std::fabs(static_cast<double>(corner->u)) * c.texW,
                                  std::fabs(static_cast<double>(corner->v)) * c.texH});
            }
            // The rasteriser works in half pixels: four times the twice-area, times a texel, in an int.
            EXPECT_LT(4 * twiceArea(a, b, d) * (texel + 1), 1073741824.0);
            covered += twiceArea(a, b, d) / 2;
        }
        // Gaps would make the sum too small and overlaps too large. For 960 x 640 the total must
        // be 614400 to within about 61. The mirrored case has a negative width, hence the absolute
        // values.
        EXPECT_NEAR(covered, std::fabs(c.w * c.h), std::fabs(c.w * c.h) * 1e-4);

        for (const PixelCorner& corner : p.corners) {
            // New corners must lie on the original quad's mapping to within 0.02 texel, or the
            // picture would shift or bend at the cuts.
            double u = 0, v = 0;
            mapped(q, corner.x, corner.y, u, v);
            EXPECT_NEAR(corner.u * c.texW, u * c.texW, 0.02);
            EXPECT_NEAR(corner.v * c.texH, v * c.texH, 0.02);
            EXPECT_EQ(corner.a, 255);
        }
    }
}

TEST(SoftwareQuads, CutsOfAPictureAlignedWithTheTextureFallOnWholeTexels) {
    const QuadCase cases[] = {
        {"upright", 480, 320, 960, 640, 0, 2048, 2048, 1000, 1300, 960, 640, false},
        {"stored turned and magnified", 480, 320, 1920, 1280, 15, 2048, 2048, 1300, 900, 320, 480, true},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelCorner q[4];
        makeQuad(c, q);
        const Pieces p = fit(q, c.texW, c.texH);
        ASSERT_EQ(p.fit, QuadFit::Split);
        for (const PixelCorner& corner : p.corners) {
            const double u = corner.u * c.texW, v = corner.v * c.texH;
            EXPECT_NEAR(u, std::round(u), 0.01);
            EXPECT_NEAR(v, std::round(v), 0.01);
        }
    }
}

TEST(SoftwareQuads, OnlyPiecesThatCanReachTheOutputAreMadeAndTheyCoverIt) {
    // Forty times the screen, turned: most of it lies far outside.
    const QuadCase c{"", 300, 200, 38400, 25600, 25, 2048, 2048, 1000, 1300, 960, 640, false};
    PixelCorner q[4];
    makeQuad(c, q);
    const Pieces p = fit(q, c.texW, c.texH);
    ASSERT_EQ(p.fit, QuadFit::Split);
    for (std::size_t k = 0; k < p.indices.size(); k += 6) {
        // Declaration order matters: the later variables are initialised from minX.
        float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
        for (std::size_t i = k; i < k + 6; ++i) {
            const PixelCorner& corner = p.corners[static_cast<std::size_t>(p.indices[i])];
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minY = std::min(minY, corner.y);
            maxY = std::max(maxY, corner.y);
        }
        // Cells are kept when they are in the quad's own box around the output: for a turned quad that box
        // reaches beyond the output's corners, but never further than its diagonal (and a cell of slack).
        const double size = std::hypot(maxX - minX, maxY - minY);
        const double away = std::hypot((minX + maxX) / 2 - kOutW / 2.0, (minY + maxY) / 2 - kOutH / 2.0);
        EXPECT_LE(away, std::hypot(kOutW, kOutH) + 2 * size) << "piece at " << minX << ", " << minY;
    }
    // Both loops include the far edge, giving 49 x 33 points, and the search stops at the first
    // triangle that holds the point.
    for (int y = 0; y <= kOutH; y += 20) {
        for (int x = 0; x <= kOutW; x += 20) {
            bool inside = false;
            for (std::size_t k = 0; k + 2 < p.indices.size() && !inside; k += 3) {
                inside = insideTriangle(x, y, p.corners[static_cast<std::size_t>(p.indices[k])],
                                        p.corners[static_cast<std::size_t>(p.indices[k + 1])],
                                        p.corners[static_cast<std::size_t>(p.indices[k + 2])]);
            }
            EXPECT_TRUE(inside) << "output point " << x << ", " << y << " not covered";
        }
    }

    // Entirely outside: nothing to draw.
    const QuadCase away{"", 5000, 5000, 960, 640, 10, 2048, 2048, 1000, 1300, 960, 640, false};
    makeQuad(away, q);
    const Pieces none = fit(q, away.texW, away.texH);
    // Being off screen is not an error: the verdict is still Split, just with no pieces, which
    // sets it apart from Unusable.
    EXPECT_EQ(none.fit, QuadFit::Split);
    EXPECT_TRUE(none.indices.empty());
}

TEST(SoftwareQuads, QuadsThatCannotBeDrawnSafelyAreRefused) {
    const QuadCase c{"", 480, 320, 960, 640, 0, 2048, 2048, 1000, 1300, 960, 640, false};
    const float notNumbers[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float bad : notNumbers) {
        for (int field = 0; field < 4; ++field) {
            SCOPED_TRACE("field " + std::to_string(field) + " = " + std::to_string(bad));
            PixelCorner q[4];
            makeQuad(c, q);
            // The bad value goes into corner 2, the one opposite corner 0. A check that looked
            // only at corners 0, 1 and 3, which are enough to define a parallelogram, would miss
            // it.
            float* fields[] = {&q[2].x, &q[2].y, &q[2].u, &q[2].v};
            *fields[field] = bad;
            const Pieces p = fit(q, c.texW, c.texH);
            EXPECT_EQ(p.fit, QuadFit::Unusable);
            EXPECT_TRUE(p.corners.empty());
        }
    }
    // Texture coordinates repeating the texture a million times would need millions of pieces on screen.
    PixelCorner q[4];
    makeQuad(c, q);
    // Corners 1 and 2 are the right-hand side, so the mapping stays regular and all values stay
    // finite. The refusal must come from the amount of work: u spans about two billion texels over
    // 960 pixels.
    q[1].u = q[2].u = 1e6f;
    const Pieces p = fit(q, c.texW, c.texH);
    EXPECT_EQ(p.fit, QuadFit::Unusable);
    EXPECT_TRUE(p.corners.empty());
}

} // namespace
} // namespace sdl
} // namespace engine
