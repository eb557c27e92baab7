// The application engine's callback counted by the real-time probes: two recorders on
// four device inputs over 100000 blocks, the async pass writing their takes beside the
// callbacks; and on a JACK server with the dummy driver, playing through an effect stack
// while a recorder records and the MIDI clock ticks. Only the callbacks are counted, not
// the waits for the passes between them or what the device layer's thread does.

#include "AppEngineFixture.h"
#include "JackDummyServer.h"
#include "VST/FxTestUtil.h"

#include "ProbedStreamDevice.h"
#include "RtProbe.h"

#include "doc/clip/ClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/device/EngineState.h"
#include "sound/PortAudioDevice.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

using apptest::inputValue;

class EngineProbe : public apptest::AppEngineFixture {};

} // namespace

TEST_F(EngineProbe, TwoRecordersOverAHundredThousandBlocksNeitherAllocateNorWaitInTheCallback)
{
    if (!rtprobe::kHooksBuilt || !rtprobe::installed())
        GTEST_SKIP() << "the probes are not in this build";
    constexpr int kBlock = 256;
    constexpr int kBlocks = 100000;
    constexpr int kInputs = 4;
    constexpr int kPeriod = 30000; // inputValue repeats after this many frames
    open(kBlock, kInputs);
    device->setAfterCallback(nullptr, nullptr);
    Recorder a, b;
    ASSERT_TRUE(a.attach(engine.get(), 0, 2, 48000));
    ASSERT_TRUE(a.open(dir.path(), "A", "Linear Wave", 192, false));
    ASSERT_TRUE(b.attach(engine.get(), 2, 2, 48000));
    ASSERT_TRUE(b.open(dir.path(), "B", "Linear Wave", 192, false));
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());

    // One period and a block of every input, so each block is a window into it.
    std::vector<std::vector<float>> signal(kInputs, std::vector<float>(kPeriod + kBlock));
    for (int c = 0; c < kInputs; ++c)
        for (int k = 0; k < kPeriod + kBlock; ++k)
            signal[std::size_t(c)][std::size_t(k)] = inputValue(k, c);
    std::vector<const float *> ptrs(kInputs);

    rtprobe::Counts total;
    // A pass after every half ring keeps the rings from overflowing.
    const int waitEvery = Recorder::kRingFrames / 2 / kBlock;
    for (int i = 0; i < kBlocks; ++i) {
        const int at = int((int64_t(i) * kBlock) % kPeriod);
        for (int c = 0; c < kInputs; ++c)
            ptrs[std::size_t(c)] = signal[std::size_t(c)].data() + at;
        {
            rtprobe::Scope scope;
            ASSERT_TRUE(device->pump(ptrs.data(), kInputs, nullptr));
            total += scope.counts();
        }
        if ((i + 1) % waitEvery == 0)
            ASSERT_TRUE(engine->waitForAsyncPass(5000));
    }
    EXPECT_EQ(total.allocations, 0u);
    EXPECT_EQ(total.frees, 0u);
    EXPECT_EQ(total.lockWaits, 0u);
    EXPECT_EQ(total.blockingCalls, 0u);
    EXPECT_EQ(total.voluntarySwitches, 0);
    ASSERT_TRUE(a.stop());
    ASSERT_TRUE(b.stop());
    EXPECT_FALSE(engine->Status() & EngineStatus::RecordRingFull);

    // Both takes hold every frame of their inputs.
    const int64_t frames = int64_t(kBlocks) * kBlock;
    for (Recorder *r : {&a, &b}) {
        const int first = r == &a ? 0 : 2;
        const QStringList names = files(r->Clip());
        ASSERT_EQ(names.size(), 1);
        const apptest::Block take = readFile(names[0]);
        ASSERT_EQ(take.size(), 2u);
        ASSERT_EQ(int64_t(take[0].size()), frames);
        int64_t wrong = 0;
        for (int c = 0; c < 2; ++c)
            for (int64_t k = 0; k < frames; ++k)
                wrong += take[std::size_t(c)][std::size_t(k)] != inputValue(k, first + c);
        EXPECT_EQ(wrong, 0) << names[0].toStdString();
    }
}

