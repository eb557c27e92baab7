// The effect and time-stretch bounce over real files and the test plug-ins: the latency
// dropped at the start and the tail rendered after the range, render until silence, a
// bypassed or failing stack, absurd tails, refused tempo ratios, a stop before the end, and
// the stretcher.

#include "BounceTestUtil.h"
#include "VST/FxTestUtil.h"

#include "VST/FXStackDoc.h"
#include "basic/AudioConfiguration.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/bounce/FXBounceEngine.h"
#include "file/AudioFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using bouncetest::waitFor;
using bouncetest::waitForEnd;
using cliptest::rampValue;

constexpr int kRange = 10000;

class FXBounceFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(48000);
        Globals::AudioConfig().setOutputGain(1.0);
        fxtest::catalogue();
        source = new ClipDoc;
        ASSERT_EQ(source->_insertRegion(0, ramp("src.wav", kRange, 2), 0, kRange), 0);
    }
    void TearDown() override
    {
        // Its files go back to the factory before the fixture uninstalls it.
        source = nullptr;
        Globals::AudioConfig().setSampleRate(48000);
        cliptest::ClipFixture::TearDown();
    }

    // A stack of the named plug-ins, each at program 2 (gain 1).
    static ref_ptr<FXStackDoc> stackOf(std::initializer_list<const char *> names)
    {
        ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
        for (const char *n : names) {
            ref_ptr<FXDoc> slot(new FXDoc(n));
            if (slot->Effect())
                slot->Effect()->EffSetProgram(2);
            stack->insertEffect(stack->Effects().count(), slot);
        }
        return stack;
    }

    ref_ptr<WritableClipDoc> newTake(const QString &name)
    {
        AudioFormat format(*fab.formatByName("Linear Wave"));
        format.channels = 2;
        format.sampleRate = 48000;
        format.sampleFormat = SampleFormatCode::Float32;
        ref_ptr<WritableClipDoc> take(new WritableClipDoc(format, dir.file(name)));
        take->setUseFilegen(false);
        take->setCreateDisplayData(false);
        return take;
    }

    // The whole range rendered and stopped as the merge does it; the take's frames (left
    // channel), read back from its file.
    std::vector<float> bounce(BounceEngine &e, const QString &name, int *stopResult = nullptr)
    {
        ref_ptr<WritableClipDoc> take = newTake(name);
        EXPECT_EQ(e.setRecordFile(take, 0), 0);
        EXPECT_EQ(e.setRecordRange(0, kRange), 0);
        EXPECT_EQ(e.startRecord(7), 0);
        EXPECT_TRUE(waitForEnd(e));
        EXPECT_EQ(e.LastError(), 0);
        const int rc = e.stopRecord();
        if (stopResult)
            *stopResult = rc;
        else
            EXPECT_EQ(rc, 0);
        e.setRecordFile(nullptr, 0);
        EXPECT_EQ(take->close(false), 0);
        return readBack(dir.file(name));
    }

    std::vector<float> readBack(const QString &path)
    {
        if (!QFile::exists(path))
            return {};
        AudioFileHandle in(fab.open(path), false, &fab);
        EXPECT_TRUE(in);
        if (!in)
            return {};
        const int n = int(in->Length());
        SampleBuffer b(2, std::max(n, 1));
        EXPECT_EQ(in->read(0, n, b.data(), 0), n);
        return std::vector<float>(b.channel(0), b.channel(0) + n);
    }

    ref_ptr<ClipDoc> source;
};

} // namespace

TEST_F(FXBounceFixture, WithoutStackAndTempoEveryBlockIsWrittenUnchangedAndTheStopAddsNothing)
{
    FXBounceEngine e(source, nullptr, false, 1.0);
    EXPECT_FALSE(e.Stream()->hasStretcher());
    const std::vector<float> take = bounce(e, "plain.wav");
    ASSERT_EQ(take.size(), size_t(kRange));
    for (int k = 0; k < kRange; ++k)
        ASSERT_EQ(take[size_t(k)], rampValue(k)) << k;
    EXPECT_EQ(e.Stream()->TailWritten(), 0);
}

