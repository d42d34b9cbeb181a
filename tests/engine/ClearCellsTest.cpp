/*
 * Builds small 32-bit surfaces in which only chosen pixels have an alpha above zero, has
 * ClearCells measure them, and checks the rectangles it returns for a region of the picture. The
 * regions cover the whole picture, cut through cells, or lie in an all-clear or a filled area. A
 * last test covers the surfaces for which measure returns no object.
 */
#include "sdl/ClearCells.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace engine {
namespace sdl {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface makeSurface(int w, int h, const std::function<bool(int, int)>& seen, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), &SDL_FreeSurface);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            // A transparent pixel keeps a colour: only its alpha makes it clear.
            row[4 * x] = 90;
            row[4 * x + 1] = 90;
            row[4 * x + 2] = 90;
            // Alpha 1 is the faintest visible value, so one such pixel is enough to keep its whole
            // cell.
            row[4 * x + 3] = seen(x, y) ? 1 : 0;
        }
    }
    return s;
}

constexpr int C = ClearCells::kCell;

long area(const std::vector<TexelRect>& parts) {
    long a = 0;
    for (const TexelRect& p : parts) {
        a += static_cast<long>(p.x1 - p.x0) * (p.y1 - p.y0);
    }
    return a;
}

// Four cells across, three down (the last row 8 pixels high): something to see in cells (1, 0), (2, 0), (1, 1),
// (2, 1) and, by one pixel, (3, 2).
bool sample(int x, int y) {
    const bool middle = x >= C && x < 3 * C && y < 2 * C && (x + y) % 7 == 0;
    return middle || (x == 4 * C - 1 && y == 2 * C + 7);
}

TEST(ClearCells, VisiblePartsHoldEveryCellWithSomethingToSeeAndJoinAlikeRows) {
    const Surface s = makeSurface(4 * C, 2 * C + 8, sample);
    const auto cells = ClearCells::measure(s.get());
    ASSERT_NE(cells, nullptr);
    std::vector<TexelRect> parts;
    cells->visibleParts(TexelRect{0, 0, 4 * C, 2 * C + 8}, parts);
    // Cells (1, 0) and (2, 0) join into one run, and the row below has the same run, so the two
    // rows become one rectangle, 2 * C wide and 2 * C high.
    const std::vector<TexelRect> expected{{C, 0, 3 * C, 2 * C}, {3 * C, 2 * C, 4 * C, 2 * C + 8}};
    EXPECT_EQ(parts, expected);

    // A region is cut to itself: its edges stay where they are, inside cells.
    cells->visibleParts(TexelRect{C + 5, 3, 3 * C + 9, 2 * C + 8}, parts);
    const std::vector<TexelRect> inside{{C + 5, 3, 3 * C, 2 * C}, {3 * C, 2 * C, 3 * C + 9, 2 * C + 8}};
    EXPECT_EQ(parts, inside) << "the far cell's pixel lies right of the region, but its cell is kept";
    EXPECT_LT(area(parts), static_cast<long>(2 * C + 4) * (2 * C + 5));

    // The vector still holds the last result, so the call has to replace its contents, not append
    // to them.
    cells->visibleParts(TexelRect{0, 0, C, 2 * C}, parts);
    EXPECT_TRUE(parts.empty()) << "all clear";
    cells->visibleParts(TexelRect{C + 1, 1, 2 * C - 1, C - 1}, parts);
    const std::vector<TexelRect> whole{{C + 1, 1, 2 * C - 1, C - 1}};
    EXPECT_EQ(parts, whole) << "none clear";
}

TEST(ClearCells, NothingIsKeptWithoutAClearCellOrInAnotherFormat) {
    EXPECT_EQ(ClearCells::measure(nullptr), nullptr);
    // One visible pixel falls in each of the two cells, at x = 3 and x = C + 3, so there is no
    // cell to leave out.
    const Surface seen = makeSurface(2 * C, C, [](int x, int y) { return x % C == 3 && y == 5; });
    EXPECT_EQ(ClearCells::measure(seen.get()), nullptr);
    const Surface other = makeSurface(
        2 * C, C, [](int, int) { return false; }, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(ClearCells::measure(other.get()), nullptr);
}

} // namespace
} // namespace sdl
} // namespace engine
