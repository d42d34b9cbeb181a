#include "sdl/SoftwareBlit.h"

#include <algorithm>
#include <cmath>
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

Layout layoutOf(const SDL_PixelFormat* f) {
    return Layout{shiftOf(f->Rmask), shiftOf(f->Gmask), shiftOf(f->Bmask), f->Amask ? shiftOf(f->Amask) : -1,
                  f->Rmask | f->Gmask | f->Bmask};
}

// SDL's blitter works channel by channel in this order: modulate, premultiply by the (modulated) alpha for blending,
// then blend with its divisions by 255 truncating. A target without alpha keeps no fourth byte: it is written as 0.
template <SDL_BlendMode Mode, bool TargetAlpha>
inline void blendPixel(const std::uint8_t* s, std::uint32_t* d, const Layout& at, const CopyLook& look, bool colourMod,
                       bool alphaMod) {
    std::uint32_t sr = s[0], sg = s[1], sb = s[2], sa = s[3];
    if (alphaMod) {
        sa = sa * look.a / 255;
    }
    if (Mode != SDL_BLENDMODE_NONE && sa == 0) {
        // Nothing added: the target keeps its colour (and, without alpha, loses only its spare byte).
        if (!TargetAlpha) {
            *d &= at.colour;
        }
        return;
    }
    if (colourMod) {
        sr = sr * look.r / 255;
        sg = sg * look.g / 255;
        sb = sb * look.b / 255;
    }
    std::uint32_t dr, dg, db, da = 0;
    if (Mode == SDL_BLENDMODE_NONE || (Mode == SDL_BLENDMODE_BLEND && sa == 255)) {
        // Blending an opaque pixel keeps nothing of what was below: the same as writing it.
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

template <SDL_BlendMode Mode, bool TargetAlpha>
void blendRows(const std::uint8_t* from, int fromPitch, std::uint8_t* to, int toPitch, int wide, int high,
               const Layout& at, const CopyLook& look) {
    const bool colourMod = (look.r & look.g & look.b) != 255;
    const bool alphaMod = look.a != 255;
    for (int row = 0; row < high; ++row) {
        const std::uint8_t* s = from + static_cast<std::ptrdiff_t>(row) * fromPitch;
        auto* d = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(row) * toPitch);
        for (int n = 0; n < wide; ++n, s += 4, ++d) {
            blendPixel<Mode, TargetAlpha>(s, d, at, look, colourMod, alphaMod);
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

bool canBlendInto(const SDL_PixelFormat* format, SDL_BlendMode blend) {
    if (!format || format->BytesPerPixel != 4 || format->palette) {
        return false;
    }
    if (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) {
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

bool canBlendCopy(const SDL_PixelFormat* format, const CopyLook& look) {
    return (look.r & look.g & look.b & look.a) != 255 && canBlendInto(format, look.blend);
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
    const Layout at = layoutOf(f);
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

namespace {

// The first and last texel a side's coordinates [lo, hi] cover, a coordinate within a thousandth of a texel
// boundary taken as on it (corners are stored in floats).
void texelSpan(double lo, double hi, int size, int& first, int& last) {
    first = std::clamp(static_cast<int>(std::floor(lo + 1e-3)), 0, size - 1);
    last = std::clamp(static_cast<int>(std::ceil(hi - 1e-3)) - 1, first, size - 1);
}

struct AffineMap {
    double x0, y0;     // corner 0, target pixels
    double sdx, sdy;   // how s (corner 0 to 1) changes a pixel right and a pixel down
    double tdx, tdy;   // the same for t (corner 0 to 3)
    double u0, u1, u3; // texel x at corner 0, and its change along s and along t
    double v0, v1, v3; // the same for texel y
    int uFirst, uLast, vFirst, vLast;
};

template <SDL_BlendMode Mode, bool TargetAlpha>
void blendAffine(const PicturePixels& picture, const AffineMap& m, SDL_Surface* target, int xFrom, int xTo, int yFrom,
                 int yTo, const Layout& at, const CopyLook& look) {
    const bool colourMod = (look.r & look.g & look.b) != 255;
    const bool alphaMod = look.a != 255;
    for (int py = yFrom; py < yTo; ++py) {
        const double cy = py + 0.5 - m.y0;
        const double sRow = (0.5 - m.x0) * m.sdx + cy * m.sdy, tRow = (0.5 - m.x0) * m.tdx + cy * m.tdy;
        // Where 0 <= s < 1 and 0 <= t < 1 along the row, widened by a pixel: each pixel is tested exactly below.
        double lo = xFrom, hi = xTo;
        const auto narrow = [&](double at0, double step) {
            if (step == 0) {
                if (at0 < 0 || at0 >= 1) {
                    hi = lo - 1;
                }
                return;
            }
            const double a = -at0 / step, b = (1 - at0) / step;
            lo = std::max(lo, std::min(a, b) - 1);
            hi = std::min(hi, std::max(a, b) + 1);
        };
        narrow(sRow, m.sdx);
        narrow(tRow, m.tdx);
        if (hi < lo) {
            continue;
        }
        const int x0 = std::max(xFrom, static_cast<int>(std::floor(lo))), x1 = std::min(xTo, static_cast<int>(hi) + 1);
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                     static_cast<std::ptrdiff_t>(py) * target->pitch);
        // The texel coordinates are linear along the row too.
        const double uRow = m.u0 + sRow * m.u1 + tRow * m.u3, vRow = m.v0 + sRow * m.v1 + tRow * m.v3;
        const double udx = m.sdx * m.u1 + m.tdx * m.u3, vdx = m.sdx * m.v1 + m.tdx * m.v3;
        for (int px = x0; px < x1; ++px) {
            const double s = sRow + px * m.sdx, t = tRow + px * m.tdx;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) {
                continue;
            }
            // Truncation is the floor here: whatever lies below the first texel is clamped to it.
            const int u = std::clamp(static_cast<int>(uRow + px * udx), m.uFirst, m.uLast);
            const int v = std::clamp(static_cast<int>(vRow + px * vdx), m.vFirst, m.vLast);
            blendPixel<Mode, TargetAlpha>(picture.pixels + static_cast<std::ptrdiff_t>(v) * picture.pitch + 4 * u,
                                          row + px, at, look, colourMod, alphaMod);
        }
    }
}

template <SDL_BlendMode Mode>
void blendAffineFor(bool targetAlpha, const PicturePixels& picture, const AffineMap& m, SDL_Surface* target, int xFrom,
                    int xTo, int yFrom, int yTo, const Layout& at, const CopyLook& look) {
    if (targetAlpha) {
        blendAffine<Mode, true>(picture, m, target, xFrom, xTo, yFrom, yTo, at, look);
    } else {
        blendAffine<Mode, false>(picture, m, target, xFrom, xTo, yFrom, yTo, at, look);
    }
}

} // namespace

bool blendAffineQuad(const PicturePixels& picture, const PixelCorner q[4], SDL_Surface* target, int originX,
                     int originY, const SDL_Rect& clip, const CopyLook& look) {
    if (!target || !picture.pixels || picture.wide <= 0 || picture.high <= 0 ||
        !canBlendInto(target->format, look.blend)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(q[i].x) || !std::isfinite(q[i].y) || !std::isfinite(q[i].u) || !std::isfinite(q[i].v)) {
            return false;
        }
    }
    const double tw = picture.wide, th = picture.high;
    const double e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y, e2x = q[3].x - q[0].x, e2y = q[3].y - q[0].y;
    const double size = std::fabs(e1x) + std::fabs(e1y) + std::fabs(e2x) + std::fabs(e2y);
    // A parallelogram in the target and in the texture: one affine map covers it.
    if (std::fabs(q[2].x - q[0].x - e1x - e2x) + std::fabs(q[2].y - q[0].y - e1y - e2y) > 1e-4 * size + 1e-3) {
        return false;
    }
    AffineMap m;
    m.u0 = q[0].u * tw, m.u1 = (static_cast<double>(q[1].u) - q[0].u) * tw;
    m.u3 = (static_cast<double>(q[3].u) - q[0].u) * tw;
    m.v0 = q[0].v * th, m.v1 = (static_cast<double>(q[1].v) - q[0].v) * th;
    m.v3 = (static_cast<double>(q[3].v) - q[0].v) * th;
    if (std::fabs(q[2].u * tw - m.u0 - m.u1 - m.u3) + std::fabs(q[2].v * th - m.v0 - m.v1 - m.v3) > 1e-3) {
        return false;
    }
    const double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-9)) {
        return true; // no area: nothing shows
    }
    m.x0 = q[0].x + originX;
    m.y0 = q[0].y + originY;
    m.sdx = e2y / det, m.sdy = -e2x / det;
    m.tdx = -e1y / det, m.tdy = e1x / det;
    const double us[4] = {q[0].u * tw, q[1].u * tw, q[2].u * tw, q[3].u * tw};
    const double vs[4] = {q[0].v * th, q[1].v * th, q[2].v * th, q[3].v * th};
    texelSpan(*std::min_element(us, us + 4), *std::max_element(us, us + 4), picture.wide, m.uFirst, m.uLast);
    texelSpan(*std::min_element(vs, vs + 4), *std::max_element(vs, vs + 4), picture.high, m.vFirst, m.vLast);

    double minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min<double>(minX, q[i].x), maxX = std::max<double>(maxX, q[i].x);
        minY = std::min<double>(minY, q[i].y), maxY = std::max<double>(maxY, q[i].y);
    }
    const int cx0 = std::max(clip.x, 0), cy0 = std::max(clip.y, 0);
    const int cx1 = std::min(clip.x + clip.w, target->w), cy1 = std::min(clip.y + clip.h, target->h);
    const int xFrom = static_cast<int>(std::clamp(std::floor(minX + originX), double(cx0), double(cx1)));
    const int xTo = static_cast<int>(std::clamp(std::ceil(maxX + originX) + 1, double(cx0), double(cx1)));
    const int yFrom = static_cast<int>(std::clamp(std::floor(minY + originY), double(cy0), double(cy1)));
    const int yTo = static_cast<int>(std::clamp(std::ceil(maxY + originY) + 1, double(cy0), double(cy1)));
    if (xTo <= xFrom || yTo <= yFrom) {
        return true;
    }
    const bool locked = SDL_MUSTLOCK(target);
    if (locked && SDL_LockSurface(target) != 0) {
        return false;
    }
    const Layout at = layoutOf(target->format);
    const bool alpha = target->format->Amask != 0;
    switch (look.blend) {
    case SDL_BLENDMODE_NONE:
        blendAffineFor<SDL_BLENDMODE_NONE>(alpha, picture, m, target, xFrom, xTo, yFrom, yTo, at, look);
        break;
    case SDL_BLENDMODE_ADD:
        blendAffineFor<SDL_BLENDMODE_ADD>(alpha, picture, m, target, xFrom, xTo, yFrom, yTo, at, look);
        break;
    default:
        blendAffineFor<SDL_BLENDMODE_BLEND>(alpha, picture, m, target, xFrom, xTo, yFrom, yTo, at, look);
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
