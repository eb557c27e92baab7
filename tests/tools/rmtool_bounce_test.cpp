// rmtool bounce end to end, checked by independent tools: an arrangement mixdown against
// sox's own mix of the same sources, a clip bounce against rmtool render, a tempo-changed
// bounce measured by soxi and sox stat, lsp's limiter in the stack, and failures that leave
// no file behind.

#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using rmtest::run;

// Reads the samples through sox, not through the project's own reader, so an error there cannot
// hide itself. The result is interleaved, two values a frame for stereo. A failed run is reported
// with EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<int16_t> decode16(const QString &path)
{
    const auto r = run("sox", {path, "-t", "s16", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    std::vector<int16_t> s(size_t(r.out.size()) / 2);
    std::memcpy(s.data(), r.out.constData(), s.size() * 2);
    return s;
}

std::vector<float> decodeF(const QString &path)
{
    const auto r = run("sox", {path, "-t", "f32", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    std::vector<float> s(size_t(r.out.size()) / 4);
    std::memcpy(s.data(), r.out.constData(), s.size() * 4);
    return s;
}

// Gives the largest sample difference in 16-bit steps. A different length is reported as a
// failure, and the loop then stays within the shorter vector. The samples are widened to int
// first, as the difference of two 16-bit values can need 17 bits.
int maxDifference(const std::vector<int16_t> &a, const std::vector<int16_t> &b)
{
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// sox prints its stat report on the error stream, hence r.err. The key must match the label with
// its inner spaces, as in "Rough   frequency". Without a match the result is 0, but the
// expectation has already failed, so a test that wants 0 cannot pass by accident.
double statValue(const QString &path, const QStringList &effects, const QString &key)
{
    const auto r = run("sox", QStringList{path, "-n"} + effects + QStringList{"stat"});
    const auto m = QRegularExpression(QRegularExpression::escape(key) + R"(:\s+([0-9.eE+-]+))")
                       .match(QString::fromUtf8(r.err));
    EXPECT_TRUE(m.hasMatch()) << r.err.constData();
    return m.captured(1).toDouble();
}

// Finds a line of the form "key: word" in the tool's output. A missing key gives an empty string,
// which toInt turns into 0, so a check against 0 should compare the text, as the tail and frames
// checks do. The key goes into the pattern unescaped and must be a plain word.
QString value(const QByteArray &out, const QString &key)
{
    const auto m = QRegularExpression("^" + key + R"(: (\S+)$)", QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(out));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The documents are built and saved in the test process, while the bounce runs in a separate
// rmtool process that knows them from the saved XML alone. Whatever a test sets on a track or clip
// therefore has to survive saving and loading to be heard.
class RmtoolBounce : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
            GTEST_SKIP() << "sox is missing";
        // The format library and the sample rate serve the documents made in this process; 48000
        // matches the rate of all the sources that sox makes below.
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(48000);
    }
    // The global pointer refers to a member of the fixture, so it is cleared before that member is
    // destroyed.
    void TearDown() override { Globals::setAudioFab(nullptr); }

    // The first synth argument is the length in seconds. Two waveforms go to the left and the
    // right channel, which lets a swapped or mixed channel show up in a comparison.
    QString sox(const QString &name, const QStringList &synth)
    {
        const QString path = dir.file(name);
        const auto r = run("sox", QStringList{"-n", "-r", "48000", "-c", "2", "-b", "16", path, "synth"} + synth);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return path;
    }
    // The length -1 takes the whole file: a 3 s source later bounces to 144000 frames.
    static ref_ptr<ClipDoc> clipOf(const QString &file)
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        EXPECT_EQ(clip->_insertRegion(0, file, 0, -1), 0);
        return clip;
    }
    rmtest::ProcessResult bounce(const QStringList &args) { return run(rmtest::rmtool(), QStringList{"bounce"} + args); }

    rmtest::TempDir dir;
    AudioFactory fab;
};

} // namespace

TEST_F(RmtoolBounce, AThreeTrackMixdownNullsAgainstSoxAndSoloLeavesOnlyTheSoloTrack)
{
    // Given three stereo tracks: gain 0.5 panned left, gain 1, and a muted one
    const QString t1 = sox("t1.wav", {"3", "sine", "440", "sine", "660", "vol", "0.3"});
    const QString t2 = sox("t2.wav", {"3", "sine", "1000", "sine", "1500", "vol", "0.3"});
    const QString t3 = sox("t3.wav", {"3", "whitenoise", "vol", "0.3"});
    struct Variant {
        const char *name;
        int solo;
    };
    // The three variants are no solo, solo on the plain track, and solo on the muted track. The
    // last one must be silent, because mute wins over solo and solo silences the others.
    for (const Variant v : {Variant{"mix", -1}, Variant{"solo", 1}, Variant{"muted-solo", 2}}) {
        const QString arranger = dir.file(QString(v.name) + ".xml");
        {
            const ref_ptr<ArrangerDoc> a(new ArrangerDoc(3));
            const QString files[] = {t1, t2, t3};
            for (int t = 0; t < 3; ++t)
                ASSERT_EQ(a->Track(t)->_addClip(clipOf(files[t]), 0), 0);
            a->Track(0)->setGain(0.5f);
            a->Track(0)->setPan(-1.0f);
            a->Track(2)->setMute(true);
            if (v.solo >= 0)
                a->Track(v.solo)->setSolo(true);
            ASSERT_EQ(a->save(arranger), 0);
        }
        // When it is bounced into a 16-bit file
        const QString out = dir.file(QString(v.name) + "-out.wav");
        const auto r = bounce({arranger, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData() << r.out.constData();
        // 3 s at 48000 Hz are 144000 frames, and without effects or a tempo change nothing is
        // added after them.
        EXPECT_EQ(value(r.out, "frames"), "144000");
        EXPECT_EQ(value(r.out, "channels"), "2");
        EXPECT_EQ(value(r.out, "tail"), "0");
        // Then it equals sox's mix of the audible sources within 2 LSB
        QString reference = dir.file(QString(v.name) + "-ref.wav");
        if (v.solo < 0) {
            // Full left keeps the left channel at the track gain of 0.5 and drops the right one;
            // the 660 Hz tone must not move over to the left. The option -D turns dithering off,
            // which would otherwise add noise to the reference.
            const QString left = dir.file("t1-left.wav");
            ASSERT_EQ(run("sox", {"-D", t1, left, "remix", "1v0.5", "0"}).exitCode, 0);
            // The explicit volumes are needed because sox scales its inputs down when it mixes
            // them without.
            const auto m = run("sox", {"-D", "-m", "-v", "1", left, "-v", "1", t2, "-b", "16", reference});
            ASSERT_EQ(m.exitCode, 0) << m.err.constData();
        } else if (v.solo == 1) {
            // This track has neither gain nor pan set, so its source file is itself the reference.
            reference = t2;
        } else {
            ASSERT_EQ(run("sox", {t1, reference, "vol", "0"}).exitCode, 0);
        }
        // The tolerance covers rounding: the reference is rounded once for the halved left channel
        // and again for the mix.
        EXPECT_LE(maxDifference(decode16(out), decode16(reference)), 2) << v.name;
    }
}

TEST_F(RmtoolBounce, AClipBouncesAsRmtoolRenderRendersItAndWithoutFadesOnlyItsEnvelopesApply)
{
    const QString src = sox("tone.wav", {"2", "sine", "300", "sine", "500", "vol", "0.6"});
    // Both clips share the source and the volume envelope, from 1.0 at frame 30000 to 0.3 at
    // 60000. They differ in gain, pan and fades alone, which is exactly what --no-fades has to
    // leave out.
    auto build = [&](const QString &name, bool withFades) {
        const ref_ptr<ClipDoc> clip = clipOf(src);
        EXPECT_GE(clip->VolumeMarkers()->_insertVolumeMarker(30000, 1.0f, 0), 0);
        EXPECT_GE(clip->VolumeMarkers()->_insertVolumeMarker(60000, 0.3f, 0), 0);
        if (withFades) {
            clip->setGain(0.7f);
            clip->setPan(0.4f);
            EXPECT_EQ(clip->_setFadeinLength(9000), 0);
            EXPECT_EQ(clip->_setFadeoutLength(12000), 0);
        }
        const QString path = dir.file(name);
        EXPECT_EQ(clip->save(path), 0);
        return path;
    };
    const QString full = build("full.xml", true);
    const QString envelopesOnly = build("envelopes.xml", false);
    struct Case {
        QString clip;
        QStringList flags;
        QString reference;
    };
    // The first case compares a clip with its own rendering, the second the full clip bounced with
    // --no-fades against the rendering of the clip that never had fades. No difference is allowed,
    // as both sides come from rmtool.
    for (const Case &c : {Case{full, {}, full}, Case{full, {"--no-fades"}, envelopesOnly}}) {
        const QString bounced = dir.file("bounced.wav"), rendered = dir.file("rendered.wav");
        const auto b = bounce(QStringList{c.clip, bounced} + c.flags);
        ASSERT_EQ(b.exitCode, 0) << b.err.constData();
        const auto r = run(rmtest::rmtool(), {"render", c.reference, rendered});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(maxDifference(decode16(bounced), decode16(rendered)), 0) << c.flags.join(" ").toStdString();
    }
    // The two really differ: the fades, the gain and the pan are not heard without them.
    const QString plain = dir.file("plain.wav");
    ASSERT_EQ(bounce({full, plain, "--no-fades"}).exitCode, 0);
    ASSERT_EQ(bounce({full, dir.file("faded.wav")}).exitCode, 0);
    EXPECT_GT(maxDifference(decode16(plain), decode16(dir.file("faded.wav"))), 100);
}

TEST_F(RmtoolBounce, TheChannelSelectionGivesAMonoMixOrOneSourceChannel)
{
    const QString src = sox("lr.wav", {"2", "sine", "440", "sine", "1000", "vol", "0.4"});
    const QString arranger = dir.file("lr.xml");
    {
        const ref_ptr<ArrangerDoc> a(new ArrangerDoc(1));
        ASSERT_EQ(a->Track(0)->_addClip(clipOf(src), 0), 0);
        ASSERT_EQ(a->save(arranger), 0);
    }
    struct Case {
        QString select;
        QStringList remix;
    };
    // Selection 0 puts half of each channel into both outputs, 2 puts the second source channel
    // into both, and -1 keeps stereo. The reference has two channels each time, so the bounced
    // file must stay stereo even for a mono choice.
    for (const Case &c : {Case{"0", {"1v0.5,2v0.5", "1v0.5,2v0.5"}}, Case{"2", {"2", "2"}}, Case{"-1", {"1", "2"}}}) {
        const QString out = dir.file("sel" + c.select + ".wav"), ref = dir.file("ref" + c.select + ".wav");
        const auto r = bounce({arranger, out, "--select", c.select});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        ASSERT_EQ(run("sox", QStringList{"-D", src, ref, "remix"} + c.remix).exitCode, 0);
        EXPECT_LE(maxDifference(decode16(out), decode16(ref)), 2) << c.select.toStdString();
    }
    EXPECT_NE(bounce({arranger, dir.file("bad.wav"), "--select", "3"}).exitCode, 0);
}

TEST_F(RmtoolBounce, RangesOutsideTheMaterialGiveSilenceAndAnEmptyRangeAnEmptyFile)
{
    const QString src = sox("one.wav", {"1", "sine", "440", "vol", "0.5"});
    const QString clip = dir.file("one.xml");
    ASSERT_EQ(clipOf(src)->save(clip), 0);
    const QString past = dir.file("past.wav");
    // The source ends at frame 48000, so this range lies wholly behind it. The end is exclusive:
    // 100000 - 96000 gives 4000 frames.
    auto r = bounce({clip, past, "--range", "96000", "100000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(value(r.out, "frames"), "4000");
    EXPECT_EQ(statValue(past, {}, "Maximum amplitude"), 0.0);
    const QString empty = dir.file("empty.wav");
    // Equal ends are a valid request and no error; soxi must still be able to read the file and
    // count 0 samples.
    r = bounce({clip, empty, "--range", "1000", "1000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(value(r.out, "frames"), "0");
    EXPECT_EQ(run("soxi", {"-s", empty}).out.trimmed(), "0");
}

TEST_F(RmtoolBounce, TempoTwoHalvesTheDurationKeepsThePitchAndWritesTheEnd)
{
    const QString src = sox("k.wav", {"10", "sine", "1000", "vol", "0.5"});
    const QString arranger = dir.file("k.xml");
    {
        const ref_ptr<ArrangerDoc> a(new ArrangerDoc(1));
        ASSERT_EQ(a->Track(0)->_addClip(clipOf(src), 0), 0);
        ASSERT_EQ(a->save(arranger), 0);
    }
    const QString out = dir.file("fast.wav");
    const auto r = bounce({arranger, out, "--tempo", "2.0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // 10 s at double tempo last 5 s, with 50 ms allowed for the stretching.
    EXPECT_NEAR(run("soxi", {"-D", out}).out.trimmed().toDouble(), 5.0, 0.05);
    // Plain faster playback would halve the duration too, but would move the tone to 2000 Hz; the
    // frequency tells the two apart.
    EXPECT_NEAR(statValue(out, {"remix", "1"}, "Rough   frequency"), 1000.0, 10.0);
    // A sine of amplitude 0.5 has an RMS of about 0.35. If the frames still held by the stretcher
    // were dropped or replaced by silence, the last 0.1 s would fall well below that.
    EXPECT_GT(statValue(out, {"trim", "-0.1"}, "RMS     amplitude"), 0.1) << "the stretched end is written";
    EXPECT_GT(value(r.out, "tail").toInt(), 0);
}

TEST_F(RmtoolBounce, FailuresExitWithTheirCodeAndLeaveNoFile)
{
    const QString src = sox("f.wav", {"1", "sine", "440"});
    const QString clip = dir.file("f.xml");
    ASSERT_EQ(clipOf(src)->save(clip), 0);
    struct Case {
        QString out;
        QStringList flags;
        const char *code;
    };
    // A missing directory has its own code, while the three bad tempos share one. NaN needs its
    // own case because it compares false with any number, so a test for values up to zero would
    // let it through.
    const Case cases[] = {
        {dir.file("nirgends/out.wav"), {}, "rc=-984"},
        {dir.file("t0.wav"), {"--tempo", "0"}, "rc=-971"},
        {dir.file("tneg.wav"), {"--tempo", "-2"}, "rc=-971"},
        {dir.file("tnan.wav"), {"--tempo", "nan"}, "rc=-971"},
    };
    for (const Case &c : cases) {
        const auto r = bounce(QStringList{clip, c.out} + c.flags);
        EXPECT_NE(r.exitCode, 0) << c.code;
        // The error has to be one line carrying the code, and no partly written file may remain.
        EXPECT_TRUE(r.err.contains(c.code)) << r.err.constData();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
        EXPECT_FALSE(QFile::exists(c.out)) << c.out.toStdString();
    }
}

TEST_F(RmtoolBounce, LspsLimiterKeepsTheTakeAlignedAndAsLongAsTheRange)
{
    const QString lsp = "/usr/lib/vst/lsp-plugins";
    // The name of the core library varies, so it is looked up by pattern and linked under the name
    // found.
    const QStringList cores = QDir(lsp).entryList({"lsp-plugins-vst2-*.so"});
    if (!QFile::exists(lsp + "/limiter-stereo.so") || cores.isEmpty())
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    // Only the limiter and its core in the plug-in directory: a scan of all would load all.
    QDir().mkpath(dir.file("vst"));
    QFile::link(lsp + "/limiter-stereo.so", dir.file("vst/limiter-stereo.so"));
    QFile::link(lsp + "/" + cores.first(), dir.file("vst/" + cores.first()));
    qputenv("VST_PATH", dir.file("vst").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.file("config").toUtf8());
    // The plug-in's own allocations outlive its unloading; they are not ours to report.
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", "detect_leaks=0");

    const QString src = sox("noise.wav", {"3", "whitenoise", "vol", "0.5"});
    const QString clip = dir.file("noise.xml");
    ASSERT_EQ(clipOf(src)->save(clip), 0);
    const QString plain = dir.file("plain.wav"), limited = dir.file("limited.wav"), silence = dir.file("s.wav");
    ASSERT_EQ(bounce({clip, plain}).exitCode, 0);
    const auto r = bounce({clip, limited, "--fx", "limiter-stereo"});
    const auto s = bounce({clip, silence, "--fx", "limiter-stereo", "--tail", "silence"});
    qputenv("ASAN_OPTIONS", asan);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    ASSERT_EQ(s.exitCode, 0) << s.err.constData();
    // 240 frames are 5 ms at 48 kHz. The file still has the length of the range, so the delay must
    // be taken off at the start and the held frames fetched at the end.
    EXPECT_EQ(value(r.out, "latency").toInt(), 240);
    EXPECT_EQ(value(r.out, "frames"), "144000");

    const std::vector<float> a = decodeF(plain), b = decodeF(limited);
    // The loop below reads both files with the same index range, so equal lengths are required
    // first.
    ASSERT_EQ(a.size(), b.size());
    // The cross-correlation of the left channels peaks at lag 0.
    int best = 1 << 20;
    double bestValue = -1;
    for (int lag = -400; lag <= 400; ++lag) {
        double sum = 0;
        // The middle second leaves room for the shift: the indices stay between 47600 and 96399 of
        // 144000 frames. The factor 2 picks the left channel, and the signed cast keeps the
        // addition of a negative lag correct.
        for (size_t i = 48000; i < 96000; ++i)
            sum += double(a[2 * i]) * double(b[2 * size_t(int64_t(i) + lag)]);
        if (sum > bestValue) {
            bestValue = sum;
            best = lag;
        }
    }
    EXPECT_EQ(best, 0);
    // With --tail silence the file may run on past the range until the effect falls silent, but by
    // 1024 frames at most, and it may not get shorter.
    const int longer = value(s.out, "frames").toInt() - 144000;
    EXPECT_GE(longer, 0);
    EXPECT_LE(longer, 1024);
}
