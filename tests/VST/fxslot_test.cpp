// Effect slots with real test plug-ins: loading by catalogue name and its events, audio
// through the slot against exact ramp values, pass-through whenever the slot is not active,
// latency and tail.

#include "FxTestUtil.h"
#include "basic/resultcodes.h"

#include <QFile>
#include <cstring>

using fxtest::EventLog;
using fxtest::ramp;

namespace {

class FxSlot : public ::testing::Test {
protected:
    void SetUp() override { fxtest::catalogue(); }
};

// Gain of the test plug-in's current program, as its parameter 0 holds it.
float gainOf(FXDoc &slot)
{
    return slot.Effect()->EffGetParameter(0);
}

} // namespace

TEST_F(FxSlot, LoadsACataloguedPluginAndReadsItsPrograms)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    ASSERT_TRUE(slot->Loaded());
    ASSERT_NE(slot->Effect(), nullptr);
    EXPECT_EQ(slot->Channels(), 2);
    EXPECT_TRUE(slot->isActive());
    EXPECT_EQ(slot->ProgramNames(), QStringList({"Leise", "Mittel", "Laut"}));
    EXPECT_EQ(slot->Effect()->owner(), slot.get()) << "the plug-in reports its knobs to the slot";
}

TEST_F(FxSlot, ChangingThePluginPostsItsEventsInOrder)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    EventLog log;
    slot->attach(&log);

    // Given a loaded plug-in, when another one is named, the old one goes first.
    EXPECT_EQ(slot->setEffectDll("chunk"), 0);
    EXPECT_TRUE((log.is<FXUnloadDLLEvent, FXDocChangedEvent, FXLoadDLLEvent, FXLoadedDLLEvent>()));
    EXPECT_EQ(log.loadedFlags, std::vector<bool>{true});
    EXPECT_EQ(slot->Effect()->UniqueId(), vst2::fourCC('R', 'm', 'C', 'h'));

    // The same name again changes nothing and says nothing.
    log.types.clear();
    EXPECT_EQ(slot->setEffectDll("chunk"), 0);
    EXPECT_TRUE(log.types.empty());

    // A name the catalogue does not know leaves the slot empty, and says so.
    log.types.clear();
    log.loadedFlags.clear();
    EXPECT_EQ(slot->setEffectDll("nirgends"), 0);
    EXPECT_TRUE((log.is<FXUnloadDLLEvent, FXDocChangedEvent, FXLoadedDLLEvent>()));
    EXPECT_EQ(log.loadedFlags, std::vector<bool>{false});
    EXPECT_FALSE(slot->Loaded());
    EXPECT_EQ(slot->Effect(), nullptr);
    EXPECT_EQ(slot->EffectName(), "nirgends") << "the name stays, so the project keeps it";
    slot->detach(&log);
}

TEST_F(FxSlot, NameAndBypassPostAChangeEvenWhenUnchanged)
{
    ref_ptr<FXDoc> slot(new FXDoc);
    EventLog log;
    slot->attach(&log);
    slot->setName("Hall");
    slot->setName("Hall");
    slot->setBypass(false);
    EXPECT_TRUE((log.is<FXDocChangedEvent, FXDocChangedEvent, FXDocChangedEvent>()));
    EXPECT_EQ(slot->Name(), "Hall");
    slot->detach(&log);
}

TEST_F(FxSlot, ProcessesRampsExactlyAcrossBlocksAndOffsets)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    slot->Effect()->EffSetProgram(1); // "Mittel": gain 0.5
    ASSERT_EQ(gainOf(*slot), 0.5f);
    // 2500 frames cross two block boundaries of 1024.
    const int count = 2500, srcOffset = 7, dstOffset = 3;
    SampleBuffer src(2, 2600), dst(2, 2600);
    fxtest::fillRamp(src);
    dst.fill(0, dst.Length(), 0x7f); // a pattern the plug-in must not leave behind in range

    ASSERT_EQ(slot->apply(count, src, srcOffset, dst, dstOffset), 0);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(dst.channel(c)[dstOffset + i], 0.5f * ramp(c, srcOffset + i)) << c << " " << i;
        const float pattern = dst.channel(c)[0];
        EXPECT_EQ(dst.channel(c)[dstOffset - 1], pattern) << "frames before the range stay";
        EXPECT_EQ(dst.channel(c)[dstOffset + count], pattern) << "frames behind the range stay";
    }
    EXPECT_FALSE(slot->Processing());
}

TEST_F(FxSlot, FeedsMonoToBothInputsAndCarriesFurtherChannelsThrough)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    slot->Effect()->EffSetProgram(0); // gain 0.25
    SampleBuffer mono(1, 100), wide(3, 100);
    fxtest::fillRamp(mono);
    wide.fill(0, 100, 0x7f);
    ASSERT_EQ(slot->apply(100, mono, 0, wide, 0), 0);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(wide.channel(0)[i], 0.25f * ramp(0, i));
        ASSERT_EQ(wide.channel(1)[i], 0.25f * ramp(0, i)) << "mono feeds the second input as well";
        ASSERT_EQ(wide.channel(2)[i], 0.f) << "a channel neither side has is silent, never stale";
    }

    SampleBuffer src(3, 100), dst(3, 100);
    fxtest::fillRamp(src);
    ASSERT_EQ(slot->apply(100, src, 0, dst, 0), 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(dst.channel(2)[i], ramp(2, i)) << "the plug-in's two channels leave the third as it came";
}

