#pragma once
// Eight pixels at a time, on processors that have AVX2 (decided when the program runs; the file that implements these
// alone is compiled for them): texels gathered along a row of pixels, and the presenter's blends.

#include "sdl/PixelLanes.h"

#include <SDL.h>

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

/// Whether the functions below can run on this processor.
bool hasWidePixels();

/// The next `eights` x 8 texels of `walk` into `out`, `walk` stepped past them: the same texels, one by one, as
/// taking each coordinate's integer part (its floor) and clamping it.
void gatherWide(TexelSteps& walk, std::uint32_t* out, int eights);

/// Blends the first whole eights of `wide` source pixels (RGBA bytes) onto `to` as `blend` (none, blend or add)
/// with `look`; how many it blended.
int blendRunWide(SDL_BlendMode blend, const std::uint8_t* from, std::uint32_t* to, int wide, const LaneLook& look);

/// The same for an unmodulated blend as SDL's fast path rounds it (a target with red in the third byte).
int blendUnmodulatedRunWide(const std::uint8_t* from, std::uint32_t* to, int wide);

} // namespace engine::sdl
