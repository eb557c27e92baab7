// The engine's MIDI output on the null device with a synthetic millisecond clock: time code
// that follows the heard position, the full frame of a locate and of a locator move, the
// commands of the arrangement's markers when their block is heard, and the bad input of
// command texts, time-code modes and clip previews.

#include "AppEngineFixture.h"
#include "doc/ClipTestFiles.h"

#include "doc/clip/ClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/midi/MidiCaptureSink.h"

#include <cmath>
#include <string>

namespace {

// Keeps the values exactly as the engine hands them over.
class RawOutput : public IMidiOutput {
public:
    int writeShort(uint32_t message) override
    {
        values.push_back(message);
        return 0;
    }
    int writeSysEx(const unsigned char *) override { return 0; }
    std::vector<uint32_t> values;
};

std::string hex(const std::vector<unsigned char> &bytes)
{
    std::string s;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, s.empty() ? "%02X" : " %02X", b);
        s += buf;
    }
    return s;
}

class MidiOut : public apptest::AppEngineFixture {
protected:
    // A project whose arrangement has one empty track and the given text markers, playing
    // from `from` in the outer range [0, 10 s) in blocks of 256 frames.
    void openProject()
    {
        doc = ref_ptr<MTDoc>(new MTDoc);
        doc->newDocument(nullptr, false);
        open(256, 2, doc);
        player = engine->engine(0);
        ASSERT_EQ(player->setOuterRange(0, 480000), 0);
    }
    void addMarker(int32_t position, const QString &command)
    {
        TextMarkerList &list = *doc->Arranger()->TextMarkers();
        const int index = list._insertMarker(position, QStringLiteral("m"));
        ASSERT_GE(index, 0);
        ASSERT_EQ(list._setMarkerCommand(index, command), 0);
    }
    void play(int from)
    {
        tick(); // the MIDI clock runs before playback starts
        ASSERT_EQ(player->setLocator(from), 0);
        ASSERT_EQ(player->start(), 0);
    }
    // One tick of the MIDI clock at the current millisecond.
    void tick()
    {
        sink.setDeviceTime(now);
        waiting = engine->processMidiOut(output, now);
    }
    // Runs the clock for ms milliseconds: the device delivers its blocks as they fall due.
    void run(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            now += 0.001;
            while (device->time() <= now + 1e-9)
                pump(true);
            tick();
        }
    }
    // Stops, moves the locator and starts again, the device running on meanwhile.
    void relocate(int position)
    {
        player->requestStop();
        while (!player->isStopped())
            pump(true);
        ASSERT_EQ(player->setLocator(position), 0);
        ASSERT_EQ(player->start(), 0);
    }
    std::vector<MidiCaptureSink::Message> messages() const { return sink.messages(); }
    std::vector<MidiCaptureSink::Message> quarterFrames() const
    {
        std::vector<MidiCaptureSink::Message> q;
        for (const auto &m : sink.messages())
            if (m.bytes[0] == 0xF1)
                q.push_back(m);
        return q;
    }

    ref_ptr<MTDoc> doc;
    RealtimeEngine *player = nullptr;
    MidiCaptureSink sink;
    RawOutput raw;
    IMidiOutput *output = &sink;
    double now = 0.0;
    int waiting = 0;
};

} // namespace