TEST_F(FXBounceFixture, TheLatencyIsDroppedAndTheEchoRingsOutInTheTail)
{
    // Given the latency plug-in (64 frames late, an echo every 441 frames at a quarter)
    FXBounceEngine e(source, stackOf({"latency"}), false, 1.0);
    EXPECT_EQ(e.Stream()->Latency(), 64);
    EXPECT_EQ(e.Stream()->Tail(), 4410 + 64);
    // When the range is bounced and stopped
    const std::vector<float> take = bounce(e, "latency.wav");
    // Then the take is the range plus the tail, the source at lag 0 and its echo after it
    ASSERT_EQ(take.size(), size_t(kRange + 4410));
    EXPECT_EQ(e.Stream()->TailWritten(), 4410 + 64);
    std::vector<float> w(take.size(), 0.0f);
    for (size_t n = 0; n < w.size(); ++n) {
        const float x = n < size_t(kRange) ? rampValue(int64_t(n)) : 0.0f;
        w[n] = x + 0.25f * (n >= 441 ? w[n - 441] : 0.0f);
        ASSERT_EQ(take[n], w[n]) << n;
    }
    EXPECT_GT(std::fabs(take[size_t(kRange) + 100]), 0.01f) << "the echo is in the tail";
    EXPECT_LT(std::fabs(take.back()), 1e-5f) << "and has died away at its end";
}

TEST_F(FXBounceFixture, WithoutAFixedTailOnlyTheLatencyOrEverythingUntilSilenceFollows)
{
    // The echo plug-in reports no fixed tail; its one echo sounds 2000 frames after the input.
    struct Case {
        bool untilSilence;
        size_t frames;
    };
    for (const Case c : {Case{false, size_t(kRange)}, Case{true, size_t(kRange + 2000)}}) {
        FXBounceEngine e(source, stackOf({"echo"}), c.untilSilence, 1.0);
        EXPECT_EQ(e.Stream()->Tail(), 64);
        EXPECT_EQ(e.Stream()->RenderUntilSilence(), c.untilSilence);
        const std::vector<float> take = bounce(e, c.untilSilence ? "silence.wav" : "latency-only.wav");
        ASSERT_EQ(take.size(), c.frames) << c.untilSilence;
        EXPECT_EQ(take[100], rampValue(100)) << "the source at lag 0";
        // The last frame written is the last one that sounds: the block after it was quiet.
        EXPECT_GT(std::fabs(take.back()), 1e-5f);
        if (c.untilSilence)
            EXPECT_EQ(take.back(), 0.5f * rampValue(kRange - 1));
    }
}

TEST_F(FXBounceFixture, ABypassedOrFailingStackEqualsThePlainBounce)
{
    BounceEngine plainEngine(source);
    const std::vector<float> plain = bounce(plainEngine, "plain.wav");
    ASSERT_EQ(plain.size(), size_t(kRange));
    struct Case {
        const char *what;
        ref_ptr<FXStackDoc> stack;
    };
    ref_ptr<FXStackDoc> bypassed = stackOf({"latency", "echo"});
    for (const ref_ptr<FXDoc> &slot : bypassed->Effects())
        slot->setBypass(true);
    ref_ptr<FXStackDoc> throwing = stackOf({"throw"});
    for (const Case &c : {Case{"bypassed", bypassed}, Case{"throwing", throwing}}) {
        FXBounceEngine e(source, c.stack, true, 1.0);
        const std::vector<float> take = bounce(e, QString(c.what) + ".wav");
        EXPECT_EQ(take, plain) << c.what;
    }
    EXPECT_TRUE(throwing->Effects()[0]->Failed()) << "the throwing slot is marked failed";
}

TEST_F(FXBounceFixture, AnAbsurdTailIsCutAtSixtySeconds)
{
    // A low rate keeps the sixty seconds small.
    Globals::AudioConfig().setSampleRate(8000);
    qputenv("RM_VST_TAIL", "2147483647");
    ref_ptr<FXStackDoc> stack = stackOf({"latency"});
    FXBounceEngine e(source, stack, false, 1.0);
    qunsetenv("RM_VST_TAIL");
    EXPECT_EQ(e.Stream()->Tail(), 60 * 8000);
    const std::vector<float> take = bounce(e, "long.wav");
    EXPECT_EQ(take.size(), size_t(kRange - 64 + 60 * 8000));
}

