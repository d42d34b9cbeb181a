#pragma once
// Texels gathered eight at a time along a row of pixels, on processors that have AVX2 (decided when the program
// runs; this file alone is compiled for them, and holds no shared inline code that another could pick up).

#include <cstddef>
#include <cstdint>

namespace engine::sdl {

/// A walk along a row of pixels through a picture: texel coordinates in 32.32 fixed point, clamped to the texels
/// [uFirst, uLast] x [vFirst, vLast], stepped by (du, dv) a pixel.
struct TexelSteps {
    const std::uint8_t* pixels;
    std::ptrdiff_t pitch;
    int uFirst, uLast, vFirst, vLast;
    std::int64_t uf, vf, du, dv;
};

/// Whether `gatherWide` can run on this processor.
bool hasWideGather();

/// The next `eights` x 8 texels of `walk` into `out`, `walk` stepped past them: the same texels, one by one, as
/// taking each coordinate's integer part (its floor) and clamping it.
void gatherWide(TexelSteps& walk, std::uint32_t* out, int eights);

} // namespace engine::sdl
