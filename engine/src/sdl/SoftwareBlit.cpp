#include "sdl/SoftwareBlit.h"

#include "sdl/WidePixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Four pixels in a register.
struct Sse2 {
    using Reg = __m128i;
    static constexpr int kPixels = 4;
    static Reg zero() { return _mm_setzero_si128(); }
    static Reg set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Reg set32(int v) { return _mm_set1_epi32(v); }
    static Reg pattern16(int a, int b, int c, int d) {
        const short s0 = static_cast<short>(a), s1 = static_cast<short>(b), s2 = static_cast<short>(c),
                    s3 = static_cast<short>(d);
        return _mm_setr_epi16(s0, s1, s2, s3, s0, s1, s2, s3);
    }
    static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
    static Reg mul16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
    static Reg min16(Reg a, Reg b) { return _mm_min_epi16(a, b); }
    static Reg srl16by8(Reg a) { return _mm_srli_epi16(a, 8); }
    static Reg srl32by16(Reg a) { return _mm_srli_epi32(a, 16); }
    static Reg srl32by24(Reg a) { return _mm_srli_epi32(a, 24); }
    static Reg sll32by16(Reg a) { return _mm_slli_epi32(a, 16); }
    static Reg and_(Reg a, Reg b) { return _mm_and_si128(a, b); }
    static Reg or_(Reg a, Reg b) { return _mm_or_si128(a, b); }
    static Reg andnot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }
    static Reg cmpeq16(Reg a, Reg b) { return _mm_cmpeq_epi16(a, b); }
    static Reg cmpeq32(Reg a, Reg b) { return _mm_cmpeq_epi32(a, b); }
    static bool all(Reg mask) { return _mm_movemask_epi8(mask) == 0xffff; }
    static Reg unpacklo8(Reg a, Reg b) { return _mm_unpacklo_epi8(a, b); }
    static Reg unpackhi8(Reg a, Reg b) { return _mm_unpackhi_epi8(a, b); }
    static Reg packus16(Reg a, Reg b) { return _mm_packus_epi16(a, b); }
    static Reg alphaOfEach(Reg s) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static Reg load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void store(void* p, Reg v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
};
#endif

// Red, green and blue in the low three bytes, red in the third (`redThird`) or the first, alpha or a spare byte on top.
bool redThird(const Layout& at) {
    return at.r == 16 && at.g == 8 && at.b == 0 && (at.a < 0 || at.a == 24);
}

bool redFirst(const Layout& at) {
    return at.r == 0 && at.g == 8 && at.b == 16 && (at.a < 0 || at.a == 24);
}

// The lanes' view of a blend onto the targets they write; false for any other target.
bool lanesFor(const Layout& at, const CopyLook& look, LaneLook& lanes) {
    const bool swap = redThird(at);
    if (!swap && !redFirst(at)) {
        return false;
    }
    lanes.swap = swap;
    lanes.alpha = at.a == 24;
    lanes.mod[0] = swap ? look.b : look.r;
    lanes.mod[1] = look.g;
    lanes.mod[2] = swap ? look.r : look.b;
    lanes.mod[3] = look.a;
    lanes.modulated = (look.r & look.g & look.b & look.a) != 255;
    return true;
}

// One row of `wide` source pixels (RGBA bytes) onto the target's: eight at a time where the processor can, then four,
// then one by one.
template <SDL_BlendMode Mode, bool TargetAlpha>
void blendRow(const std::uint8_t* s, std::uint32_t* d, int wide, const Layout& at, const CopyLook& look, bool colourMod,
              bool alphaMod, bool inLanes, const LaneLook& lanes) {
    int n = 0;
    if (inLanes) {
        if (hasWidePixels()) {
            n = blendRunWide(Mode, s, d, wide, lanes);
        }
#if defined(__SSE2__)
        n += Lanes<Sse2>::blendRun<Mode>(s + 4 * n, d + n, wide - n, lanes);
#endif
    }
    for (; n < wide; ++n) {
        blendPixel<Mode, TargetAlpha>(s + 4 * n, d + n, at, look, colourMod, alphaMod);
    }
}

