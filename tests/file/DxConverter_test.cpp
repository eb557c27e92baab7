// Decoded PCM buffers to planar float: every width the decoders deliver, including the
// extremes where an off-by-one in scale or sign shows.

#include "file/DxConverter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DeinterleavePcm, EachWidthScalesAndSplitsChannels)
{
    struct Case {
        const char *what;
        int format;
        // Samples are interleaved by frame: left 0, right 0, left 1, right 1. In the 8-bit case
        // the left channel takes bytes 128 and 0, giving 0 and -1, and the right takes 255 and
        // 129.
        std::vector<uint8_t> bytes; // two channels, two frames
        float expected[2][2];       // [channel][frame]
    };
    const Case cases[] = {
        {"8-bit: 128 is silence, 255 is 127/128, 0 is -1", 0, {128, 255, 0, 129}, {{0.0f, -1.0f}, {127 / 128.0f, 1 / 128.0f}}},
        {"16-bit little-endian", 1, {0x00, 0x80, 0xff, 0x7f, 0x01, 0x00, 0xff, 0xff},
         {{-1.0f, 1 / 32768.0f}, {32767 / 32768.0f, -1 / 32768.0f}}},
        {"24-bit sign-extended", 2, {0x00, 0x00, 0x80, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0x00, 0x00, 0x40},
         {{-1.0f, -1 / 8388608.0f}, {8388607 / 8388608.0f, 0.5f}}},
        {"32-bit", 3, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xc0, 0, 0, 0, 0},
         {{-1.0f, -0.5f}, {0.5f, 0.0f}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The filler 9 lies outside the range of converted samples, so a slot that still holds it
        // was not written.
        std::vector<float> left(5, 9.0f), right(5, 9.0f);
        float *dst[2] = {left.data(), right.data()};
        // The last argument is the offset into each destination: two frames from offset 1 fill
        // slots 1 and 2, leaving 0 and 3 as guards on either side.
        deinterleavePcm(k.format, k.bytes.data(), 2, 2, dst, 1);
        EXPECT_EQ(left[0], 9.0f) << "nothing before offset";
        EXPECT_EQ(left[3], 9.0f) << "nothing after the frames";
        for (int f = 0; f < 2; ++f) {
            EXPECT_FLOAT_EQ(left[1 + f], k.expected[0][f]) << "frame " << f;
            EXPECT_FLOAT_EQ(right[1 + f], k.expected[1][f]) << "frame " << f;
        }
    }
}

} // namespace
