#pragma once
// Which square cells of a picture are fully transparent, so that a quad showing its texels one to one can leave
// them out: big pictures with wide see-through parts (a cloud over the sky, grass along the bottom) then cost
// only what they show.

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

/// A rectangle of texels, [x0, x1) x [y0, y1), top-left origin.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TexelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

/// The fully transparent `kCell` x `kCell` cells of an RGBA32 picture (cells at its right and bottom edges may
/// be smaller).
class ClearCells {
public:
    static constexpr int kCell = 32;

    /// Measures `surface` (RGBA32; any thread); null when it is not RGBA32 or no cell is fully transparent.
    static std::shared_ptr<const ClearCells> measure(const SDL_Surface* surface);

    /// Rectangles within `region` (clamped to the picture) that together hold every texel of it outside the
    /// clear cells, without overlapping: runs of cells along a row, runs alike in neighbouring rows joined.
    /// Nothing when all of it is clear; `region` itself when none of it is.
    void visibleParts(const TexelRect& region, std::vector<TexelRect>& parts) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_ = 0, height_ = 0;
    int across_ = 0, down_ = 0;
    std::vector<std::uint8_t> clear_; // per cell, row by row: 1 when every pixel is fully transparent
};

} // namespace engine::sdl
