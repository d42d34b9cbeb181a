/*
 * Fetches texels and blends pixels eight at a time with AVX2. The Avx2 struct gives the Lanes
 * template its register type and operations, and the two blend functions only pick which Lanes
 * routine runs; gatherWide uses the intrinsics directly and carries its position from call to call
 * in the walk it is given. When LUMO_WIDE_PIXELS is not defined, the same functions are stubs: the
 * gather writes nothing and the blends report zero pixels done.
 */
#include "sdl/WidePixels.h"

#if defined(LUMO_WIDE_PIXELS)
#include <immintrin.h>
#endif

namespace engine::sdl {

#if defined(LUMO_WIDE_PIXELS)

namespace {

// Eight pixels in a register; 16-bit lanes repeat their pattern in each half, as the shuffles and unpacks work.
struct Avx2 {
    using Reg = __m256i;
    static constexpr int kPixels = 8;
    static Reg zero() { return _mm256_setzero_si256(); }
    static Reg set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static Reg set32(int v) { return _mm256_set1_epi32(v); }
    static Reg pattern16(int a, int b, int c, int d) {
        const short s0 = static_cast<short>(a), s1 = static_cast<short>(b), s2 = static_cast<short>(c),
                    s3 = static_cast<short>(d);
        return _mm256_setr_epi16(s0, s1, s2, s3, s0, s1, s2, s3, s0, s1, s2, s3, s0, s1, s2, s3);
    }
    static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
    // Keeps the low 16 bits of each product: 255 * 255 = 65025 still fits, but only read as
    // unsigned, which is why the right shifts here are logical ones.
    static Reg mul16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    static Reg min16(Reg a, Reg b) { return _mm256_min_epi16(a, b); }
    static Reg srl16by8(Reg a) { return _mm256_srli_epi16(a, 8); }
    static Reg srl32by16(Reg a) { return _mm256_srli_epi32(a, 16); }
    static Reg srl32by24(Reg a) { return _mm256_srli_epi32(a, 24); }
    static Reg sll32by16(Reg a) { return _mm256_slli_epi32(a, 16); }
    static Reg and_(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    static Reg or_(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    static Reg andnot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
    static Reg cmpeq16(Reg a, Reg b) { return _mm256_cmpeq_epi16(a, b); }
    static Reg cmpeq32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }
    static bool all(Reg mask) { return _mm256_movemask_epi8(mask) == -1; }
    static Reg unpacklo8(Reg a, Reg b) { return _mm256_unpacklo_epi8(a, b); }
    static Reg unpackhi8(Reg a, Reg b) { return _mm256_unpackhi_epi8(a, b); }
    // Clamps signed lanes to 0..255 (300 becomes 255, -5 becomes 0). It packs within each half, so
    // it puts pixels split by unpacklo8 and unpackhi8 back in their order.
    static Reg packus16(Reg a, Reg b) { return _mm256_packus_epi16(a, b); }
    static Reg alphaOfEach(Reg s) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static Reg load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void store(void* p, Reg v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
};

} // namespace

void gatherWide(TexelSteps& walk, std::uint32_t* out, int eights) {
    // Each coordinate's integer part is the high half of its 64-bit fixed-point value, exactly.
    const __m256i high = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
    const auto lanes = [](std::int64_t at, std::int64_t step) {
        return _mm256_setr_epi64x(at, at + step, at + 2 * step, at + 3 * step);
    };
    // A register holds four 64-bit coordinates, so u0 and v0 carry pixels 0 to 3, and u1 and v1
    // pixels 4 to 7.
    __m256i u0 = lanes(walk.uf, walk.du), v0 = lanes(walk.vf, walk.dv);
    __m256i u1 = _mm256_add_epi64(u0, _mm256_set1_epi64x(4 * walk.du));
    __m256i v1 = _mm256_add_epi64(v0, _mm256_set1_epi64x(4 * walk.dv));
    const __m256i du8 = _mm256_set1_epi64x(8 * walk.du), dv8 = _mm256_set1_epi64x(8 * walk.dv);
    const __m256i uFirst = _mm256_set1_epi32(walk.uFirst), uLast = _mm256_set1_epi32(walk.uLast);
    const __m256i vFirst = _mm256_set1_epi32(walk.vFirst), vLast = _mm256_set1_epi32(walk.vLast);
    const __m256i pitch = _mm256_set1_epi32(static_cast<int>(walk.pitch));
    const __m256i sideBySide = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Offsets are in bytes (scale 1) and computed in 32 bits, so v * pitch + 4 * u must stay
    // within a signed int.
    const auto gather = [&](__m256i u, __m256i v) {
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(v, pitch), _mm256_slli_epi32(u, 2));
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(walk.pixels), at, 1);
    };
    // Picks the odd 32-bit words of both registers and joins them as pixels 0 to 7. The signed
    // high word is the floor: -0.5 is stored as -2^31, whose high word is -1.
    const auto whole = [&](__m256i a, __m256i b) {
        return _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(a, high), _mm256_permutevar8x32_epi32(b, high),
                                         0x20);
    };
    for (int n = 0; n < eights; ++n) {
        const __m256i u = _mm256_min_epi32(_mm256_max_epi32(whole(u0, u1), uFirst), uLast);
        const __m256i v = _mm256_min_epi32(_mm256_max_epi32(whole(v0, v1), vFirst), vLast);
        // Eight texels side by side, in one row or two (a picture barely turned, at its own size, mostly) are one
        // or two loads; a gather costs far more.
        const int uAt = _mm256_cvtsi256_si32(u);
        __m256i texels;
        // Clamping breaks the run at an edge: with uLast 63, columns 60, 61, 62, 63, 63... fail
        // this test. When it passes, uAt + 7 is the clamped last column, so a row load stays
        // within uLast.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(u, _mm256_add_epi32(_mm256_set1_epi32(uAt), sideBySide))) == -1) {
            const int vAt = _mm256_cvtsi256_si32(v);
            const int vLastOf = _mm256_extract_epi32(v, 7);
            const __m256i inFirst = _mm256_cmpeq_epi32(v, _mm256_set1_epi32(vAt));
            const __m256i inLast = _mm256_cmpeq_epi32(v, _mm256_set1_epi32(vLastOf));
            const auto row = [&](int at) {
                return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(walk.pixels + at * walk.pitch + 4 * uAt));
            };
            if (_mm256_movemask_epi8(inFirst) == -1) {
                texels = row(vAt);
            } else if (_mm256_movemask_epi8(_mm256_or_si256(inFirst, inLast)) == -1) {
                // Takes the first row where inFirst is set and the last row elsewhere; both loads
                // start at column uAt, so each lane already holds its own column.
                texels = _mm256_blendv_epi8(row(vLastOf), row(vAt), inFirst);
            } else {
                texels = gather(u, v);
            }
        } else {
            texels = gather(u, v);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * n), texels);
        u0 = _mm256_add_epi64(u0, du8), u1 = _mm256_add_epi64(u1, du8);
        v0 = _mm256_add_epi64(v0, dv8), v1 = _mm256_add_epi64(v1, dv8);
    }
    // Steps the unclamped coordinates, so the next call goes on exactly where this one stopped:
    // two eights at a step of 1.0 move uf by 16 texels.
    walk.uf += 8 * static_cast<std::int64_t>(eights) * walk.du;
    walk.vf += 8 * static_cast<std::int64_t>(eights) * walk.dv;
}

