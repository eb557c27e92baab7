#pragma once
// 16-bit audio between planar float and libsndfile's interleaved shorts, giving exactly
// what libsndfile's own float conversions give on a handle with clipping switched on.
// Reading scales by 1/32768. Writing scales to 32 bits (x 2^31), rounds to nearest there,
// and keeps the upper 16 bits: in 16-bit steps that is rounding down, except within 1/65536
// of a step below the next one. At or beyond full scale it clamps; a NaN becomes -32768.
// Done here, the interleaving and the conversion are one pass, and the float-to-16-bit step
// runs four samples at a time.

#include <sndfile.h>

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pcm16 {

// True when the handle's samples are 16-bit PCM (of any byte order: libsndfile swaps).
inline bool isPcm16(SNDFILE *snd)
{
    SF_INFO info{};
    if (!snd || sf_command(snd, SFC_GET_CURRENT_SF_INFO, &info, int(sizeof info)) != 0)
        return false;
    return (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
}

inline int16_t fromFloat(float v)
{
    const float s = v * 2147483648.0f;
    if (double(s) >= 2147483647.0)
        return 32767;
    if (double(s) <= -2147483648.0 || std::isnan(s))
        return -32768;
    return int16_t(int32_t(std::lrint(s)) >> 16);
}

#if defined(__SSE2__)
// Four floats to four 16-bit values in 32-bit lanes.
inline __m128i fromFloat4(__m128 v)
{
    const __m128 s = _mm_mul_ps(v, _mm_set1_ps(2147483648.0f));
    // The largest float below 2^31 keeps the conversion in range; at -2^31 and for a NaN
    // (which min and max pass on as their second operand) it gives INT_MIN: -32768 below.
    const __m128 c = _mm_max_ps(_mm_set1_ps(-2147483648.0f), _mm_min_ps(_mm_set1_ps(2147483520.0f), s));
    return _mm_srai_epi32(_mm_cvtps_epi32(c), 16);
}
#endif

// n frames from channels[c][offset...] into interleaved shorts.
inline void fromPlanar(float *const *channels, int count, int32_t offset, int n, int16_t *dst)
{
    int i = 0;
    if (count == 2) {
        const float *l = channels[0] + offset;
        const float *r = channels[1] + offset;
#if defined(__SSE2__)
        for (; i + 4 <= n; i += 4) {
            const __m128i a = fromFloat4(_mm_loadu_ps(l + i));
            const __m128i b = fromFloat4(_mm_loadu_ps(r + i));
            const __m128i lo = _mm_unpacklo_epi32(a, b);
            const __m128i hi = _mm_unpackhi_epi32(a, b);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 2 * i), _mm_packs_epi32(lo, hi));
        }
#endif
        for (; i < n; ++i) {
            dst[2 * i] = fromFloat(l[i]);
            dst[2 * i + 1] = fromFloat(r[i]);
        }
        return;
    }
    if (count == 1) {
        const float *m = channels[0] + offset;
#if defined(__SSE2__)
        for (; i + 8 <= n; i += 8) {
            const __m128i a = fromFloat4(_mm_loadu_ps(m + i));
            const __m128i b = fromFloat4(_mm_loadu_ps(m + i + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_packs_epi32(a, b));
        }
#endif
        for (; i < n; ++i)
            dst[i] = fromFloat(m[i]);
        return;
    }
    for (int c = 0; c < count; ++c) {
        const float *src = channels[c] + offset;
        for (int k = 0; k < n; ++k)
            dst[k * count + c] = fromFloat(src[k]);
    }
}

// n interleaved frames of shorts into dst[c][at...].
inline void toPlanar(const int16_t *src, int count, int n, float *const *dst, int32_t at)
{
    constexpr float k = 1.0f / 32768.0f;
    if (count == 2) {
        float *l = dst[0] + at;
        float *r = dst[1] + at;
        for (int i = 0; i < n; ++i) {
            l[i] = float(src[2 * i]) * k;
            r[i] = float(src[2 * i + 1]) * k;
        }
        return;
    }
    for (int c = 0; c < count; ++c) {
        float *out = dst[c] + at;
        for (int i = 0; i < n; ++i)
            out[i] = float(src[i * count + c]) * k;
    }
}

} // namespace pcm16