TEST_F(FXBounceFixture, ATempoRatioThatIsNoPositiveNumberIsRefusedBeforeAnyFileIsWritten)
{
    for (double ratio : {0.0, -1.5, double(std::nan("")), double(INFINITY)}) {
        const QString name = QStringLiteral("refused-%1.wav").arg(ratio);
        FXBounceEngine e(source, nullptr, false, ratio);
        ref_ptr<WritableClipDoc> take = newTake(name);
        ASSERT_EQ(e.setRecordFile(take, 0), 0);
        ASSERT_EQ(e.setRecordRange(0, kRange), 0);
        EXPECT_EQ(e.startRecord(7), rc::INVALID_ARGUMENT) << ratio;
        EXPECT_FALSE(e.isRendering());
        EXPECT_EQ(e.stopRecord(), 0);
        EXPECT_FALSE(QFile::exists(dir.file(name))) << ratio;
    }
}

TEST_F(FXBounceFixture, AStopBeforeTheRangeEndWritesNothingMore)
{
    // A long range, stopped after its first blocks: the take keeps what was rendered, without
    // a tail, and nothing reaches it after the stop.
    ref_ptr<ClipDoc> longSource(new ClipDoc);
    ASSERT_EQ(longSource->_insertRegion(0, ramp("long.wav", 480000, 2), 0, 480000), 0);
    FXBounceEngine e(longSource, stackOf({"latency"}), false, 1.0);
    ref_ptr<WritableClipDoc> take = newTake("cancelled.wav");
    ASSERT_EQ(e.setRecordFile(take, 0), 0);
    ASSERT_EQ(e.setRecordRange(0, 480000), 0);
    ASSERT_EQ(e.startRecord(7), 0);
    ASSERT_TRUE(waitFor([&] { return e.Locator() >= 3 * 4096; }));
    EXPECT_EQ(e.stopRecord(), 0);
    const LocatorPos rendered = e.Locator();
    EXPECT_FALSE(e.isRendering());
    EXPECT_EQ(e.Stream()->TailWritten(), 0);
    EXPECT_EQ(take->WrittenEnd(), rendered - 64);
    EXPECT_EQ(e.stopRecord(), 0) << "a second stop renders no tail either";
    EXPECT_EQ(take->WrittenEnd(), rendered - 64);
    e.setRecordFile(nullptr, 0);
    EXPECT_EQ(take->close(false), 0);
}

TEST_F(FXBounceFixture, TheStretcherHalvesTheDurationAndItsHeldEndIsWrittenByTheStop)
{
    FXBounceEngine same(source, nullptr, false, 1.0);
    EXPECT_FALSE(same.Stream()->hasStretcher()) << "a ratio of exactly 1 makes no stretcher";
    ref_ptr<ClipDoc> second(new ClipDoc);
    ASSERT_EQ(second->_insertRegion(0, ramp("second.wav", 48000, 2), 0, 48000), 0);
    FXBounceEngine e(second, nullptr, false, 2.0);
    ASSERT_TRUE(e.Stream()->hasStretcher());
    ref_ptr<WritableClipDoc> take = newTake("fast.wav");
    ASSERT_EQ(e.setRecordFile(take, 0), 0);
    ASSERT_EQ(e.setRecordRange(0, 48000), 0);
    ASSERT_EQ(e.startRecord(7), 0);
    ASSERT_TRUE(waitForEnd(e));
    const int32_t beforeStop = take->WrittenEnd();
    ASSERT_EQ(e.stopRecord(), 0);
    EXPECT_GT(e.Stream()->TailWritten(), 0) << "the stretcher's held end comes with the stop";
    EXPECT_EQ(take->WrittenEnd(), beforeStop + e.Stream()->TailWritten());
    EXPECT_NEAR(take->WrittenEnd(), 24000, 240);
    e.setRecordFile(nullptr, 0);
    EXPECT_EQ(take->close(false), 0);
}