template <SDL_BlendMode Mode, bool TargetAlpha>
void blendRows(const std::uint8_t* from, int fromPitch, std::uint8_t* to, int toPitch, int wide, int high,
               const Layout& at, const CopyLook& look) {
    const bool colourMod = (look.r & look.g & look.b) != 255;
    const bool alphaMod = look.a != 255;
    LaneLook lanes;
    const bool inLanes = lanesFor(at, look, lanes);
    for (int row = 0; row < high; ++row) {
        blendRow<Mode, TargetAlpha>(from + static_cast<std::ptrdiff_t>(row) * fromPitch,
                                    reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(row) * toPitch),
                                    wide, at, look, colourMod, alphaMod, inLanes, lanes);
    }
}

// An unmodulated blend onto a target with red in the third byte: SDL's own fast path, whose rounding differs from
// its modulated one: a clear pixel leaves the target (its top byte too) as it is, an opaque one replaces it (top
// byte 255), any other gives each colour (d x (256 - a) + s x a) >> 8 and the top byte a + ((d x (255 - a)) >> 8),
// whether that byte is alpha or spare.
bool blendsUnmodulatedLikeSdl(const Layout& at, const CopyLook& look) {
    return look.blend == SDL_BLENDMODE_BLEND && (look.r & look.g & look.b & look.a) == 255 && redThird(at);
}