TEST_F(MidiOut, TimeCodeStartsWithAFullFrameAndFollowsTheHeardPosition)
{
    // Given 25 frames per second and playback from 0
    openProject();
    engine->setMtcMode(2);
    play(0);
    // When the clock runs for one second
    run(1000);
    // Then a full frame of 00:00:00:01 comes first, then the pieces of that time code
    const auto all = messages();
    ASSERT_GE(all.size(), 10u);
    EXPECT_EQ(hex(all[0].bytes), "F0 7F 7F 01 01 20 00 00 01 F7");
    const char *first[] = {"F1 01", "F1 10", "F1 20", "F1 30", "F1 40", "F1 50", "F1 60", "F1 72", "F1 03"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(hex(all[std::size_t(i + 1)].bytes), first[i]) << i;
    // every 10 ms, the first when sample 1920 is heard (the first block sounds one block late)
    const auto q = quarterFrames();
    EXPECT_NEAR(double(q.size()), 96.0, 1.0);
    const double heard1920 = 256.0 / 48000 + 1920.0 / 48000;
    EXPECT_NEAR(q[0].time, heard1920, 0.0006);
    for (std::size_t i = 1; i < q.size(); ++i)
        EXPECT_NEAR(q[i].time - q[i - 1].time, 0.010, 0.001) << i;
    EXPECT_EQ(waiting, int(engine->blockLog().size()));
}

TEST_F(MidiOut, AQuarterFrameWaitsForTheBufferThatALostCycleDelays)
{
    // Given 25 frames per second from 0, where the quarter frame of sample 7680 is due
    // exactly at the start of a buffer
    openProject();
    engine->setMtcMode(2);
    play(0);
    while (player->locator() < 7680)
        run(1);
    ASSERT_EQ(player->locator(), 7680);
    // When the device loses the cycle that would have played that buffer
    device->loseCycle();
    run(100);
    // Then each quarter frame leaves on the tick nearest to the moment its sample sounds,
    // from sample 7680 on one buffer later than before the loss
    const auto q = quarterFrames();
    ASSERT_GE(q.size(), 20u);
    MtcGenerator g;
    int due = g.start(0, 48000, 2);
    for (const auto &m : q) {
        const double heard = (256.0 + due + (due >= 7680 ? 256.0 : 0.0)) / 48000;
        EXPECT_NEAR(m.time, heard, 0.0006) << "sample " << due;
        char data = 0;
        due = g.nextQuarterFrame(data);
    }
}

TEST_F(MidiOut, TheFullFrameCarriesTheRateCode)
{
    struct Case {
        int mode, from;
        const char *fullFrame;
    };
    const Case cases[] = {
        {1, 0, "F0 7F 7F 01 01 00 00 00 00 F7"},
        {3, 0, "F0 7F 7F 01 01 40 00 00 01 F7"},
        {4, 0, "F0 7F 7F 01 01 60 00 00 00 F7"},
        {5, 1, "F0 7F 7F 01 01 60 00 00 02 F7"},
    };
    for (const Case &c : cases) {
        openProject();
        engine->setMtcMode(c.mode);
        sink.clear();
        now = 0.0;
        play(c.from);
        run(100);
        const auto all = messages();
        ASSERT_FALSE(all.empty()) << c.mode;
        EXPECT_EQ(hex(all[0].bytes), c.fullFrame) << "mode " << c.mode;
        player->requestStop();
        pump(true);
        pump(true);
        engine.reset();
    }
}

TEST_F(MidiOut, ALocateWhilePlayingCompletesTheCycleThenSendsOneFullFrame)
{
    // Given 25 frames per second playing from 0, just after the first piece of a cycle
    openProject();
    engine->setMtcMode(2);
    play(0);
    run(126);
    ASSERT_EQ(quarterFrames().size(), 9u);
    // When playback jumps to 2 s
    relocate(96000);
    run(200);
    // Then the cycle begun is completed at once when the jump is heard, then one full frame
    // of the new place comes, then its pieces
    const auto all = messages();
    std::size_t full = 0;
    for (std::size_t i = 1; i < all.size() && !full; ++i)
        if (all[i].bytes[0] == 0xF0)
            full = i;
    ASSERT_GT(full, 0u) << "a second full frame";
    EXPECT_EQ(hex(all[full].bytes), "F0 7F 7F 01 01 20 00 02 01 F7");
    EXPECT_EQ((full - 1) % 8, 0u) << "whole cycles only";
    EXPECT_EQ(hex(all[full - 1].bytes), "F1 72");
    EXPECT_DOUBLE_EQ(all[full - 2].time, all[full].time) << "the rest of the cycle goes at once";
    ASSERT_GT(all.size(), full + 1);
    EXPECT_EQ(hex(all[full + 1].bytes), "F1 01");
    int fullFrames = 0;
    for (const auto &m : all)
        fullFrames += m.bytes[0] == 0xF0 ? 1 : 0;
    EXPECT_EQ(fullFrames, 2);
}

TEST_F(MidiOut, MovingTheLocatorWhileStoppedSendsOneFullFrame)
{
    openProject();
    engine->setMtcMode(2);
    EXPECT_EQ(engine->setMtcLocator(48000 * 61), (1 << 16) | (1 << 8) | 1) << "00:01:01:01";
    run(50);
    const auto all = messages();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(hex(all[0].bytes), "F0 7F 7F 01 01 20 01 01 01 F7");

    // Without time code nothing is announced.
    engine->setMtcMode(0);
    EXPECT_EQ(engine->setMtcLocator(0), 0);
    run(10);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(MidiOut, MarkerCommandsGoOutOnceWhenTheirBlockIsHeard)
{
    // Given a marker at 24000 with a note-on, a note-off, a data byte and a bare SysEx start,
    // and no time code
    openProject();
    addMarker(24000, QStringLiteral("7F3C90|80|3C|F0"));
    addMarker(300000, QStringLiteral("C0")); // never reached
    engine->setMtcMode(0);
    play(0);
    // When one second plays
    run(1000);
    // Then the two channel messages went out once, in the tick where sample 24000 is heard
    const auto all = messages();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(hex(all[0].bytes), "90 3C 7F");
    EXPECT_EQ(hex(all[1].bytes), "80 00 00");
    const double blockOf24000 = std::floor(24000.0 / 256) * 256 / 48000 + 256.0 / 48000;
    EXPECT_GE(all[0].time, blockOf24000 - 1e-9) << "not before its block is heard";
    EXPECT_LT(all[0].time, blockOf24000 + 0.0011);
}

TEST_F(MidiOut, CommandTextsSendOnlyShortMessagesWithAStatusByte)
{
    // Given markers whose command texts come from a project file, and an output that keeps
    // the raw values handed to it
    struct Case {
        const char *command;
        std::vector<uint32_t> sent;
    };
    const Case cases[] = {
        {"903C7F|80", {0x80}}, // 0x7F is no status byte; the note-on is "7F3C90"
        {"7F3C90", {0x7F3C90}},
        {"0", {}},
        {"", {}},
        {"1903C90", {}}, // more than three bytes
        {"7 F 3 C 9 0", {0x7F3C90}},
        {"FF00000000000000000000000000000000000090", {}}, // 40 digits saturate, never wrap to 0x90
        {"000000000000000000000000000000000000B0", {0xB0}},
        {"F7|F0|F8|xyz|-C0", {0xF8, 0xC0}},
        {"zz90zz|FF", {0x90, 0xFF}},
    };
    openProject();
    engine->setMtcMode(0);
    int32_t position = 4800;
    for (const Case &c : cases) {
        addMarker(position, QString::fromLatin1(c.command));
        position += 4800;
    }
    output = &raw;
    // When playback passes all of them
    play(0);
    run(position / 48 + 50);
    // Then exactly the valid messages went out, in order
    std::vector<uint32_t> expected;
    for (const Case &c : cases)
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    EXPECT_EQ(raw.values, expected);
}

TEST_F(MidiOut, AClipPreviewFiresNoArrangementMarkers)
{
    // Given an arrangement marker at 24000 and player 0 previewing a cutter's clip, whose
    // positions are clip positions
    ASSERT_TRUE(cliptest::writeRampWav(dir.file("ramp.wav"), 96000));
    openProject();
    addMarker(24000, QStringLiteral("7F3C90"));
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, dir.file("ramp.wav"), 0, -1), 0);
    ASSERT_EQ(player->setClip(clip, 0), 0);
    engine->setMtcMode(0);
    // When one second of the clip plays
    play(0);
    run(1000);
    // Then no command of the arrangement went out
    EXPECT_TRUE(messages().empty());

    // and the arrangement itself still fires it
    player->requestStop();
    while (!player->isStopped())
        pump(true);
    ASSERT_EQ(player->setClip(nullptr, 0), 0);
    relocate(0);
    run(1000);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(hex(messages()[0].bytes), "90 3C 7F");
}

