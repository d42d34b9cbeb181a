#pragma once
// Keeps quads within what SDL's software triangle rasteriser can draw correctly.
//
// That rasteriser works in half-pixel fixed point and multiplies a corner's texel coordinate by twice the
// triangle's area (in those units) in a 32-bit int. A full-screen frame far enough into its sheet overflows
// it: the picture shears past some column and texels are read from outside the texture. A quad whose
// product is too large is drawn as a grid of smaller quads with shared corners, so no seams appear.

#include <cstdint>
#include <vector>

namespace engine {
namespace sdl {

/// A corner as the rasteriser receives it: output pixels (top-left origin), texture coordinates (0..1 across
/// the texture), colour.
struct PixelCorner {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};

enum class QuadFit {
    Keep,     ///< Draw the quad as it is.
    Split,    ///< Draw the pieces appended instead (none when the quad lies outside the output).
    Unusable, ///< Draw nothing: a corner is not a finite number, or the quad would need too many pieces.
};

/// The (4 x twice a triangle's area in square pixels) x (largest texel coordinate + 1) that a piece is cut
/// for: an eighth of the rasteriser's int range. Cuts moved onto texel boundaries may make a piece up to four
/// times that, which still leaves half the range for the rasteriser's rounding of corners to half pixels.
constexpr double kSoftwareRasterLimit = 268435456.0;

/// Pieces of one quad never exceed this many; a quad that would need more is unusable.
constexpr long long kMaxPiecesPerQuad = 65536;

/// Decides how `quad` (corners in drawing order, drawn as triangles 0-1-2 and 0-2-3) of a `textureWide` x
/// `textureHigh` texture (0 x 0 for none) is drawn into a `outputWide` x `outputHigh` target. For Split,
/// appends the pieces' corners to `corners` and their triangles (two per piece, as indices into `corners`)
/// to `indices`. Quads that are not parallelograms are kept: only affine images of rectangles are split.
QuadFit fitQuadForSoftwareRaster(const PixelCorner quad[4], int textureWide, int textureHigh, int outputWide,
                                 int outputHigh, std::vector<PixelCorner>& corners, std::vector<int>& indices);

} // namespace sdl
} // namespace engine
