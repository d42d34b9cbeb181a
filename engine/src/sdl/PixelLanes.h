#pragma once
// The software presenter's blends, several pixels at a time: written once over a vector of 32-bit pixels (`V`, four
// pixels in SSE2 or eight in AVX2, each compiled where its instructions may run) with the same integer arithmetic as
// one pixel at a time. Each lane of 16 bits holds one channel; the truncating divisions by 255 are done as
// ((x + 1) + ((x + 1) >> 8)) >> 8, which is the same for every x up to 255 x 255. No shared inline code leaves the
// file that includes this one (it is all in an unnamed namespace), so no build of it for one processor is picked up
// by another.
//
// Targets: red, green and blue in the low three bytes, either way round, alpha or a spare byte in the top one (the
// window surfaces one meets).

#include <SDL.h>

#include <cstdint>

namespace engine::sdl {

/// How a run of pixels is blended, for the lanes.
struct LaneLook {
    bool swap = false;                           // the target keeps red in the third byte (the picture in the first)
    bool alpha = false;                          // the target's top byte is alpha (else spare, written as 0)
    bool modulated = false;                      // a colour or alpha modulation other than none
    std::uint16_t mod[4] = {255, 255, 255, 255}; // per channel in the target's byte order, alpha last
};

namespace {

template <class V> struct Lanes {
    using R = typename V::Reg;

    static R div255(R x) {
        x = V::add16(x, V::set16(1));
        return V::srl16by8(V::add16(x, V::srl16by8(x)));
    }

    // Red and blue change places in each RGBA pixel.
    static R swapRedBlue(R p) {
        const R low = V::set32(0xff);
        return V::or_(V::and_(p, V::set32(static_cast<int>(0xff00ff00u))),
                      V::or_(V::and_(V::srl32by16(p), low), V::sll32by16(V::and_(p, low))));
    }

    // Half the pixels, widened to 16-bit lanes: modulate, premultiply, blend (or add).
    template <SDL_BlendMode Mode> static R blendHalf(R s, R d, const LaneLook& look, R mod) {
        const R full = V::set16(255);
        if (look.modulated) {
            s = div255(V::mul16(s, mod));
        }
        if (Mode == SDL_BLENDMODE_NONE) {
            return s;
        }
        const R a = V::alphaOfEach(s);
        const R colourLanes = V::pattern16(-1, -1, -1, 0);
        // The colour is premultiplied; the alpha lane keeps the source's alpha (blend) or adds nothing (add).
        const R alphaFactor = Mode == SDL_BLENDMODE_BLEND ? V::andnot(colourLanes, full) : V::zero();
        const R premultiplied = div255(V::mul16(s, V::or_(V::and_(a, colourLanes), alphaFactor)));
        if (Mode == SDL_BLENDMODE_BLEND) {
            return V::add16(premultiplied, div255(V::mul16(d, V::sub16(full, a))));
        }
        return V::min16(V::add16(premultiplied, d), full);
    }

    // A group of source pixels (RGBA bytes) onto the target's: clear ones (the most common picture pixels) and,
    // unmodulated, opaque ones (or any, not blended) are written without the arithmetic, which gives them the same
    // bytes.
    template <SDL_BlendMode Mode> static void blendInto(R source, std::uint32_t* to, const LaneLook& look, R mod) {
        const R alphas = V::srl32by24(source);
        const R spare = V::set32(look.alpha ? -1 : 0xffffff);
        if (Mode != SDL_BLENDMODE_NONE && V::all(V::cmpeq32(alphas, V::zero()))) {
            if (!look.alpha) {
                V::store(to, V::and_(V::load(to), spare));
            }
            return;
        }
        if (!look.modulated && (Mode == SDL_BLENDMODE_NONE ||
                                (Mode == SDL_BLENDMODE_BLEND && V::all(V::cmpeq32(alphas, V::set32(255)))))) {
            V::store(to, V::and_(look.swap ? swapRedBlue(source) : source, spare));
            return;
        }
        if (look.swap) {
            source = swapRedBlue(source);
        }
        const R target = V::load(to), zero = V::zero();
        const R lo = blendHalf<Mode>(V::unpacklo8(source, zero), V::unpacklo8(target, zero), look, mod);
        const R hi = blendHalf<Mode>(V::unpackhi8(source, zero), V::unpackhi8(target, zero), look, mod);
        R out = V::packus16(lo, hi);
        if (!look.alpha) {
            out = V::and_(out, spare);
        }
        V::store(to, out);
    }

    // The pixels of a run that fill whole groups; how many.
    template <SDL_BlendMode Mode>
    static int blendRun(const std::uint8_t* s, std::uint32_t* d, int wide, const LaneLook& given) {
        // A copy the stores cannot reach, and the modulation made once.
        const LaneLook look = given;
        const R mod = V::pattern16(look.mod[0], look.mod[1], look.mod[2], look.mod[3]);
        int n = 0;
        if (Mode == SDL_BLENDMODE_NONE && !look.modulated) {
            // A plain copy (a background): the channels put in the target's order.
            const R spare = V::set32(look.alpha ? -1 : 0xffffff);
            for (; n + V::kPixels <= wide; n += V::kPixels) {
                const R p = V::load(s + 4 * n);
                V::store(d + n, V::and_(look.swap ? swapRedBlue(p) : p, spare));
            }
            return n;
        }
        for (; n + V::kPixels <= wide; n += V::kPixels) {
            blendInto<Mode>(V::load(s + 4 * n), d + n, look, mod);
        }
        return n;
    }

    // An unmodulated blend onto a target with red in the third byte, as SDL's own fast path rounds it: a clear pixel
    // leaves the target (its top byte too) as it is, an opaque one replaces it (top byte 255), any other gives each
    // colour (d x (256 - a) + s x a) >> 8 and the top byte a + ((d x (255 - a)) >> 8), alpha or spare.
    static void blendUnmodulatedInto(R source, std::uint32_t* to) {
        const R zero = V::zero();
        const R alphas = V::srl32by24(source);
        if (V::all(V::cmpeq32(alphas, zero))) {
            return;
        }
        source = swapRedBlue(source);
        if (V::all(V::cmpeq32(alphas, V::set32(255)))) {
            V::store(to, source);
            return;
        }
        const R target = V::load(to);
        const R colourLanes = V::pattern16(-1, -1, -1, 0);
        const R topLane = V::pattern16(0, 0, 0, 1), topValue = V::pattern16(0, 0, 0, 256);
        const auto half = [&](R sp, R dp) {
            const R a = V::alphaOfEach(sp);
            // Colour: d x (256 - a) + s x a; the top byte: d x (255 - a) + 256 x a (a plus the rest, shifted alike).
            const R keep = V::sub16(V::sub16(V::set16(256), a), topLane);
            const R value = V::or_(V::and_(colourLanes, sp), topValue);
            const R mixed = V::srl16by8(V::add16(V::mul16(dp, keep), V::mul16(value, a)));
            const R clear = V::cmpeq16(a, zero), opaque = V::cmpeq16(a, V::set16(255));
            return V::or_(V::andnot(V::or_(clear, opaque), mixed), V::or_(V::and_(clear, dp), V::and_(opaque, sp)));
        };
        const R lo = half(V::unpacklo8(source, zero), V::unpacklo8(target, zero));
        const R hi = half(V::unpackhi8(source, zero), V::unpackhi8(target, zero));
        V::store(to, V::packus16(lo, hi));
    }

    static int blendUnmodulatedRun(const std::uint8_t* s, std::uint32_t* d, int wide) {
        int n = 0;
        for (; n + V::kPixels <= wide; n += V::kPixels) {
            blendUnmodulatedInto(V::load(s + 4 * n), d + n);
        }
        return n;
    }
};

} // namespace
} // namespace engine::sdl
