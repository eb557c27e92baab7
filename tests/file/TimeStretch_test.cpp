// The SoundTouch adapter on planar buffers: the stretched length and pitch, the end of the
// audio kept by flush, clear, and following the buffers' channel count and the project rate.

#include "basic/Globals.h"
#include "file/SampleBuffer.h"
#include "file/SoundTouchTimeStretch.h"

#include "FftPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace {

using rmtest::peakFrequency;

class TimeStretch : public testing::Test {
protected:
    void SetUp() override
    {
        _savedRate = Globals::AudioConfig().sampleRate();
        Globals::AudioConfig().setSampleRate(44100);
    }
    void TearDown() override { Globals::AudioConfig().setSampleRate(_savedRate); }

    static SampleBuffer sine(int channels, int frames, double freq, double rate)
    {
        SampleBuffer b(channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < frames; ++k)
                b.channel(c)[k] = float(0.5 * std::sin(2 * M_PI * freq * k / rate));
        return b;
    }

    // Feeds the input in blocks, optionally flushes, and collects every frame delivered.
    static std::vector<float> stretch(TimeStretchInterface &ts, SampleBuffer &in, bool flush)
    {
        std::vector<float> out;
        SampleBuffer block(in.Channels(), 1024);
        auto drain = [&] {
            for (int got; (got = ts.receiveSamples(block, 0, 1024, false)) > 0;)
                out.insert(out.end(), block.channel(0), block.channel(0) + got);
        };
        for (int first = 0; first < in.Length(); first += 4096) {
            EXPECT_EQ(ts.putSamples(in, first, std::min(4096, in.Length() - first)), 0);
            drain();
        }
        if (flush) {
            EXPECT_EQ(ts.flush(), 0);
            drain();
        }
        return out;
    }

    int _savedRate = 48000;
};

TEST_F(TimeStretch, TempoShortensWithoutChangingPitch)
{
    struct Case {
        double tempo;
        double freq;
    };
    for (const Case k : {Case{1.25, 440}, Case{0.8, 1000}, Case{1.0, 440}}) {
        SCOPED_TRACE(k.tempo);
        SampleBuffer in = sine(2, 441000, k.freq, 44100); // 10 s
        SoundTouchTimeStretch ts;
        ASSERT_EQ(ts.setTempo(k.tempo), 0);
        const std::vector<float> out = stretch(ts, in, true);
        EXPECT_NEAR(double(out.size()), 441000 / k.tempo, 441000 / k.tempo * 0.01);
        ASSERT_GT(out.size(), 65536u + 8192u);
        EXPECT_NEAR(peakFrequency(out.data() + 8192, 65536, 44100), k.freq, 44100.0 / 65536);
    }
}

TEST_F(TimeStretch, FlushKeepsTheEndAndClearDropsIt)
{
    SampleBuffer in = sine(2, 44100, 440, 44100);
    SoundTouchTimeStretch flushed, unflushed;
    flushed.setTempo(1.25);
    unflushed.setTempo(1.25);
    const size_t withFlush = stretch(flushed, in, true).size();
    const size_t without = stretch(unflushed, in, false).size();
    // The stretcher holds back a few thousand frames until told the input ended.
    EXPECT_NEAR(double(withFlush), 44100 / 1.25, 44100 / 1.25 * 0.01);
    EXPECT_GT(withFlush, without + 1000);

    SoundTouchTimeStretch ts;
    ts.setTempo(1.25);
    ASSERT_EQ(ts.putSamples(in, 0, 44100), 0);
    ASSERT_GT(ts.numSamples(), 0);
    EXPECT_EQ(ts.clear(), 0);
    EXPECT_EQ(ts.numSamples(), 0);
    EXPECT_EQ(ts.flush(), 0);
    SampleBuffer out(2, 1024);
    EXPECT_EQ(ts.receiveSamples(out, 0, 1024, false), 0);
}

