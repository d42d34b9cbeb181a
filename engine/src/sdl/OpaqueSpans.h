#pragma once
// Which parts of a picture are fully opaque, so that quads showing only such pixels can be drawn without
// blending: the same picture, at a lower cost per pixel on a CPU renderer.

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

/// The fully opaque runs of each row of an RGBA32 picture. Runs shorter than `kShortestSpan` pixels are left out:
/// quads that narrow gain too little from drawing without blending to be worth remembering.
class OpaqueSpans {
public:
    static constexpr int kShortestSpan = 16;

    /// Measures `surface` (RGBA32; any thread); null when it is not RGBA32 or holds no such run.
    static std::shared_ptr<const OpaqueSpans> measure(const SDL_Surface* surface);

    /// Whether every pixel of [x0, x1) x [y0, y1) (top-left origin) is fully opaque; false for an empty
    /// rectangle or one reaching outside the picture.
    bool covers(int x0, int y0, int x1, int y1) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Span {
        int from, to; // [from, to)
    };
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> rowStart_; // the index of each row's first span in spans_, and one past the last
    std::vector<Span> spans_;             // per row, left to right
};

} // namespace engine::sdl