TEST_F(MidiOut, WithoutAnOutputTheLogIsConsumedAndTheTimeCodeRunsOn)
{
    // Given 25 fps time code and a marker heard while no output stream is open
    openProject();
    addMarker(4800, QStringLiteral("7F3C90"));
    engine->setMtcMode(2);
    output = nullptr;
    play(0);
    run(500);
    // Then nothing waits in the log
    EXPECT_LE(waiting, 2);
    // and once an output opens, the time code goes on where playback is (no catching up)
    output = &sink;
    run(100);
    const auto q = quarterFrames();
    ASSERT_GE(q.size(), 9u);
    EXPECT_LE(q.size(), 11u);
    // the first whole cycle after 0.5 s carries frame 12 or later
    std::size_t i = 0;
    while (i < q.size() && q[i].bytes[1] >> 4 != 0)
        ++i;
    ASSERT_LT(i + 1, q.size());
    const int frame = (q[i].bytes[1] & 0x0F) | ((q[i + 1].bytes[1] & 0x01) << 4);
    EXPECT_GE(frame, 12);
    for (const auto &m : messages())
        EXPECT_NE(m.bytes[0], 0x90) << "the command heard without an output is not sent late";
}

TEST_F(MidiOut, AModeOutsideTheTableSendsNoTimeCodeButTheCommands)
{
    for (int mode : {6, -1, 99}) {
        openProject();
        addMarker(4800, QStringLiteral("05C0"));
        engine->setMtcMode(mode);
        sink.clear();
        now = 0.0;
        EXPECT_EQ(engine->setMtcLocator(48000), 0) << mode;
        play(0);
        run(300);
        const auto all = messages();
        ASSERT_EQ(all.size(), 1u) << "mode " << mode;
        EXPECT_EQ(hex(all[0].bytes), "C0 05");
        player->requestStop();
        pump(true);
        engine.reset();
    }
}