TEST_F(TimeStretch, ReceiveBeforeInputLeavesTheBufferAlone)
{
    SoundTouchTimeStretch ts;
    SampleBuffer out(2, 16);
    out.channel(0)[3] = 0.75f;
    EXPECT_EQ(ts.receiveSamples(out, 0, 16, false), 0);
    EXPECT_EQ(out.channel(0)[3], 0.75f);
    EXPECT_EQ(ts.numSamples(), 0);
}

TEST_F(TimeStretch, ReceivePlacesFramesAtFirstAndAddsOnRequest)
{
    SoundTouchTimeStretch ts; // tempo 1.0: the frames come back as they went in
    SampleBuffer in(2, 20000);
    for (int k = 0; k < 20000; ++k) {
        in.channel(0)[k] = 0.25f;
        in.channel(1)[k] = -0.5f;
    }
    ts.putSamples(in, 0, 20000);
    ts.flush();
    SampleBuffer out(2, 200);
    out.fill(0, 200, 0);
    for (int k = 0; k < 200; ++k)
        out.channel(1)[k] = 1.0f;
    // Skip the settling at the start.
    SampleBuffer skip(2, 4096);
    ASSERT_EQ(ts.receiveSamples(skip, 0, 4096, false), 4096);
    ASSERT_EQ(ts.receiveSamples(out, 100, 50, false), 50);
    ASSERT_EQ(ts.receiveSamples(out, 150, 50, true), 50);
    EXPECT_EQ(out.channel(0)[99], 0.0f);
    EXPECT_NEAR(out.channel(0)[100], 0.25f, 1e-3);
    EXPECT_NEAR(out.channel(1)[120], -0.5f, 1e-3); // replaced
    EXPECT_NEAR(out.channel(1)[170], 0.5f, 1e-3);  // 1.0 + -0.5 added
    EXPECT_EQ(out.channel(1)[99], 1.0f);
}

TEST_F(TimeStretch, RateAndChannelsChangeOnlyWhenPrepared)
{
    // SoundTouch reallocates on a new rate or channel count: the audio thread must never
    // cause either, so only prepare (and a buffer wider than prepared) does.
    SoundTouchTimeStretch ts;
    EXPECT_EQ(ts.processorChannels(), 2);
    EXPECT_EQ(ts.processorSampleRate(), 44100);
    // A mono buffer runs through the stereo processor and comes out as the same tone.
    SampleBuffer mono = sine(1, 88200, 440, 44100);
    ASSERT_EQ(ts.setTempo(1.25), 0);
    const std::vector<float> out = stretch(ts, mono, true);
    EXPECT_EQ(ts.processorChannels(), 2);
    EXPECT_NEAR(double(out.size()), 88200 / 1.25, 88200 / 1.25 * 0.01);
    ASSERT_GT(out.size(), 32768u + 8192u);
    EXPECT_NEAR(peakFrequency(out.data() + 8192, 32768, 44100), 440, 44100.0 / 32768 * 1.5);

    Globals::AudioConfig().setSampleRate(48000);
    ts.setTempo(1.1);
    EXPECT_EQ(ts.processorSampleRate(), 44100) << "setTempo runs on the audio thread";
    ASSERT_EQ(ts.prepare(48000, 1), 0);
    EXPECT_EQ(ts.processorSampleRate(), 48000);
    EXPECT_EQ(ts.processorChannels(), 1);
    // Wider than prepared: the processor follows (outside what the engine hands it).
    SampleBuffer stereo = sine(2, 8192, 440, 48000);
    ts.clear();
    ts.putSamples(stereo, 0, 8192);
    EXPECT_EQ(ts.processorChannels(), 2);

    ts.setTempo(1.5);
    std::unique_ptr<TimeStretchInterface> copy(ts.clone());
    auto *st = dynamic_cast<SoundTouchTimeStretch *>(copy.get());
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->tempo(), 1.0);
    EXPECT_EQ(st->processorSampleRate(), 48000);
    EXPECT_EQ(st->processorChannels(), 2);
}

} // namespace
