// Effect stacks: the slot list and its events, audio through a chain of real plug-ins,
// latency and tail sums, and reading a stack from its file.

#include "FxTestUtil.h"
#include "VST/FXStackDoc.h"
#include "basic/resultcodes.h"

#include <QThread>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

using fxtest::EventLog;
using fxtest::ramp;

namespace {

class FxStack : public ::testing::Test {
protected:
    // Slots look plug-ins up by catalogue name, so the catalogue of test plug-ins must be in place
    // before a test body builds its first slot.
    void SetUp() override { fxtest::catalogue(); }
};

// A slot holding the test gain plug-in, with the program choosing the factor: 0 gives 0.25 and 1
// gives 0.5. It needs "gain" in the catalogue, because Effect() is null on a slot whose name is
// not found.
ref_ptr<FXDoc> gainSlot(int program)
{
    ref_ptr<FXDoc> slot(new FXDoc("gain"));
    slot->Effect()->EffSetProgram(program);
    return slot;
}

} // namespace

TEST_F(FxStack, InsertsAndRemovesSlotsWithEventsAroundEachChange)
{
    // Starts with two slots, so insert positions 0 to 2 are valid and 3 is the first one refused.
    ref_ptr<FXStackDoc> stack(new FXStackDoc(2));
    ASSERT_EQ(stack->Effects().count(), 2);
    EventLog log;
    stack->attach(&log);
    ref_ptr<FXDoc> slot(new FXDoc);
    // While EffectRemoveEvent is seen, the slot is still in the list.
    int countAtRemove = -1;
    log.also = [&](ObservedSubject *, Event *e) {
        if (dynamic_cast<EffectRemoveEvent *>(e))
            countAtRemove = stack->Effects().count();
    };

    // A refused position must leave the list alone and post nothing, so observers never hear of a
    // change that did not happen.
    EXPECT_EQ(stack->insertEffect(3, slot), rc::INVALID_ARGUMENT);
    EXPECT_EQ(stack->insertEffect(-1, slot), rc::INVALID_ARGUMENT);
    EXPECT_TRUE(log.types.empty());
    ASSERT_EQ(stack->insertEffect(2, slot), 0) << "the slot count appends";
    EXPECT_EQ(stack->Effects()[2], slot);
    EXPECT_TRUE(log.is<EffectAddedEvent>());

    // A slot's own change reaches the stack's observers wrapped.
    log.types.clear();
    bool slotEventSeen = false;
    // Assigning the callback replaces the earlier one, so the count at removal has to be taken
    // here again. The wrapper must name the slot as its child and carry the slot's own event
    // inside.
    log.also = [&](ObservedSubject *, Event *e) {
        if (auto *c = dynamic_cast<ChildChangedEvent *>(e)) {
            slotEventSeen = dynamic_cast<FXDocChangedEvent *>(c->childEvent()) != nullptr;
            EXPECT_EQ(c->child(), slot.get());
        }
        if (dynamic_cast<EffectRemoveEvent *>(e))
            countAtRemove = stack->Effects().count();
    };
    slot->setName("Kompressor");
    EXPECT_TRUE(log.is<ChildChangedEvent>());
    EXPECT_TRUE(slotEventSeen);

    log.types.clear();
    // The stack now holds three slots, so 3 is just past the last removable index. A miss gives
    // null and no event.
    EXPECT_EQ(stack->removeEffect(3), nullptr);
    EXPECT_EQ(stack->removeEffect(-1), nullptr);
    EXPECT_TRUE(log.types.empty());
    // The removed slot is handed back to the caller. Observers get one event while the list still
    // has three entries and a second event after the removal.
    EXPECT_EQ(stack->removeEffect(2), slot);
    EXPECT_TRUE((log.is<EffectRemoveEvent, EffectRemovedEvent>()));
    EXPECT_EQ(countAtRemove, 3);
    EXPECT_EQ(stack->Effects().count(), 2);

    // Once out of the stack, the slot's changes no longer reach it.
    log.types.clear();
    // The slot is still alive through the local reference, so silence here means the stack stopped
    // observing it, not that it is gone.
    slot->setName("frei");
    EXPECT_TRUE(log.types.empty());
    // The log is destroyed before the stack, being declared later, so it must be detached first or
    // the stack would keep a pointer to a dead observer.
    stack->detach(&log);
}

