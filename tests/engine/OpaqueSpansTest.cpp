/*
 * Paints small surfaces in memory and checks which rectangles OpaqueSpans reports as fully opaque.
 * makeSurface asks a callback for the alpha of each pixel, and sampleAlpha gives the first test a
 * picture with known gaps to probe. The second test covers the inputs for which measure has to
 * return null.
 */
#include "sdl/OpaqueSpans.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace engine {
namespace sdl {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface makeSurface(int w, int h, const std::function<std::uint8_t(int, int)>& alpha,
                    Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), &SDL_FreeSurface);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, not by 4 * w, because SDL may pad them.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            row[4 * x] = 200;
            row[4 * x + 1] = 100;
            row[4 * x + 2] = 50;
            row[4 * x + 3] = alpha(x, y);
        }
    }
    return s;
}

// 64 x 8: opaque but for column 40 (alpha 254) and row 5 (transparent); row 6 is opaque only over its first 10
// pixels, a run too short to be kept.
std::uint8_t sampleAlpha(int x, int y) {
    if (y == 5) {
        return 0;
    }
    if (y == 6) {
        return x < 10 ? 255 : 0;
    }
    return x == 40 ? 254 : 255;
}

TEST(OpaqueSpans, CoversExactlyTheRectanglesWhosePixelsAreAllOpaque) {
    const Surface s = makeSurface(64, 8, sampleAlpha);
    const auto spans = OpaqueSpans::measure(s.get());
    ASSERT_NE(spans, nullptr);
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        bool opaque;
    } cases[] = {
        {"left of the almost opaque column", 0, 0, 40, 5, true},
        {"up to and with that column", 0, 0, 41, 5, false},
        {"right of it", 41, 0, 64, 5, true},
        {"right of it down into the transparent row", 41, 0, 64, 6, false},
        {"one pixel", 63, 7, 64, 8, true},
        {"inside a run too short to be kept", 0, 6, 5, 7, false},
        {"empty", 10, 0, 10, 5, false},
        {"reaching left of the picture", -1, 0, 10, 1, false},
        {"reaching below it", 0, 7, 10, 9, false},
        {"reaching right of it", 50, 0, 65, 1, false},
    };
    for (const auto& c : cases) {
        // The right and bottom bounds are exclusive: 0..40 stops before column 40 and passes,
        // while 0..41 takes in its alpha of 254 and fails.
        EXPECT_EQ(spans->covers(c.x0, c.y0, c.x1, c.y1), c.opaque) << c.name;
    }
}

TEST(OpaqueSpans, NothingIsKeptForPicturesWithoutOpaqueRunsOrInAnotherFormat) {
    EXPECT_EQ(OpaqueSpans::measure(nullptr), nullptr);
    // Alpha 128 everywhere leaves no opaque run at all, so there is nothing to keep.
    const Surface clear = makeSurface(32, 4, [](int, int) { return std::uint8_t(128); });
    EXPECT_EQ(OpaqueSpans::measure(clear.get()), nullptr);
    // Alpha is 255 throughout and the size is the same as above, so the pixel format alone has to
    // cause the null result.
    const Surface other = makeSurface(
        32, 4, [](int, int) { return std::uint8_t(255); }, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(OpaqueSpans::measure(other.get()), nullptr);
}

} // namespace
} // namespace sdl
} // namespace engine
