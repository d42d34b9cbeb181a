#pragma once
// What a quad touches, in the output and in its texture: whether it is worth drawing at all, whether its texels
// fall one to one on pixels, and which texels its samples can read. The renderer draws by it at the lowest cost
// that shows the same picture.

#include "sdl/SoftwareQuads.h"

namespace engine::sdl {

struct QuadCover {
    /// Whether it can reach any pixel of the output; a quad wholly outside it, or without area, is not drawn.
    bool reachesOutput = true;
    /// Whether its texels fall one to one on whole pixels (axis-aligned, unscaled, mirrored or turned by right
    /// angles, texel edges on pixel edges): every pixel centre then lands on a texel centre, so nearest sampling
    /// shows exactly what smooth sampling does, at a lower cost.
    bool texelExact = false;
    /// The texels its samples can read, [x0, x1) x [y0, y1), top-left origin, clamped to the texture (a read past
    /// the texture's edge repeats its edge); empty without a texture.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// The cover of `quad` (corners in drawing order, output pixels; texture coordinates 0..1 across a `textureWide`
/// x `textureHigh` texture, 0 x 0 for none) in a `outputWide` x `outputHigh` target. Corners that are not all
/// finite numbers are said to reach the output, so that whoever draws decides what to do with them.
QuadCover coverOfQuad(const PixelCorner quad[4], int textureWide, int textureHigh, int outputWide, int outputHigh);

} // namespace engine::sdl