TEST_F(FxSlot, RefusesRangesOutsideTheBuffers)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    SampleBuffer src(2, 100), dst(2, 100);
    struct Case {
        int count, srcOffset, dstOffset;
    } cases[] = {{101, 0, 0}, {50, 51, 0}, {50, 0, 51}, {-1, 0, 0}, {10, -1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(slot->apply(c.count, src, c.srcOffset, dst, c.dstOffset), rc::OUT_OF_RANGE)
            << c.count << " " << c.srcOffset << " " << c.dstOffset;
    EXPECT_EQ(slot->apply(0, src, 100, dst, 100), 0);
}

// Every way a slot can be inactive: the audio must come out exactly as it went in.
TEST_F(FxSlot, InactiveSlotsPassAudioThroughBitExact)
{
    struct Case {
        const char *what;
        const char *plugin;
        std::function<void(FXDoc &)> prepare;
    } cases[] = {
        {"bypassed", "gain", [](FXDoc &s) { s.setBypass(true); }},
        {"stopped", "gain", [](FXDoc &s) { s.stop(); }},
        {"empty", "", [](FXDoc &) {}},
        {"missing", "nirgends", [](FXDoc &) {}},
        {"throwing", "throw", [](FXDoc &) {}},
        {"busy", "gain", [](FXDoc &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ref_ptr<FXDoc> slot(new FXDoc(c.plugin));
        c.prepare(*slot);
        SampleBuffer src(2, 3000), dst(2, 3000);
        fxtest::fillRamp(src);
        const bool busy = std::string(c.what) == "busy";
        // A stack's mutex held by the GUI: the slot's guard is busy for this block.
        QMutex stackMutex;
        if (busy) {
            slot->setGuard(&stackMutex);
            stackMutex.lock();
        } else {
            EXPECT_FALSE(slot->isActive());
        }
        ASSERT_EQ(slot->apply(3000, src, 0, dst, 0), 0);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(std::memcmp(dst.channel(ch), src.channel(ch), 3000 * sizeof(float)), 0);

        // In place, nothing is touched at all.
        ASSERT_EQ(slot->apply(3000, src, 0, src, 0), 0);
        for (int i = 0; i < 3000; i += 101)
            ASSERT_EQ(src.channel(1)[i], ramp(1, i));
        if (busy) {
            stackMutex.unlock();
            slot->setGuard(nullptr);
        }
    }
}

TEST_F(FxSlot, AThrowingPluginMarksTheSlotFailedUntilItIsLoadedAgain)
{
    ref_ptr<FXDoc> slot(new FXDoc("throw"));
    ASSERT_TRUE(slot->Loaded()) << "its library loads; its calls throw";
    EXPECT_TRUE(slot->Failed());
    EXPECT_FALSE(slot->isActive());
    EXPECT_TRUE(slot->stateChunk(false).isEmpty());
    EXPECT_FALSE(slot->savePresetFile(QDir::tempPath() + "/never-written.fxp"));
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/never-written.fxp"));

    slot->setEffectDll("gain");
    EXPECT_FALSE(slot->Failed()) << "a new load starts clean";
    EXPECT_TRUE(slot->isActive());
}

TEST_F(FxSlot, StopAndStartSwitchProcessingOffAndOn)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    slot->stop();
    EXPECT_TRUE(slot->Stopped());
    EXPECT_FALSE(slot->isActive());
    slot->start();
    EXPECT_FALSE(slot->Stopped());
    EXPECT_EQ(slot->reinit(), 0);
    EXPECT_TRUE(slot->isActive());

    SampleBuffer b(2, 10);
    fxtest::fillRamp(b);
    slot->Effect()->EffSetProgram(1);
    ASSERT_EQ(slot->apply(10, b, 0, b, 0), 0);
    EXPECT_EQ(b.channel(1)[9], 0.5f * ramp(1, 9)) << "in place after a restart";
}

TEST_F(FxSlot, LatencyAndTailFollowThePlugin)
{
    struct Case {
        const char *plugin;
        int latency;
        int tail;
    } cases[] = {
        {"latency", 64, 4410}, // a real tail in frames
        {"gain", 0, -1},       // says nothing about its tail
        {"many", 0, 0},        // says it has none
        {"", 0, 0},            // no plug-in
    };
    for (const Case &c : cases) {
        ref_ptr<FXDoc> slot(new FXDoc(c.plugin));
        EXPECT_EQ(slot->latency(), c.latency) << c.plugin;
        EXPECT_EQ(slot->tailSize(), c.tail) << c.plugin;
    }
}

TEST_F(FxSlot, AutomationFromThePluginMarksParametersChanged)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    EXPECT_FALSE(slot->ParamsChanged());
    // The test plug-in reports a knob turned to 0.75 from its editor idle.
    slot->Effect()->EffEditIdle();
    EXPECT_TRUE(slot->ParamsChanged());
    EXPECT_EQ(gainOf(*slot), 0.75f);
    slot->setParamsChanged(false);
    EXPECT_FALSE(slot->ParamsChanged());

}
