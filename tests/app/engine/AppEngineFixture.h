#pragma once
// The application engine on the null device, driven block by block from the test: every
// pump() is one audio callback followed by one async pass. Inputs are exact 16-bit values
// (frame i of channel c holds inputValue(i, c)), so a recorded file read back through the
// WAV plug-in must give back every sample exactly.

#include "support/TestUtil.h"

#include "app/project/MTDoc.h"
#include "app/engine/MTEngine.h"
#include "app/engine/record/RecordClipDoc.h"
#include "app/engine/record/Recorder.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "doc/clip/ClipReaders.h"
#include "engine/device/AudioStreamDevice.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace apptest {

using Block = std::vector<std::vector<float>>; // [channel][frame]

inline float inputValue(int64_t frame, int channel)
{
    // Distinct per channel, never 0 past frame 0, exact in 16 bits.
    return float(((frame * 7 + 1) % 30000) - 15000 + channel * 97) / 32768.0f;
}

// The null device's configuration: device 0 both ways, inputs in and two out, 48 kHz.
inline AudioDeviceConfig nullDeviceConfig(int inputs, int frames)
{
    AudioDeviceConfig c;
    c.inputDevice = 0;
    c.outputDevice = 0;
    c.inputChannels = inputs;
    c.outputChannels = 2;
    c.mixChannels = 2;
    c.sampleRate = 48000;
    c.framesPerBuffer = frames;
    return c;
}

inline void waitForPass(void *engine)
{
    static_cast<BaseEngine *>(engine)->waitForAsyncPass(5000);
}

class AppEngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
    }
    void TearDown() override
    {
        engine.reset();
        RecordClipDoc::setClock(nullptr);
        Globals::setAudioFab(nullptr);
    }

    // An engine with inputs device inputs and blocks of frames frames; the project may be null.
    virtual std::unique_ptr<MTEngine> makeEngine(ref_ptr<MTDoc> doc, std::unique_ptr<AudioStreamDevice> dev)
    {
        return std::make_unique<MTEngine>(nullptr, doc, std::move(dev));
    }
    void open(int frames = 256, int inputs = 4, ref_ptr<MTDoc> doc = nullptr)
    {
        auto dev = std::make_unique<NullStreamDevice>(inputs, 2);
        device = dev.get();
        engine = makeEngine(doc, std::move(dev));
        ASSERT_EQ(engine->setDeviceConfig(nullDeviceConfig(inputs, frames)), 0);
        device->setAfterCallback(&waitForPass, engine.get());
    }

    // One callback fed with frames fed .. fed + B - 1 of inputValue (or silence).
    Block pump(bool silent = false)
    {
        const int frames = device->framesPerBuffer();
        const int inputs = device->params().inputChannels;
        Block in(std::size_t(inputs), std::vector<float>(std::size_t(frames), 0.0f));
        if (!silent)
            for (int c = 0; c < inputs; ++c)
                for (int k = 0; k < frames; ++k)
                    in[std::size_t(c)][std::size_t(k)] = inputValue(fed + k, c);
        fed += frames;
        return pumpBlock(in);
    }
    Block pumpBlock(const Block &in)
    {
        const int frames = device->framesPerBuffer();
        Block out(2, std::vector<float>(std::size_t(frames), 0.0f));
        std::vector<const float *> inPtrs;
        for (auto &c : in)
            inPtrs.push_back(c.data());
        std::vector<float *> outPtrs{out[0].data(), out[1].data()};
        EXPECT_TRUE(device->pump(inPtrs.data(), int(inPtrs.size()), outPtrs.data()));
        return out;
    }

    // The whole file as [channel][frame].
    Block readFile(const QString &path)
    {
        AudioFileHandle f(fab.open(path), false, &fab);
        EXPECT_TRUE(f) << path.toStdString();
        if (!f)
            return {};
        const int channels = f->Channels();
        const int32_t length = f->Length();
        Block data(std::size_t(channels), std::vector<float>(std::size_t(length), 0.0f));
        std::vector<float *> ptrs;
        for (auto &c : data)
            ptrs.push_back(c.data());
        EXPECT_EQ(f->read(0, length, ptrs.data(), 0), length);
        return data;
    }

    // The files of a recording in order.
    static QStringList files(const ref_ptr<RecordClipDoc> &clip)
    {
        QStringList names;
        for (int i = 0; i < clip->RegionCount(); ++i)
            names << clip->Region(i)->Filename();
        return names;
    }

    // Expects the files, one after the other, to hold device inputs first.. of fed frames
    // from .. from + total - 1.
    void expectRecorded(const QStringList &names, int firstChannel, int channels, int64_t from, int64_t total)
    {
        int64_t frame = from;
        for (const QString &n : names) {
            const Block b = readFile(n);
            ASSERT_EQ(int(b.size()), channels) << n.toStdString();
            for (int c = 0; c < channels; ++c)
                for (std::size_t k = 0; k < b[std::size_t(c)].size(); ++k)
                    ASSERT_EQ(b[std::size_t(c)][k], inputValue(frame + int64_t(k), firstChannel + c))
                        << n.toStdString() << " channel " << c << " frame " << k;
            frame += int64_t(b[0].size());
        }
        EXPECT_EQ(frame - from, total);
    }

    rmtest::TempDir dir;
    AudioFactory fab;
    NullStreamDevice *device = nullptr;
    std::unique_ptr<MTEngine> engine;
    int64_t fed = 0;
};

} // namespace apptest
