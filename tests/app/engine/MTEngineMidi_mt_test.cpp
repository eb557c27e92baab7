// The MIDI timer thread ticks the engine's output while the audio thread plays and the
// owner's thread replaces the project, edits the markers, moves the locator and configures
// the device anew.

#include "AppEngineFixture.h"

#include "doc/markers/MarkerLock.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/midi/MidiCaptureSink.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

ref_ptr<MTDoc> projectWithMarkers(int count)
{
    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    TextMarkerList &markers = *doc->Arranger()->TextMarkers();
    for (int i = 0; i < count; ++i)
        markers._setMarkerCommand(markers._insertMarker(i * 512, "m"), "7F3C90");
    return doc;
}

class MidiOutThreads : public apptest::AppEngineFixture {};

} // namespace

TEST_F(MidiOutThreads, TheProjectIsReplacedAndTheLocatorMovedWhileTheTimerTicks)
{
    // Given a free-running device playing a project with many commanded markers
    auto dev = std::make_unique<NullStreamDevice>(0, 2);
    dev->setFreeRunning(true);
    device = dev.get();
    engine = std::make_unique<MTEngine>(nullptr, projectWithMarkers(2000), std::move(dev));
    AudioDeviceConfig c;
    c.inputDevice = 0;
    c.outputDevice = 0;
    c.disableInput = true;
    c.inputChannels = 0;
    c.outputChannels = 2;
    c.mixChannels = 2;
    c.framesPerBuffer = 128;
    ASSERT_EQ(engine->setDeviceConfig(c), 0);
    engine->setMtcMode(2);
    RealtimeEngine *player = engine->engine(0);
    ASSERT_EQ(player->setOuterRange(0, 48000 * 3600), 0);
    MidiCaptureSink sink;
    std::atomic<bool> done{false};
    std::thread timer([&] {
        while (!done.load()) {
            sink.setDeviceTime(engine->streamTime());
            engine->processMidiOut(&sink);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    ASSERT_EQ(player->start(), 0);
    // When the owner replaces the project, edits markers and moves the locator meanwhile
    for (int i = 0; i < 40; ++i) {
        ref_ptr<MTDoc> next = projectWithMarkers(200);
        ASSERT_EQ(engine->setDocument(next), 0);
        player->start();
        TextMarkerList &markers = *next->Arranger()->TextMarkers();
        markers._setMarkerCommand(3, "80|90");
        markers._removeMarker(5);
        engine->setMtcLocator(i * 4800);
        engine->setMtcMode(i % 7);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    done.store(true);
    timer.join();
    player->requestStop();
    // Then the timer sent commands and time code throughout, and nothing raced
    EXPECT_GT(sink.count(), 0u);
    engine.reset();
}

namespace {

// Every short message sent, from the ticking thread; read after it ended.
struct ShortLog : IMidiOutput {
    int writeShort(uint32_t message) override
    {
        shorts.push_back(message);
        return 0;
    }
    int writeSysEx(const unsigned char *) override { return 0; }
    int count(uint32_t message) const { return int(std::count(shorts.begin(), shorts.end(), message)); }
    std::vector<uint32_t> shorts;
};

} // namespace

TEST_F(MidiOutThreads, ATickNeverWaitsForTheMarkerLockAndSendsTheSkippedCommandNextTime)
{
    // Given a playing arrangement whose marker at 1000 sends a note, heard by now
    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    TextMarkerList &markers = *doc->Arranger()->TextMarkers();
    ASSERT_EQ(markers._setMarkerCommand(markers._insertMarker(1000, "m"), "7F3C90"), 0);
    open(256, 2, doc);
    engine->setMtcMode(2);
    RealtimeEngine *player = engine->engine(0);
    ASSERT_EQ(player->setOuterRange(0, 480000), 0);
    ShortLog out;
    engine->processMidiOut(&out, 0.0);
    ASSERT_EQ(player->start(), 0);
    const double now = 0.2;
    while (device->time() <= now)
        pump(true);
    // When the GUI holds the marker list for writing while the timer ticks
    auto writer = std::make_unique<MarkerWriteLocker>(markers.lockWord());
    std::atomic<bool> ticked{false};
    std::thread timer([&] {
        engine->processMidiOut(&out, now);
        ticked = true;
    });
    for (int i = 0; i < 2000 && !ticked.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool returnedWhileLocked = ticked.load();
    writer.reset();
    timer.join();
    // Then the tick returned without the command, and the next one sends it once
    EXPECT_TRUE(returnedWhileLocked) << "the MIDI tick waited for the GUI's marker lock";
    const int whileLocked = out.count(0x7F3C90);
    engine->processMidiOut(&out, now + 0.001);
    engine->processMidiOut(&out, now + 0.002);
    EXPECT_EQ(whileLocked, returnedWhileLocked ? 0 : 1);
    EXPECT_EQ(out.count(0x7F3C90), 1);
    player->requestStop();
    pump(true);
}

namespace {

// A device whose stream clock lives with its stream, as the device layer's does: a reading
// of it after the stream closed reads what was freed.
class StreamClockDevice : public NullStreamDevice {
public:
    using NullStreamDevice::NullStreamDevice;
    ~StreamClockDevice() override { delete _clock; }
    int open(const Params &params, Callback callback, void *user) override
    {
        const int rc = NullStreamDevice::open(params, callback, user);
        if (rc == 0)
            _clock = new double(1.0);
        return rc;
    }
    bool close() override
    {
        delete _clock;
        _clock = nullptr;
        return NullStreamDevice::close();
    }
    bool isOpen() const override { return _clock != nullptr; }
    double time() override { return *_clock; }

private:
    double *_clock = nullptr;
};

} // namespace

TEST_F(MidiOutThreads, TheTimerReadsTheStreamClockWhileTheDeviceIsConfiguredAnew)
{
    // Given the MIDI timer ticking the engine's output (it reads the stream clock each time)
    engine = std::make_unique<MTEngine>(nullptr, projectWithMarkers(10), std::make_unique<StreamClockDevice>(0, 2));
    // (large blocks: a short level history keeps each new configuration quick)
    AudioDeviceConfig c = apptest::nullDeviceConfig(0, 4096);
    c.disableInput = true;
    ASSERT_EQ(engine->setDeviceConfig(c), 0);
    engine->setMtcMode(2);
    MidiCaptureSink sink;
    std::atomic<bool> done{false};
    std::atomic<int> ticks{0};
    std::thread timer([&] {
        while (!done.load()) {
            engine->processMidiOut(&sink);
            ticks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    // When the owner's thread configures the device anew again and again (its stream is
    // closed and opened each time)
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(engine->setDeviceConfig(c), 0);
    done.store(true);
    timer.join();
    // Then the timer ticked throughout and never read a closed stream's clock
    EXPECT_GT(ticks.load(), 0);
    engine.reset();
}