TEST_F(FxStack, RunsTheChainInOrder)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    stack->insertEffect(0, gainSlot(1)); // 0.5
    stack->insertEffect(1, gainSlot(0)); // 0.25
    SampleBuffer src(2, 3000), dst(2, 3100);
    fxtest::fillRamp(src);
    // The source range ends exactly at its last frame, 10 + 2990 = 3000. Both gains multiply to
    // 0.5 * 0.25 = 0.125, and output frame 100 + i comes from input frame 10 + i.
    ASSERT_EQ(stack->apply(2990, src, 10, dst, 100), 0);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2990; i += 7)
            ASSERT_EQ(dst.channel(c)[100 + i], 0.125f * ramp(c, 10 + i));
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(src.channel(c)[500], ramp(c, 500)) << "the source is only read";
    // 2995 + 10 = 3005 runs past the 3000 source frames, so the stack refuses the range as a
    // single slot does.
    EXPECT_EQ(stack->apply(10, src, 2995, dst, 0), rc::OUT_OF_RANGE);
}

// Whenever nothing processes, dst must still end up holding src: a render reads its effect
// buffer whether or not the stack has anything to do.
TEST_F(FxStack, WithNothingToProcessTheInputStillArrives)
{
    struct Case {
        const char *what;
        std::function<void(FXStackDoc &)> build;
    } cases[] = {
        {"no slots", [](FXStackDoc &) {}},
        {"all bypassed",
         [](FXStackDoc &s) {
             for (int i = 0; i < 2; ++i) {
                 // Program 0 would scale by 0.25, so a bypassed slot that still processed would
                 // fail the byte comparison.
                 ref_ptr<FXDoc> slot = gainSlot(0);
                 slot->setBypass(true);
                 s.insertEffect(i, slot);
             }
         }},
        {"empty slots", [](FXStackDoc &s) {
             s.insertEffect(0, ref_ptr<FXDoc>(new FXDoc));
             s.insertEffect(1, ref_ptr<FXDoc>(new FXDoc("nirgends")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
        c.build(*stack);
        EXPECT_FALSE(stack->hasActiveEffect());
        SampleBuffer src(2, 2048), dst(2, 2048);
        fxtest::fillRamp(src);
        dst.fill(0, 2048, 0x55); // stale data from an earlier block
        ASSERT_EQ(stack->apply(2048, src, 0, dst, 0), 0);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(std::memcmp(dst.channel(ch), src.channel(ch), 2048 * sizeof(float)), 0);
    }
}

TEST_F(FxStack, ABusyStackPassesTheBlockThroughInsteadOfWaiting)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    stack->insertEffect(0, gainSlot(0));
    SampleBuffer src(2, 512), dst(2, 512);
    fxtest::fillRamp(src);
    stack->mutex()->lock(); // the GUI in the middle of a change
    // The mutex is held by this very thread, so the call can only return because it does not wait
    // for the lock.
    ASSERT_EQ(stack->apply(512, src, 0, dst, 0), 0);
    stack->mutex()->unlock();
    EXPECT_EQ(dst.channel(1)[511], ramp(1, 511));
    // With the mutex free, the same call applies the gain: one missed block leaves nothing
    // switched off.
    ASSERT_EQ(stack->apply(512, src, 0, dst, 0), 0);
    EXPECT_EQ(dst.channel(1)[511], 0.25f * ramp(1, 511));
}

TEST_F(FxStack, SumsLatencyAndTailWithAnUnknownTailWinning)
{
    // A tail of -1 means a plug-in does not state one, and 0 means it states none. Known tails add
    // up, as in 4410 + 4410 = 8820, but a single -1 makes the sum -1 wherever it stands in the
    // chain.
    struct Case {
        std::vector<const char *> plugins;
        int latency;
        int tail;
    } cases[] = {
        {{}, 0, 0},
        {{"latency", "many"}, 64, 4410},
        {{"latency", "latency", ""}, 128, 8820},
        {{"many", "gain"}, 0, -1},    // "no tail" and "not given": not given
        {{"gain", "latency"}, 64, -1}, // unknown first
    };
    for (const Case &c : cases) {
        ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
        for (const char *p : c.plugins)
            stack->insertEffect(stack->Effects().count(), ref_ptr<FXDoc>(new FXDoc(p)));
        EXPECT_EQ(stack->latency(), c.latency) << c.plugins.size();
        EXPECT_EQ(stack->tailSize(), c.tail) << c.plugins.size();
    }
}

TEST_F(FxStack, ABypassedOrFailedSlotAddsNeitherLatencyNorTail)
{
    // Their audio passes through undelayed: a render that compensated them would shift
    // and lengthen the take.
    struct Case {
        const char *what;
        std::function<void(FXDoc &)> change;
        int latency, tail;
    } cases[] = {
        {"active", [](FXDoc &) {}, 128, 8820},
        {"one bypassed", [](FXDoc &s) { s.setBypass(true); }, 64, 4410},
    };
    for (const Case &c : cases) {
        ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
        stack->insertEffect(0, ref_ptr<FXDoc>(new FXDoc("latency")));
        stack->insertEffect(1, ref_ptr<FXDoc>(new FXDoc("latency")));
        // Only the first of two equal slots is changed, so bypassing it must halve both sums: 128
        // to 64 and 8820 to 4410.
        c.change(*stack->Effects()[0]);
        EXPECT_EQ(stack->latency(), c.latency) << c.what;
        EXPECT_EQ(stack->tailSize(), c.tail) << c.what;
    }
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    stack->insertEffect(0, ref_ptr<FXDoc>(new FXDoc("throw")));
    stack->insertEffect(1, ref_ptr<FXDoc>(new FXDoc("latency")));
    // The slot counts as loaded but failed. Its unknown tail would otherwise turn the whole sum
    // into -1.
    ASSERT_TRUE(stack->Effects()[0]->Failed());
    EXPECT_EQ(stack->latency(), 64);
    EXPECT_EQ(stack->tailSize(), 4410) << "the failed slot's unknown tail does not count";
}

TEST_F(FxStack, TailsOfAbsurdSizeAddUpWithoutWrapping)
{
    qputenv("RM_VST_TAIL", "2147483647");
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    stack->insertEffect(0, ref_ptr<FXDoc>(new FXDoc("latency")));
    stack->insertEffect(1, ref_ptr<FXDoc>(new FXDoc("latency")));
    const int tail = stack->tailSize();
    // The variable holds for the whole process, so it is cleared before the check and later tests
    // see the usual tail of 4410 again.
    qunsetenv("RM_VST_TAIL");
    // Two tails of the largest 32-bit int would overflow when added as int, so the sum has to stop
    // at that maximum.
    EXPECT_EQ(tail, 2147483647);
}

TEST_F(FxStack, TheWaitingApplyOfRendersWaitsForABusyStack)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    stack->insertEffect(0, gainSlot(0));
    SampleBuffer src(2, 512), dst(2, 512);
    fxtest::fillRamp(src);
    stack->mutex()->lock(); // the GUI in the middle of a change
    std::atomic<bool> done{false};
    std::thread render([&] {
        stack->applyWaiting(512, src, 0, dst, 0);
        done = true;
    });
    // Gives an apply that does not wait ample time to finish and set the flag.
    QThread::msleep(20);
    // This must not be an ASSERT: returning here would destroy a joinable std::thread, which
    // terminates the program.
    EXPECT_FALSE(done.load()) << "a render block does not pass the busy stack";
    stack->mutex()->unlock();
    // Joining first makes the render thread's writes to dst visible before they are read.
    render.join();
    EXPECT_EQ(dst.channel(1)[511], 0.25f * ramp(1, 511)) << "the block has its effect";
}

TEST_F(FxStack, ParameterChangesOfAnySlotMarkTheStack)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    stack->insertEffect(0, gainSlot(0));
    stack->insertEffect(1, gainSlot(0));
    EXPECT_FALSE(stack->paramsChanged());
    // The knob belongs to the second slot, so the stack has to ask beyond its first one.
    stack->Effects()[1]->Effect()->EffEditIdle(); // a knob turned in the plug-in's editor
    EXPECT_TRUE(stack->paramsChanged());
    // Setting the flag on the stack writes it through to the slots, both when clearing and when
    // setting.
    stack->setParamsChanged(false);
    EXPECT_FALSE(stack->paramsChanged());
    EXPECT_FALSE(stack->Effects()[1]->ParamsChanged());
    stack->setParamsChanged(true);
    EXPECT_TRUE(stack->Effects()[0]->ParamsChanged());
}

TEST_F(FxStack, ReinitRestartsEverySlot)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    stack->insertEffect(0, gainSlot(0));
    stack->insertEffect(1, ref_ptr<FXDoc>(new FXDoc));
    stack->Effects()[0]->stop();
    EXPECT_FALSE(stack->hasActiveEffect());
    // A slot without a plug-in does not make the restart fail, and the stopped slot becomes active
    // again without a separate start call.
    EXPECT_EQ(stack->reinit(), 0);
    EXPECT_TRUE(stack->hasActiveEffect());
}

