#pragma once
// A player on the null device, driven block by block from the test: every pump() is one
// audio callback followed by one async pass, so what the test sees never depends on load.
// The documents are ramp WAV files made by sox (frame i holds i / 32768).

#include "doc/ClipTestFiles.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/interface/IBlockProcessor.h"

#include <QFileInfo>

#include <memory>
#include <mutex>
#include <vector>

namespace playertest {

using Block = std::vector<std::vector<float>>; // [channel][frame]

inline void waitForPass(void *base)
{
    static_cast<BaseEngine *>(base)->waitForAsyncPass(2000);
}

// Records every piece the player hands to the block processor.
struct PieceLog : IBlockProcessor {
    struct Piece {
        int offset;
        LocatorPos position;
        int count;
    };
    void processBlock(SampleBuffer &, int offset, LocatorPos position, int count) override
    {
        pieces.push_back({offset, position, count});
    }
    void processAsync(SampleBuffer &, int, int, int) override {}
    std::vector<Piece> pieces; // audio thread only while the test pumps itself
};

class PlayerFixture : public cliptest::ClipFixture {
protected:
    void TearDown() override
    {
        base.reset();
        Globals::AudioConfig().setInputGain(1.0);
        Globals::AudioConfig().setOutputGain(1.0);
        Globals::AudioConfig().setMonitorGain(1.0);
        cliptest::ClipFixture::TearDown();
    }

    // Opens the null device with frames per callback and mix / device channel counts.
    void open(int frames = 512, int mixChannels = 2, int deviceChannels = 2, int engines = 2,
              BaseEngine::EngineFactory factory = nullptr)
    {
        auto dev = std::make_unique<NullStreamDevice>(deviceChannels, deviceChannels);
        device = dev.get();
        base = std::make_unique<BaseEngine>(engines, std::move(dev), factory);
        AudioDeviceConfig c;
        c.inputDevice = 0;
        c.outputDevice = 0;
        c.inputChannels = deviceChannels;
        c.outputChannels = deviceChannels;
        c.mixChannels = mixChannels;
        c.framesPerBuffer = frames;
        c.playbackBufSize = 8192;
        c.recordBufSize = 65536;
        ASSERT_EQ(base->setDeviceConfig(c), 0);
        device->setAfterCallback(&waitForPass, base.get());
        player = base->engine(0);
    }

    // One callback; input[channel][frame] or silence.
    Block pump(const Block *input = nullptr)
    {
        const int frames = device->framesPerBuffer();
        const int channels = device->params().outputChannels;
        Block out(std::size_t(channels), std::vector<float>(std::size_t(frames), 0.0f));
        std::vector<float *> outPtrs;
        for (auto &c : out)
            outPtrs.push_back(c.data());
        std::vector<const float *> inPtrs;
        if (input)
            for (auto &c : *input)
                inPtrs.push_back(c.data());
        EXPECT_TRUE(device->pump(input ? inPtrs.data() : nullptr, int(inPtrs.size()), outPtrs.data()));
        return out;
    }

    // Blocks appended channel by channel.
    Block pumpMany(int blocks)
    {
        Block all;
        for (int b = 0; b < blocks; ++b) {
            Block one = pump();
            if (all.empty())
                all.resize(one.size());
            for (std::size_t c = 0; c < one.size(); ++c)
                all[c].insert(all[c].end(), one[c].begin(), one[c].end());
        }
        return all;
    }

    ref_ptr<ClipDoc> clipOf(const QString &path)
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        EXPECT_EQ(clip->_insertRegion(0, QFileInfo(path).absoluteFilePath(), 0, -1), 0);
        return clip;
    }

    // An arrangement of tracks tracks, each holding the clip of file at 0.
    ref_ptr<ArrangerDoc> arrangementOf(const QString &file, int tracks)
    {
        ref_ptr<ArrangerDoc> arr(new ArrangerDoc(tracks));
        for (int i = 0; i < tracks; ++i)
            EXPECT_EQ(arr->Track(i)->_addClip(clipOf(file), 0), 0);
        return arr;
    }

    // Starts player at position with the outer range [0, length).
    void play(RealtimeEngine *p, int32_t length, LocatorPos at = 0)
    {
        ASSERT_EQ(p->setOuterRange(0, length), 0);
        ASSERT_EQ(p->setLoopMode(0), 0);
        ASSERT_EQ(p->setLocator(at), 0);
        ASSERT_EQ(p->start(), 0);
    }

    // Completes a stop by driving the callbacks from here.
    void stopByPumping(RealtimeEngine *p)
    {
        p->requestStop();
        for (int i = 0; i < 4 && !p->isStopped(); ++i)
            pump();
        ASSERT_TRUE(p->isStopped());
    }

    static float ramp(int64_t frame) { return cliptest::rampValue(frame); }
    QString rampFile(const QString &name, int frames) { return cliptest::ClipFixture::ramp(name, frames); }

    NullStreamDevice *device = nullptr;
    std::unique_ptr<BaseEngine> base;
    RealtimeEngine *player = nullptr;
};

} // namespace playertest