namespace {

class JackEngineProbe : public apptest::AppEngineFixture {
protected:
    void SetUp() override
    {
        apptest::AppEngineFixture::SetUp();
        if (!apptest::JackDummyServer::toolsPresent())
            GTEST_SKIP() << "jackd or sox is missing";
        ASSERT_TRUE(jack.start(QStringLiteral("probe"))) << "the JACK server does not answer";
    }
    void TearDown() override
    {
        apptest::AppEngineFixture::TearDown();
        jack.stop();
    }

    apptest::JackDummyServer jack;
};

} // namespace

TEST_F(JackEngineProbe, OnAJackServerWithEffectsARecorderAndTheMidiClockTheCallbackNeverWaits)
{
    if (!rtprobe::kHooksBuilt || !rtprobe::installed())
        GTEST_SKIP() << "the probes are not in this build";
    // Given a project playing a clip through its master effect stack on the JACK server
    fxtest::catalogue();
    const QString clipFile = dir.file("tone.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", clipFile, "synth", "20", "sine", "440"})
                  .exitCode,
              0);
    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    ASSERT_GT(doc->Arranger()->TrackCount(), 0);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, clipFile, 0, -1), 0);
    ASSERT_EQ(doc->Arranger()->Track(0)->_addClip(clip, 0), 0);
    TextMarkerList &markers = *doc->Arranger()->TextMarkers();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(markers._setMarkerCommand(markers._insertMarker(i * 9600, "m"), "7F3C90"), 0);
    ref_ptr<FXDoc> gain(new FXDoc("gain"));
    ASSERT_NE(gain->Effect(), nullptr);
    ASSERT_EQ(doc->MasterFXStack()->insertEffect(0, gain), 0);
    // PortAudio opens its client "PortAudio" on the server as it starts: one test process at a
    // time (see JackClientOpening).
    auto probed = std::make_unique<rtprobe::ProbedStreamDevice>([] {
        rmtest::JackClientOpening opening;
        return makePortAudioDevice();
    }());
    rtprobe::ProbedStreamDevice *dev = probed.get();
    engine = std::make_unique<MTEngine>(nullptr, doc, std::move(probed));
    int system = -1;
    for (int d = 0; d < dev->deviceCount(); ++d)
        if (dev->deviceName(d) == "system")
            system = d;
    ASSERT_GE(system, 0);
    AudioDeviceConfig c = apptest::nullDeviceConfig(2, 256);
    c.inputDevice = system;
    c.outputDevice = system;
    ASSERT_EQ(engine->setDeviceConfig(c), 0);
    engine->setFXMode(FXModes::Master);
    engine->setMtcMode(2);
    // and a recorder on the inputs and the MIDI clock ticking every millisecond
    Recorder recorder;
    ASSERT_TRUE(recorder.attach(engine.get(), 0, 2, 48000));
    ASSERT_TRUE(recorder.open(dir.path(), "Probe", "Linear Wave", 192, false));
    ASSERT_TRUE(recorder.start());
    std::atomic<bool> done{false};
    std::thread clock([&] {
        while (!done.load()) {
            engine->processMidiOut(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    RealtimeEngine *player = engine->engine(0);
    ASSERT_EQ(player->setOuterRange(0, 48000 * 20), 0);
    ASSERT_EQ(player->start(), 0);
    // When three seconds play
    std::this_thread::sleep_for(std::chrono::seconds(3));
    player->requestStop();
    done = true;
    clock.join();
    EXPECT_TRUE(recorder.stop());
    engine->shutdown();
    // Then every callback ran without allocating, locking, sleeping or any blocking call
    EXPECT_GT(dev->callbacks.load(), 200); // 3 s in buffers of 512 frames
    EXPECT_GT(recorder.FramesWritten(), 48000);
    EXPECT_EQ(dev->total.allocations, 0u);
    EXPECT_EQ(dev->total.frees, 0u);
    EXPECT_EQ(dev->total.lockWaits, 0u);
    EXPECT_EQ(dev->total.blockingCalls, 0u);
    EXPECT_EQ(dev->total.voluntarySwitches, 0)
        << "the callbacks took " << dev->total.minorFaults << " minor page faults and " << dev->total.majorFaults
        << " major ones";
    engine.reset();
}
