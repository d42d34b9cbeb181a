#include "sdl/SoftwareBlit.h"

#include <algorithm>
#include <cstddef>

namespace engine::sdl {
namespace {

bool isByteChannel(std::uint32_t mask) {
    return mask == 0xffu || mask == 0xff00u || mask == 0xff0000u || mask == 0xff000000u;
}

int shiftOf(std::uint32_t mask) {
    int shift = 0;
    while (mask && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

struct Layout {
    int r, g, b, a;       // shifts; a < 0 when the target has no alpha channel
    std::uint32_t colour; // the colour channels' bits
};

// SDL's blitter works channel by channel in this order: modulate, premultiply by the (modulated) alpha for blending,
// then blend with its divisions by 255 truncating. A target without alpha keeps no fourth byte: it is written as 0.
template <SDL_BlendMode Mode, bool TargetAlpha>
void blendRows(const std::uint8_t* from, int fromPitch, std::uint8_t* to, int toPitch, int wide, int high,
               const Layout& at, const CopyLook& look) {
    const std::uint32_t mr = look.r, mg = look.g, mb = look.b, ma = look.a;
    const bool colourMod = (look.r & look.g & look.b) != 255;
    const bool alphaMod = look.a != 255;
    for (int row = 0; row < high; ++row) {
        const std::uint8_t* s = from + static_cast<std::ptrdiff_t>(row) * fromPitch;
        auto* d = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(row) * toPitch);
        for (int n = 0; n < wide; ++n, s += 4, ++d) {
            std::uint32_t sr = s[0], sg = s[1], sb = s[2], sa = s[3];
            if (alphaMod) {
                sa = sa * ma / 255;
            }
            if (Mode != SDL_BLENDMODE_NONE && sa == 0) {
                // Nothing added: the target keeps its colour (and, without alpha, loses only its spare byte).
                if (!TargetAlpha) {
                    *d &= at.colour;
                }
                continue;
            }
            if (colourMod) {
                sr = sr * mr / 255;
                sg = sg * mg / 255;
                sb = sb * mb / 255;
            }
            std::uint32_t dr, dg, db, da = 0;
            if (Mode == SDL_BLENDMODE_NONE) {
                dr = sr, dg = sg, db = sb, da = sa;
            } else {
                if (sa < 255) {
                    sr = sr * sa / 255;
                    sg = sg * sa / 255;
                    sb = sb * sa / 255;
                }
                const std::uint32_t pixel = *d;
                dr = (pixel >> at.r) & 0xffu;
                dg = (pixel >> at.g) & 0xffu;
                db = (pixel >> at.b) & 0xffu;
                if (TargetAlpha) {
                    da = (pixel >> at.a) & 0xffu;
                }
                if (Mode == SDL_BLENDMODE_BLEND) {
                    const std::uint32_t keep = 255 - sa;
                    dr = sr + keep * dr / 255;
                    dg = sg + keep * dg / 255;
                    db = sb + keep * db / 255;
                    if (TargetAlpha) {
                        da = sa + keep * da / 255;
                    }
                } else {
                    dr = std::min<std::uint32_t>(255, sr + dr);
                    dg = std::min<std::uint32_t>(255, sg + dg);
                    db = std::min<std::uint32_t>(255, sb + db);
                }
            }
            std::uint32_t out = (dr << at.r) | (dg << at.g) | (db << at.b);
            if (TargetAlpha) {
                out |= da << at.a;
            }
            *d = out;
        }
    }
}

template <SDL_BlendMode Mode>
void blendRowsFor(bool targetAlpha, const std::uint8_t* from, int fromPitch, std::uint8_t* to, int toPitch, int wide,
                  int high, const Layout& at, const CopyLook& look) {
    if (targetAlpha) {
        blendRows<Mode, true>(from, fromPitch, to, toPitch, wide, high, at, look);
    } else {
        blendRows<Mode, false>(from, fromPitch, to, toPitch, wide, high, at, look);
    }
}

} // namespace

bool canBlendCopy(const SDL_PixelFormat* format, const CopyLook& look) {
    if (!format || format->BytesPerPixel != 4 || format->palette) {
        return false;
    }
    const bool modulated = (look.r & look.g & look.b & look.a) != 255;
    if (!modulated ||
        (look.blend != SDL_BLENDMODE_NONE && look.blend != SDL_BLENDMODE_BLEND && look.blend != SDL_BLENDMODE_ADD)) {
        return false;
    }
    const std::uint32_t masks[3] = {format->Rmask, format->Gmask, format->Bmask};
    for (std::uint32_t mask : masks) {
        if (!isByteChannel(mask)) {
            return false;
        }
    }
    if (format->Amask != 0 && !isByteChannel(format->Amask)) {
        return false;
    }
    const std::uint32_t all = format->Rmask | format->Gmask | format->Bmask | format->Amask;
    const int channels = format->Amask ? 4 : 3;
    int bits = 0;
    for (std::uint32_t m = all; m; m &= m - 1) {
        ++bits;
    }
    return bits == 8 * channels;
}

bool blendCopy(const PicturePixels& picture, const SDL_Rect& from, SDL_Surface* target, int x, int y,
               const SDL_Rect& clip, const CopyLook& look) {
    if (!target || !picture.pixels || !canBlendCopy(target->format, look)) {
        return false;
    }
    if (from.x < 0 || from.y < 0 || from.w < 0 || from.h < 0 || from.x + from.w > picture.wide ||
        from.y + from.h > picture.high) {
        return false;
    }
    // The target's clip rectangle, as SDL keeps it: within the surface.
    const int cx0 = std::max(clip.x, 0), cy0 = std::max(clip.y, 0);
    const int cx1 = std::min(clip.x + clip.w, target->w), cy1 = std::min(clip.y + clip.h, target->h);
    int sx = from.x, sy = from.y;
    int dx0 = x, dy0 = y, dx1 = x + from.w, dy1 = y + from.h;
    if (dx0 < cx0) {
        sx += cx0 - dx0;
        dx0 = cx0;
    }
    if (dy0 < cy0) {
        sy += cy0 - dy0;
        dy0 = cy0;
    }
    dx1 = std::min(dx1, cx1);
    dy1 = std::min(dy1, cy1);
    if (dx1 <= dx0 || dy1 <= dy0) {
        return true;
    }
    const SDL_PixelFormat* f = target->format;
    const Layout at{shiftOf(f->Rmask), shiftOf(f->Gmask), shiftOf(f->Bmask), f->Amask ? shiftOf(f->Amask) : -1,
                    f->Rmask | f->Gmask | f->Bmask};
    const bool locked = SDL_MUSTLOCK(target);
    if (locked && SDL_LockSurface(target) != 0) {
        return false;
    }
    const std::uint8_t* src = picture.pixels + static_cast<std::ptrdiff_t>(sy) * picture.pitch + 4 * sx;
    auto* dst = static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(dy0) * target->pitch + 4 * dx0;
    const int wide = dx1 - dx0, high = dy1 - dy0;
    const bool alpha = f->Amask != 0;
    switch (look.blend) {
    case SDL_BLENDMODE_NONE:
        blendRowsFor<SDL_BLENDMODE_NONE>(alpha, src, picture.pitch, dst, target->pitch, wide, high, at, look);
        break;
    case SDL_BLENDMODE_ADD:
        blendRowsFor<SDL_BLENDMODE_ADD>(alpha, src, picture.pitch, dst, target->pitch, wide, high, at, look);
        break;
    default:
        blendRowsFor<SDL_BLENDMODE_BLEND>(alpha, src, picture.pitch, dst, target->pitch, wide, high, at, look);
        break;
    }
    if (locked) {
        SDL_UnlockSurface(target);
    }
    return true;
}

bool softwareDrawArea(SDL_Renderer* renderer, int& originX, int& originY, SDL_Rect& clip) {
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (scaleX != 1.f || scaleY != 1.f) {
        return false;
    }
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    originX = viewport.x;
    originY = viewport.y;
    clip = viewport;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect inner;
        SDL_RenderGetClipRect(renderer, &inner);
        inner.x += viewport.x;
        inner.y += viewport.y;
        if (!SDL_IntersectRect(&viewport, &inner, &clip)) {
            clip = SDL_Rect{0, 0, 0, 0};
        }
    }
    return true;
}

} // namespace engine::sdl
