#include "sdl/QuadCover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace sdl {
namespace {

constexpr int kOutW = 100, kOutH = 80, kTexW = 256, kTexH = 128;

// A quad as the renderer gets it from a sprite: the `w` x `h` rectangle centred on (cx, cy) in output pixels,
// turned by `degrees`, showing the texels (tx, ty, tw, th); `turned`: stored a quarter turn clockwise;
// `mirrored`: flipped left to right.
struct CoverCase {
    const char* name;
    double cx, cy, w, h, degrees;
    float tx, ty, tw, th;
    bool turned, mirrored;
    bool reaches, exact;
    int x0, y0, x1, y1; // the texels it can read
};

void makeQuad(const CoverCase& c, PixelCorner q[4]) {
    const double a = c.degrees * 3.14159265358979 / 180;
    const double ca = std::cos(a), sa = std::sin(a);
    // Bottom-left, bottom-right, top-right, top-left; output y grows downwards.
    const double local[4][2] = {{-c.w / 2, c.h / 2}, {c.w / 2, c.h / 2}, {c.w / 2, -c.h / 2}, {-c.w / 2, -c.h / 2}};
    float l = c.tx / kTexW, r = (c.tx + (c.turned ? c.th : c.tw)) / kTexW;
    const float t = c.ty / kTexH, b = (c.ty + (c.turned ? c.tw : c.th)) / kTexH;
    const float upright[4][2] = {{l, b}, {r, b}, {r, t}, {l, t}};
    const float turned[4][2] = {{l, t}, {l, b}, {r, b}, {r, t}};
    for (int i = 0; i < 4; ++i) {
        const int from = c.mirrored ? (i == 0 ? 1 : i == 1 ? 0 : i == 2 ? 3 : 2) : i;
        q[i].x = static_cast<float>(c.cx + ca * local[i][0] - sa * local[i][1]);
        q[i].y = static_cast<float>(c.cy + sa * local[i][0] + ca * local[i][1]);
        q[i].u = c.turned ? turned[from][0] : upright[from][0];
        q[i].v = c.turned ? turned[from][1] : upright[from][1];
        q[i].r = q[i].g = q[i].b = q[i].a = 255;
    }
}

const CoverCase kCases[] = {
    // Texels one to one on whole pixels: the texels under the quad, nothing beyond.
    {"UnscaledOnWholePixels", 26, 28, 32, 16, 0, 100, 50, 32, 16, false, false, true, true, 100, 50, 132, 66},
    {"MirroredUnscaled", 26, 28, 32, 16, 0, 100, 50, 32, 16, false, true, true, true, 100, 50, 132, 66},
    {"StoredTurnedUnscaled", 26, 28, 32, 16, 0, 100, 50, 32, 16, true, false, true, true, 100, 50, 116, 82},
    {"TurnedAQuarterOnScreen", 26, 28, 32, 16, 90, 100, 50, 32, 16, false, false, true, true, 100, 50, 132, 66},
    {"PartlyOutsideTheOutput", 0, 0, 32, 16, 0, 100, 50, 32, 16, false, false, true, true, 100, 50, 132, 66},
    // Anything else is sampled smoothly and may read a texel beyond, within the texture.
    {"HalfAPixelAside", 26.5, 28, 32, 16, 0, 100, 50, 32, 16, false, false, true, false, 99, 49, 133, 67},
    {"Scaled", 26, 28, 64, 32, 0, 100, 50, 32, 16, false, false, true, false, 99, 49, 133, 67},
    {"TurnedBy30Degrees", 50, 40, 32, 16, 30, 100, 50, 32, 16, false, false, true, false, 99, 49, 133, 67},
    {"AtTheTexturesCorner", 26, 28, 48, 48, 0, 0, 0, 16, 16, false, false, true, false, 0, 0, 17, 17},
    {"AtTheTexturesFarCorner", 26, 28, 48, 48, 0, 240, 112, 16, 16, false, false, true, false, 239, 111, 256, 128},
    // Nothing of these reaches the output.
    {"LeftOfTheOutput", -16, 40, 32, 16, 0, 0, 0, 32, 16, false, false, false, false, 0, 0, 0, 0},
    {"RightOfTheOutput", 116, 40, 32, 16, 0, 0, 0, 32, 16, false, false, false, false, 0, 0, 0, 0},
    {"AboveTheOutput", 50, -8, 32, 16, 0, 0, 0, 32, 16, false, false, false, false, 0, 0, 0, 0},
    {"BelowTheOutput", 50, 90, 32, 16, 0, 0, 0, 32, 16, false, false, false, false, 0, 0, 0, 0},
    {"WithoutWidth", 50, 40, 0, 16, 0, 0, 0, 32, 16, false, false, false, false, 0, 0, 0, 0},
};

class QuadCoverTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(QuadCoverTest, SaysWhatTheQuadTouches) {
    const CoverCase& c = GetParam();
    PixelCorner q[4];
    makeQuad(c, q);
    const QuadCover cover = coverOfQuad(q, kTexW, kTexH, kOutW, kOutH);
    EXPECT_EQ(cover.reachesOutput, c.reaches);
    if (!c.reaches) {
        return;
    }
    EXPECT_EQ(cover.texelExact, c.exact);
    EXPECT_EQ(cover.x0, c.x0);
    EXPECT_EQ(cover.y0, c.y0);
    EXPECT_EQ(cover.x1, c.x1);
    EXPECT_EQ(cover.y1, c.y1);
}

INSTANTIATE_TEST_SUITE_P(Quads, QuadCoverTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

TEST(QuadCover, SolidQuadsReadNoTexelsAndCornersAtNoNumberAreLeftToTheDrawer) {
    PixelCorner q[4];
    makeQuad(kCases[0], q);
    const QuadCover solid = coverOfQuad(q, 0, 0, kOutW, kOutH);
    EXPECT_TRUE(solid.reachesOutput);
    EXPECT_FALSE(solid.texelExact);
    EXPECT_EQ(solid.x1 - solid.x0, 0);

    q[2].x = std::numeric_limits<float>::quiet_NaN();
    const QuadCover broken = coverOfQuad(q, kTexW, kTexH, kOutW, kOutH);
    EXPECT_TRUE(broken.reachesOutput);
    EXPECT_FALSE(broken.texelExact);
}

} // namespace
} // namespace sdl
} // namespace engine