TEST_F(FxStack, ReadingAppendsTheFileSlotsInOrder)
{
    rmtest::TempDir dir;
    const QString path = dir.file("stack.xml");
    rmtest::writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MasterFX><uid>a:b:c:d</uid>"
                           "<FX><uid>1:0:0:1</uid><Name>Eins</Name><Effect>gain</Effect><bypass>false</bypass></FX>"
                           "<FX><uid>1:0:0:2</uid><Name>Zwei</Name><Effect></Effect><bypass>true</bypass></FX>"
                           "<FX><uid>1:0:0:3</uid><Name>Drei</Name><Effect>latency</Effect><bypass>0</bypass></FX>"
                           "</MasterFX>\n");
    // The one slot already present stays at index 0, so the three from the file land at 1 to 3.
    ref_ptr<FXStackDoc> stack(new FXStackDoc(1));
    ASSERT_EQ(loadXMLfromFile(*stack, "MasterFX", path), 0);
    // The parts of the uid are read as hexadecimal.
    EXPECT_EQ(stack->uid(), Uid(0xa, 0xb, 0xc, 0xd));
    ASSERT_EQ(stack->Effects().count(), 4) << "reading keeps the slots the stack had";
    const char *names[] = {"", "Eins", "Zwei", "Drei"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stack->Effects()[i]->Name(), names[i]);
    EXPECT_TRUE(stack->Effects()[1]->Loaded());
    EXPECT_TRUE(stack->Effects()[2]->Bypass());
    // The third file slot writes its bypass as 0, which must read as off, or its 64 frames would
    // be missing here.
    EXPECT_EQ(stack->latency(), 64);

    // Processing goes through the slots it read; the latency plug-in delays by its latency.
    SampleBuffer b(2, 128);
    fxtest::fillRamp(b);
    stack->Effects()[1]->Effect()->EffSetProgram(1);
    ASSERT_EQ(stack->apply(128, b, 0, b, 0), 0);
    EXPECT_EQ(b.channel(0)[63], 0.0f) << "nothing out of the latency plug-in before its latency";
    // Frame 127 carries input frame 127 - 64 = 63, scaled by 0.5 in the first plug-in and by 0.25
    // in the second.
    EXPECT_EQ(b.channel(0)[127], 0.5f * 0.25f * ramp(0, 63)) << "gain then the latency plug-in's program 0";
}
