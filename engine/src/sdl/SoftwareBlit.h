#pragma once
// The software presenter's own copy of a picture's rectangle onto a surface, modulated and blended.
//
// SDL's blitter takes a generic per-pixel path for a picture with its own alpha once a colour or alpha
// modulation is set; this one writes the same bytes, with the same integer arithmetic, at a fraction of the
// cost, several pixels at a time where it can. It handles 32-bit targets with 8-bit channels (the window surfaces
// one meets); for any other the caller draws through SDL. Unmodulated copies are SDL's own fast paths, with other
// rounding: without blending the picture's colours (and alpha) are written as SDL writes them, the spare byte of a
// target without alpha as 0 where SDL leaves it; blended onto a target with red in the third byte, with SDL's fast
// path's rounding; added, or blended onto any other target, they are left to SDL.

#include "sdl/SoftwareQuads.h"

#include <SDL.h>

#include <cstdint>

namespace engine::sdl {

/// How a copy is drawn: the modulation its texture carries and its blend mode.
struct CopyLook {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

/// An RGBA32 picture in memory (bytes R, G, B, A per pixel), not owned.
struct PicturePixels {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0;
    int wide = 0, high = 0;
};

/// Whether this blend (none, blend or add) can be written into a surface of `format`.
bool canBlendInto(const SDL_PixelFormat* format, SDL_BlendMode blend);

/// Whether `blendCopy` draws `look` (blend none, blend or add; unmodulated, as said above) into a surface of `format`.
bool canBlendCopy(const SDL_PixelFormat* format, const CopyLook& look);

/// Copies the `from` rectangle of `picture` (it must lie inside the picture) to (`x`, `y`) of `target`, clipped to
/// `clip` (target pixels) and to the target, as SDL_BlitSurface does with `look` set on the picture's surface:
/// byte for byte the same result. False, with nothing drawn, where `canBlendCopy` says no.
bool blendCopy(const PicturePixels& picture, const SDL_Rect& from, SDL_Surface* target, int x, int y,
               const SDL_Rect& clip, const CopyLook& look);

/// Draws `quad` (corners in drawing order, pixels from (`originX`, `originY`); texture coordinates 0..1 across
/// `picture`), a parallelogram in the target and in the picture, in `look`'s colour and blend: every target pixel
/// whose centre lies in it (within `clip` and the target) shows the nearest texel of the affine map from the quad to
/// the picture, never one outside the texels its corners span, blended as `blendCopy` blends. Like SDL's software
/// triangles within rounding, at a fraction of their cost. False, with nothing drawn, for another shape or a
/// target `canBlendInto` refuses.
bool blendAffineQuad(const PicturePixels& picture, const PixelCorner quad[4], SDL_Surface* target, int originX,
                     int originY, const SDL_Rect& clip, const CopyLook& look);

/// Where SDL's software `renderer` draws now: the origin of its viewport and the rectangle it clips to (its viewport
/// within its clip rectangle), in target pixels. False when its drawing is scaled, which `blendCopy` does not do.
bool softwareDrawArea(SDL_Renderer* renderer, int& originX, int& originY, SDL_Rect& clip);

} // namespace engine::sdl
