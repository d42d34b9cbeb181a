/*
 * Samples a picture along a straight line, eight texels at a time with AVX2. Callers must ask
 * hasWideGather first, because gatherWide makes no check itself; where the build has no x86-64
 * AVX2 the answer is false and gatherWide does nothing. Each round turns eight fixed-point
 * positions into clamped texel coordinates, then byte offsets, then one gather, and the walk is
 * stepped at the end.
 */
#include "sdl/WideTexels.h"

#if defined(__x86_64__) && defined(__AVX2__)
#include <immintrin.h>
#endif

namespace engine::sdl {

#if defined(__x86_64__) && defined(__AVX2__)

// The processor is asked once, on the first call, and the answer kept.
bool hasWideGather() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

void gatherWide(TexelSteps& walk, std::uint32_t* out, int eights) {
    // Each coordinate's integer part is the high half of its 64-bit fixed-point value, exactly.
    const __m256i high = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
    const auto lanes = [](std::int64_t at, std::int64_t step) {
        return _mm256_setr_epi64x(at, at + step, at + 2 * step, at + 3 * step);
    };
    __m256i u0 = lanes(walk.uf, walk.du), v0 = lanes(walk.vf, walk.dv);
    __m256i u1 = _mm256_add_epi64(u0, _mm256_set1_epi64x(4 * walk.du));
    __m256i v1 = _mm256_add_epi64(v0, _mm256_set1_epi64x(4 * walk.dv));
    const __m256i du8 = _mm256_set1_epi64x(8 * walk.du), dv8 = _mm256_set1_epi64x(8 * walk.dv);
    const __m256i uFirst = _mm256_set1_epi32(walk.uFirst), uLast = _mm256_set1_epi32(walk.uLast);
    const __m256i vFirst = _mm256_set1_epi32(walk.vFirst), vLast = _mm256_set1_epi32(walk.vLast);
    const __m256i pitch = _mm256_set1_epi32(static_cast<int>(walk.pitch));
    const auto whole = [&](__m256i a, __m256i b) {
        return _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(a, high), _mm256_permutevar8x32_epi32(b, high),
                                         0x20);
    };
    for (int n = 0; n < eights; ++n) {
        const __m256i u = _mm256_min_epi32(_mm256_max_epi32(whole(u0, u1), uFirst), uLast);
        const __m256i v = _mm256_min_epi32(_mm256_max_epi32(whole(v0, v1), vFirst), vLast);
        // Byte offsets in signed 32 bits: with a pitch of 256, u = 3 and v = 2 give 524.
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(v, pitch), _mm256_slli_epi32(u, 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * n),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(walk.pixels), at, 1));
        // The positions step unclamped, so a walk that starts outside the picture enters it at the
        // right pixel.
        u0 = _mm256_add_epi64(u0, du8), u1 = _mm256_add_epi64(u1, du8);
        v0 = _mm256_add_epi64(v0, dv8), v1 = _mm256_add_epi64(v1, dv8);
    }
    walk.uf += 8 * static_cast<std::int64_t>(eights) * walk.du;
    walk.vf += 8 * static_cast<std::int64_t>(eights) * walk.dv;
}

#else

bool hasWideGather() {
    return false;
}

void gatherWide(TexelSteps&, std::uint32_t*, int) {}

#endif

} // namespace engine::sdl
