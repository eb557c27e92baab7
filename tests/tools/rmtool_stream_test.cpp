// rmtool stream end to end: documents played through the engine's ring read, compared with
// sox and with rmtool mix: a file streams to itself, a repeated loop equals sox's repeat,
// a stalled refill costs silence and is back in step, and the track below is ducked by the
// one above. A write that fails while the refill thread runs ends in one line.

#include "support/SmallDisk.h"
#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/SampleBuffer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using rmtest::run;

class RmtoolStream : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
    }
    // A deterministic stereo sweep of the given length.
    QString sweep(const QString &name, double seconds)
    {
        const QString p = dir.file(name);
        const auto r = run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", p, "synth", QString::number(seconds),
                                   "sine", "100-3000", "sine", "300-5000", "vol", "0.7"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }
    // The largest sample of a minus b (sox mixes them with -1 on b).
    static double maxDifference(const QString &a, const QString &b, const QStringList &effects = {})
    {
        const auto r = run("sox", QStringList{"-m", "-v", "1", a, "-v", "-1", b, "-n"} + effects + QStringList{"stat"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        const QRegularExpression re("Maximum amplitude:\\s*(\\S+)");
        const auto m = re.match(QString::fromUtf8(r.err));
        EXPECT_TRUE(m.hasMatch()) << r.err.constData();
        return m.captured(1).toDouble();
    }
    static long value(const QByteArray &out, const QString &key)
    {
        const auto m = QRegularExpression("(?m)^" + key + ": (\\d+)$").match(QString::fromUtf8(out));
        return m.hasMatch() ? m.captured(1).toLong() : -1;
    }
    static std::vector<float> decode(const QString &path)
    {
        const auto r = run("sox", {path, "-t", "f32", "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        std::vector<float> s(size_t(r.out.size()) / 4);
        std::memcpy(s.data(), r.out.constData(), s.size() * 4);
        return s;
    }

    rmtest::TempDir dir;
};

} // namespace

TEST_F(RmtoolStream, AFileStreamsToItself)
{
    const QString s = sweep("s.wav", 3.0);
    const QString o = dir.file("o.wav");
    const auto r = run(rmtest::rmtool(), {"stream", s, o, "--ring", "4096", "--block", "300"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(value(r.out, "frames"), 144000);
    EXPECT_EQ(value(r.out, "underruns"), 0);
    EXPECT_TRUE(r.out.contains("meter 1: level ")) << r.out.constData();
    EXPECT_EQ(maxDifference(o, s), 0.0);
    const auto info = run("soxi", {"-b", o});
    EXPECT_EQ(info.out.trimmed(), "32");
}

TEST_F(RmtoolStream, ARepeatedLoopEqualsSoxRepeat)
{
    const QString s = sweep("s.wav", 2.0);
    const QString o = dir.file("o.wav"), e = dir.file("e.wav");
    const auto r = run(rmtest::rmtool(), {"stream", s, o, "--inner", "48000", "4800", "--mode", "3", "--frames", "96000",
                                          "--ring", "8192"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(value(r.out, "frames"), 96000);
    ASSERT_EQ(run("sox", {s, e, "trim", "48000s", "4800s", "repeat", "19"}).exitCode, 0);
    EXPECT_EQ(maxDifference(o, e), 0.0);
}

TEST_F(RmtoolStream, AStalledRefillCostsSilenceAndIsBackInStep)
{
    const QString s = sweep("s.wav", 2.0);
    const QString o = dir.file("o.wav");
    const auto r = run(rmtest::rmtool(),
                       {"stream", s, o, "--ring", "8192", "--block", "256", "--stall", "20000", "10000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_GT(value(r.out, "underruns"), 0);
    EXPECT_EQ(value(r.out, "frames"), 96000);
    EXPECT_EQ(maxDifference(o, s, {"trim", "30512s"}), 0.0);
    EXPECT_GT(maxDifference(o, s), 0.1); // the stall was heard
}

TEST_F(RmtoolStream, TheTrackBelowIsDuckedByTheOneAbove)
{
    AudioFactory fab;
    fab.addFormats(&algGetAudioFormat);
    ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
    Globals::setAudioFab(&fab);
    Globals::AudioConfig().setSampleRate(48000);
    const QString a = sweep("a.wav", 1.0), b = sweep("b.wav", 2.0);
    const QString plainFile = dir.file("plain.xml"), duckedFile = dir.file("ducked.xml");
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    ref_ptr<ClipDoc> top(new ClipDoc), below(new ClipDoc);
    ASSERT_EQ(top->_insertRegion(0, a, 0, -1), 0);
    ASSERT_EQ(below->_insertRegion(0, b, 0, -1), 0);
    ASSERT_EQ(arr->Track(0)->_addClip(top, 24000), 0);
    ASSERT_EQ(arr->Track(1)->_addClip(below, 0), 0);
    ASSERT_EQ(arr->save(plainFile), 0);
    ASSERT_EQ(arr->Track(0)->setClipDuckMaster(0, true), 0);
    arr->Track(0)->setClipDuckDepth(0, 0.25f);
    ASSERT_EQ(arr->save(duckedFile), 0);

    const QString mixed = dir.file("mix.wav"), plain = dir.file("plain.wav"), ducked = dir.file("ducked.wav");
    ASSERT_EQ(run(rmtest::rmtool(), {"mix", plainFile, mixed, "--track", "1"}).exitCode, 0);
    const auto p = run(rmtest::rmtool(), {"stream", plainFile, plain, "--track", "1"});
    ASSERT_EQ(p.exitCode, 0) << p.err.constData();
    EXPECT_EQ(maxDifference(plain, mixed), 0.0);

    const auto d = run(rmtest::rmtool(), {"stream", duckedFile, ducked, "--track", "1"});
    ASSERT_EQ(d.exitCode, 0) << d.err.constData();
    // The difference is exactly the ducking of the track above.
    const std::vector<float> mix = decode(mixed), got = decode(ducked);
    ASSERT_EQ(mix.size(), got.size());
    const int frames = int(mix.size() / 2);
    SampleBuffer gains(2, frames);
    for (int c = 0; c < 2; ++c)
        std::fill(gains.channel(c), gains.channel(c) + frames, 1.0f);
    ASSERT_EQ(arr->Track(0)->applyDucking(0, frames, gains, 2, 0), 0);
    bool anyDucked = false;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            const float g = gains.channel(c)[i];
            anyDucked |= g < 0.99f;
            ASSERT_NEAR(got[size_t(2 * i + c)], mix[size_t(2 * i + c)] * g, 1e-6) << i;
        }
    EXPECT_TRUE(anyDucked);
    // The documents give their files back to the factory before it goes.
    top = below = nullptr;
    arr = nullptr;
    Globals::setAudioFab(nullptr);
}

TEST_F(RmtoolStream, BadArgumentsGiveOneLine)
{
    const QString s = sweep("s.wav", 0.5);
    const QString o = dir.file("o.wav");
    AudioFactory fab;
    const QString arrFile = dir.file("arr.xml");
    {
        ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
        ASSERT_EQ(arr->save(arrFile), 0);
    }
    const std::vector<QStringList> cases = {
        {"stream", arrFile, o, "--track", "2"},
        {"stream", s, o, "--mode", "5"},
        {"stream", s, o, "--mode", "3"},
        {"stream", s, o, "--block", "70000"},
        {"stream", s, o, "--ring", "1000", "--block", "1025"},
    };
    for (const QStringList &c : cases) {
        const auto r = run(rmtest::rmtool(), c);
        EXPECT_NE(r.exitCode, 0) << c.join(' ').toUtf8().constData();
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.constData();
        EXPECT_TRUE(r.err.startsWith("rmtool stream: ")) << r.err.constData();
    }
}

TEST_F(RmtoolStream, AFullDiskWhileStreamingEndsInOneLine)
{
    // Given: a 2 s stereo file, whose 32-bit copy (768 KiB) outgrows a disk of 256 KiB.
    const QString s = sweep("s.wav", 2.0);
    rmtest::SmallDisk disk(256);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const QString o = disk.file("o.wav");
    // When: it streams onto that disk, the refill thread running beside the writes.
    const auto r = run(rmtest::rmtool(), {"stream", s, o});
    // Then: the tool says which write failed, in one line, and exits with 1 instead of aborting.
    EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.constData();
    EXPECT_TRUE(r.err.startsWith("rmtool stream: write to " + QFile::encodeName(o) + " failed")) << r.err.constData();
}
