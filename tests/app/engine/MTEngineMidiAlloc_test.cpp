// The MIDI output's tick allocates nothing and takes no lock that waits: time code, a full frame after a locate and the
// commands of the markers heard, counted by the allocation probe on the ticking thread.
// A program of its own, because the probe replaces the allocator of the whole program.

#include "AppEngineFixture.h"
#include "RtProbe.h"

#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"

namespace {

struct CountingOutput : IMidiOutput {
    int writeShort(uint32_t) override
    {
        ++shorts;
        return 0;
    }
    int writeSysEx(const unsigned char *) override
    {
        ++sysex;
        return 0;
    }
    int shorts = 0;
    int sysex = 0;
};

class MidiOutAllocations : public apptest::AppEngineFixture {};

} // namespace

TEST_F(MidiOutAllocations, ATickAllocatesNothing)
{
    if (!rtprobe::kHooksBuilt || !rtprobe::installed())
        GTEST_SKIP() << "the allocation probe is not in this build";
    // Given a playing arrangement with commands on its markers and 25 fps time code
    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    TextMarkerList &markers = *doc->Arranger()->TextMarkers();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(markers._setMarkerCommand(markers._insertMarker(1000 + i * 2400, "m"), "7F3C90|80|zz"), 0);
    open(256, 2, doc);
    engine->setMtcMode(2);
    RealtimeEngine *player = engine->engine(0);
    ASSERT_EQ(player->setOuterRange(0, 480000), 0);
    CountingOutput out;
    double now = 0.0;
    engine->processMidiOut(&out, now);
    ASSERT_EQ(player->start(), 0);
    // When five seconds of ticks run (with a locator move on the way)
    rtprobe::Counts total;
    for (int ms = 1; ms <= 5000; ++ms) {
        now = ms / 1000.0;
        while (device->time() <= now + 1e-9)
            pump(true);
        if (ms == 2500)
            engine->setMtcLocator(96000);
        rtprobe::Scope probe;
        engine->processMidiOut(&out, now);
        total += probe.counts();
    }
    // Then they sent time code and commands, and allocated and freed nothing
    EXPECT_GT(out.shorts, 400);
    EXPECT_GE(out.sysex, 2);
    EXPECT_EQ(total.allocations, 0u);
    EXPECT_EQ(total.frees, 0u);
    // and never waited: no lock that can wait (the GUI's locator moves meet a try-lock), no
    // sleep or blocking call
    EXPECT_EQ(total.lockWaits, 0u);
    EXPECT_EQ(total.blockingCalls, 0u);
    EXPECT_EQ(total.voluntarySwitches, 0);
    player->requestStop();
    pump(true);
}