inline void blendUnmodulatedPixel(const std::uint8_t* s, std::uint32_t* d) {
    const std::uint32_t a = s[3];
    if (a == 0) {
        return;
    }
    const std::uint32_t source =
        0xff000000u | static_cast<std::uint32_t>(s[0]) << 16 | static_cast<std::uint32_t>(s[1]) << 8 | s[2];
    if (a == 255) {
        *d = source;
        return;
    }
    const std::uint32_t pixel = *d;
    std::uint32_t out = (a + (((pixel >> 24) * (255 - a)) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t dc = (pixel >> shift) & 0xffu, sc = (source >> shift) & 0xffu;
        out |= ((dc * (256 - a) + sc * a) >> 8) << shift;
    }
    *d = out;
}

void blendRowsUnmodulated(const std::uint8_t* from, int fromPitch, std::uint8_t* to, int toPitch, int wide, int high) {
    for (int row = 0; row < high; ++row) {
        const std::uint8_t* s = from + static_cast<std::ptrdiff_t>(row) * fromPitch;
        auto* d = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(row) * toPitch);
        int n = hasWidePixels() ? blendUnmodulatedRunWide(s, d, wide) : 0;
#if defined(__SSE2__)
        n += Lanes<Sse2>::blendUnmodulatedRun(s + 4 * n, d + n, wide - n);
#endif
        for (; n < wide; ++n) {
            blendUnmodulatedPixel(s + 4 * n, d + n);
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

// Here, not beside the wide code: nothing built for AVX2 runs before this says the processor has it.
bool hasWidePixels() {
#if defined(LUMO_WIDE_PIXELS)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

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
    return canBlendInto(format, look.blend) &&
           ((look.r & look.g & look.b & look.a) != 255 || look.blend == SDL_BLENDMODE_NONE ||
            blendsUnmodulatedLikeSdl(layoutOf(format), look));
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
        if (blendsUnmodulatedLikeSdl(at, look)) {
            blendRowsUnmodulated(src, picture.pitch, dst, target->pitch, wide, high);
            break;
        }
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

// The texels along a row of pixels, the map's coordinates in 32.32 fixed point, stepped exactly (each pixel's
// coordinate is the same whichever pixel the row starts at). Floor, not truncation, below zero: either is clamped to
// the first texel. Eight at a time where the processor gathers them, else one by one, the same texels either way.
void fillTexels(TexelSteps& walk, std::uint32_t* out, int n) {
    int done = 0;
    // The wide gather reaches a texel by a 32-bit offset.
    const bool near = static_cast<long long>(walk.pitch) * (walk.vLast + 1) < 0x7fffffffLL;
    if (n >= 8 && near && hasWidePixels()) {
        gatherWide(walk, out, n / 8);
        done = n / 8 * 8;
    }
    for (; done < n; ++done) {
        const int u = std::clamp(static_cast<int>(walk.uf >> 32), walk.uFirst, walk.uLast);
        const int v = std::clamp(static_cast<int>(walk.vf >> 32), walk.vFirst, walk.vLast);
        walk.uf += walk.du, walk.vf += walk.dv;
        std::memcpy(&out[done], walk.pixels + v * walk.pitch + 4 * u, 4);
    }
}

template <SDL_BlendMode Mode, bool TargetAlpha>
void blendAffine(const PicturePixels& picture, const AffineMap& m, SDL_Surface* target, int xFrom, int xTo, int yFrom,
                 int yTo, const Layout& at, const CopyLook& look) {
    const bool colourMod = (look.r & look.g & look.b) != 255;
    const bool alphaMod = look.a != 255;
    LaneLook lanes;
    const bool inLanes = lanesFor(at, look, lanes);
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
        int x0 = std::max(xFrom, static_cast<int>(std::floor(lo))), x1 = std::min(xTo, static_cast<int>(hi) + 1);
        // Inside is an interval along the row: only its ends are tested.
        const auto inside = [&](int px) {
            const double s = sRow + px * m.sdx, t = tRow + px * m.tdx;
            return s >= 0 && s < 1 && t >= 0 && t < 1;
        };
        while (x0 < x1 && !inside(x0)) {
            ++x0;
        }
        while (x1 > x0 && !inside(x1 - 1)) {
            --x1;
        }
        if (x1 <= x0) {
            continue;
        }
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                     static_cast<std::ptrdiff_t>(py) * target->pitch);
        // The texel coordinates are linear along the row too.
        const double uRow = m.u0 + sRow * m.u1 + tRow * m.u3, vRow = m.v0 + sRow * m.v1 + tRow * m.v3;
        const double udx = m.sdx * m.u1 + m.tdx * m.u3, vdx = m.sdx * m.v1 + m.tdx * m.v3;
        const auto texelAt = [&](int u, int v) {
            return picture.pixels + static_cast<std::ptrdiff_t>(std::clamp(v, m.vFirst, m.vLast)) * picture.pitch +
                   4 * std::clamp(u, m.uFirst, m.uLast);
        };
        int px = x0;
        // In fixed point (within a millionth of a texel of the map) where the numbers allow; else in doubles.
        constexpr double kOne = 4294967296.0;
        if (std::fabs(uRow) < 1e8 && std::fabs(vRow) < 1e8 && std::fabs(udx) < 1e5 && std::fabs(vdx) < 1e5) {
            const std::int64_t du = std::llround(udx * kOne), dv = std::llround(vdx * kOne);
            std::int64_t uf = std::llround(uRow * kOne) + du * x0, vf = std::llround(vRow * kOne) + dv * x0;
            TexelSteps walk{picture.pixels, picture.pitch, m.uFirst, m.uLast, m.vFirst, m.vLast, uf, vf, du, dv};
            constexpr int kChunk = 64;
            std::uint32_t texels[kChunk];
            for (; px < x1; px += kChunk) {
                const int n = std::min(kChunk, x1 - px);
                fillTexels(walk, texels, n);
                blendRow<Mode, TargetAlpha>(reinterpret_cast<const std::uint8_t*>(texels), row + px, n, at, look,
                                            colourMod, alphaMod, inLanes, lanes);
            }
            continue;
        }
        for (; px < x1; ++px) {
            // Truncation is the floor here: whatever lies below the first texel is clamped to it.
            const std::uint8_t* t = texelAt(static_cast<int>(uRow + px * udx), static_cast<int>(vRow + px * vdx));
            blendPixel<Mode, TargetAlpha>(t, row + px, at, look, colourMod, alphaMod);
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