// The mode becomes a template argument, chosen once for the run; whatever is neither NONE nor ADD
// is drawn as BLEND.
int blendRunWide(SDL_BlendMode blend, const std::uint8_t* from, std::uint32_t* to, int wide, const LaneLook& look) {
    switch (blend) {
    case SDL_BLENDMODE_NONE:
        return Lanes<Avx2>::blendRun<SDL_BLENDMODE_NONE>(from, to, wide, look);
    case SDL_BLENDMODE_ADD:
        return Lanes<Avx2>::blendRun<SDL_BLENDMODE_ADD>(from, to, wide, look);
    default:
        return Lanes<Avx2>::blendRun<SDL_BLENDMODE_BLEND>(from, to, wide, look);
    }
}

int blendUnmodulatedRunWide(const std::uint8_t* from, std::uint32_t* to, int wide) {
    return Lanes<Avx2>::blendUnmodulatedRun(from, to, wide);
}

#else

void gatherWide(TexelSteps&, std::uint32_t*, int) {}

int blendRunWide(SDL_BlendMode, const std::uint8_t*, std::uint32_t*, int, const LaneLook&) {
    return 0;
}

int blendUnmodulatedRunWide(const std::uint8_t*, std::uint32_t*, int) {
    return 0;
}

#endif

} // namespace engine::sdl
