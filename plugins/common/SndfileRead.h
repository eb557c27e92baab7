#pragma once
// The block read both libsndfile plug-ins share: count frames from first into planar
// arrays, through one interleaved scratch block that the file object keeps.

#include "Pcm16.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Frames delivered (fewer at a short read), or -974 when the file cannot be positioned.
inline int32_t readPlanarFrames(SNDFILE *snd, int32_t first, int32_t count, int channels, float **dst,
                                int32_t offset, std::vector<float> &scratch)
{
    constexpr sf_count_t kBlock = 4096;
    if (sf_seek(snd, first, SEEK_SET) < 0)
        return -974;
    if (channels <= 2 && pcm16::isPcm16(snd)) {
        // The common file: shorts read and spread out in one pass, the same values as
        // libsndfile's own conversion to float.
        int16_t block[kBlock * 2];
        int32_t done = 0;
        while (done < count) {
            const sf_count_t want = std::min<sf_count_t>(kBlock, count - done);
            const sf_count_t got = sf_readf_short(snd, block, want);
            if (got <= 0)
                break;
            pcm16::toPlanar(block, channels, int(got), dst, offset + done);
            done += int32_t(got);
            if (got < want)
                break;
        }
        return done;
    }
    scratch.resize(std::size_t(kBlock) * std::size_t(channels));
    int32_t done = 0;
    while (done < count) {
        const sf_count_t want = std::min<sf_count_t>(kBlock, count - done);
        const sf_count_t got = sf_readf_float(snd, scratch.data(), want);
        if (got <= 0)
            break;
        const float *in = scratch.data();
        if (channels == 2) {
            // The common case gets a loop of known stride, which the compiler vectorises.
            float *l = dst[0] + offset + done;
            float *r = dst[1] + offset + done;
            for (sf_count_t i = 0; i < got; ++i) {
                l[i] = in[2 * i];
                r[i] = in[2 * i + 1];
            }
        } else if (channels == 1) {
            std::copy(in, in + got, dst[0] + offset + done);
        } else {
            for (int c = 0; c < channels; ++c) {
                float *out = dst[c] + offset + done;
                for (sf_count_t i = 0; i < got; ++i)
                    out[i] = in[i * channels + c];
            }
        }
        done += int32_t(got);
        if (got < want)
            break;
    }
    return done;
}
