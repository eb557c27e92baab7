// Regions on real WAV ramps: bounds and their errors, placeholders, reverse, pitch and gain
// reads, display values; the crossfade curve, its table and its XML.

#include "doc/ClipTestFiles.h"

#include "basic/ErrorException.h"
#include "basic/Globals.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/LoadErrors.h"
#include "doc/clip/ShortSampleBuffer.h"
#include "doc/clip/SincTable.h"
#include "doc/clip/XFadeDoc.h"
#include "file/DisplayFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using cliptest::ClipFixture;
using cliptest::rampValue;

// The frames of one channel after a region read into a fresh buffer.
std::vector<float> readRegion(ClipRegion &r, int32_t pos, int32_t count, int &got, int channel = 0)
{
    SampleBuffer b(std::max(r.Channels(), 1), count + 2);
    b.fill(0, count + 2, 0x7f); // a pattern no read leaves behind by accident
    got = r.readSamples(pos, count, b, 1);
    return std::vector<float>(b.channel(channel) + 1, b.channel(channel) + 1 + count);
}

std::vector<float> rampFrames(std::initializer_list<int> frames)
{
    std::vector<float> v;
    for (int f : frames)
        v.push_back(f < 0 ? 0.0f : rampValue(f));
    return v;
}

using Region = ClipFixture;

TEST_F(Region, BoundsAreCheckedAndAFailedSetterChangesNothing)
{
    const QString p = ramp("take.wav", 100);
    ClipRegion r;
    EXPECT_EQ(r._setFirstSample(0), -964);
    EXPECT_EQ(r._setLength(10), -964);
    EXPECT_EQ(r.Channels(), 0);
    EXPECT_TRUE(r.Filename().isEmpty());

    ASSERT_EQ(r._setFilename(p, 30, -1), 0);
    EXPECT_EQ(r.FirstSample(), 30);
    EXPECT_EQ(r.Length(), 70);
    EXPECT_EQ(r.Filename(), p);
    EXPECT_EQ(r.Channels(), 1);
    AudioFile *f = r.File();
    EXPECT_EQ(fab.useCount(f), 1);

    struct Case {
        int32_t first, length;
        int rc;
    };
    for (const Case &c : {Case{101, -1, -988}, Case{-1, 10, -988}, Case{0, 101, -988}, Case{10, -2, -988},
                          Case{100, 0, 0}, Case{0, 100, 0}}) {
        ClipRegion other;
        EXPECT_EQ(other._setFilename(p, c.first, c.length), c.rc) << c.first << " " << c.length;
        // A failed attempt gives its use of the file back.
        EXPECT_EQ(fab.useCount(f), c.rc == 0 ? 2 : 1);
    }
    EXPECT_EQ(r._setFirstSample(31), -988);
    EXPECT_EQ(r._setLength(71), -988);
    EXPECT_EQ(r._setFirstSample(-1), -988);
    EXPECT_EQ(r.FirstSample(), 30);
    EXPECT_EQ(r.Length(), 70);
    ASSERT_EQ(r._setLength(20), 0);
    ASSERT_EQ(r._setFirstSample(80), 0);
    EXPECT_EQ(r.Length(), 20);

    // A copy shares the file and every value.
    r._setGain(0.5f);
    r._setPitch(1.5f);
    r._setReverse(true);
    r._setLocator(1234);
    r._setXFade(XFadeDoc(10, 20, 1, 0, 0));
    auto c = r.copy();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->File(), f);
    EXPECT_EQ(fab.useCount(f), 2);
    EXPECT_EQ(c->FirstSample(), 80);
    EXPECT_EQ(c->Length(), 20);
    EXPECT_EQ(c->Gain(), 0.5f);
    EXPECT_EQ(c->Pitch(), 1.5f);
    EXPECT_TRUE(c->Reverse());
    EXPECT_EQ(c->Locator(), 1234);
    EXPECT_EQ(c->XFade(), XFadeDoc(10, 20, 1, 0, 0));
    c.reset();
    EXPECT_EQ(fab.useCount(f), 1);

    // Another file replaces the first one and releases it.
    const QString q = ramp("other.wav", 50);
    ASSERT_EQ(r._setFilename(q, 0, 50), 0);
    EXPECT_FALSE(fab.isOpen(p));
}

TEST_F(Region, MissingAudioUsesAGrowingPlaceholderOnlyWhileAllowed)
{
    const QString missing = dir.file("gone.wav");
    ClipRegion r;
    EXPECT_EQ(r._setFilename(missing, 0, 10), -982);
    EXPECT_EQ(r.File(), nullptr);

    ClipRegion::usePlaceholders = true;
    ASSERT_EQ(r._setFilename(missing, 100, 500), 0);
    EXPECT_EQ(r.Filename(), missing + ".alg");
    EXPECT_EQ(r.File()->Length(), 600);
    ASSERT_EQ(r._setLength(1000), 0);
    EXPECT_EQ(r.File()->Length(), 1100);
    ClipRegion::usePlaceholders = false;
    // Outside a load the placeholder keeps its size like any file.
    EXPECT_EQ(r._setLength(1001), -988);

    int got = 0;
    const auto v = readRegion(r, 100, 16, got);
    EXPECT_EQ(got, 16);
    EXPECT_EQ(v, std::vector<float>(16, 0.0f));
}

TEST_F(Region, ReadsApplyReverseAndGain)
{
    const QString p = ramp("eight.wav", 8);
    ClipRegion r;
    ASSERT_EQ(r._setFilename(p, 2, 4), 0);
    struct Case {
        const char *what;
        bool reverse;
        float gain;
        int32_t pos, count;
        int got;
        std::vector<float> frames;
    };
    const std::vector<Case> cases = {
        {"plain", false, 1.0f, 2, 4, 4, rampFrames({2, 3, 4, 5})},
        {"plain tail of the file", false, 1.0f, 6, 4, 2, rampFrames({6, 7, -1, -1})},
        {"reversed", true, 1.0f, 2, 4, 4, rampFrames({5, 4, 3, 2})},
        {"reversed inner part", true, 1.0f, 3, 2, 2, rampFrames({4, 3})},
        // Mirrored, the window runs past frame 0: silence there, counted as delivered.
        {"reversed past the file's start", true, 1.0f, 5, 4, 4, rampFrames({2, 1, 0, -1})},
        {"reversed past the file's end", true, 1.0f, -2, 4, 4, rampFrames({-1, -1, 7, 6})},
        {"gain", false, 0.5f, 2, 4, 4, {1 / 32768.0f, 1.5f / 32768, 2 / 32768.0f, 2.5f / 32768}},
    };
    for (const Case &c : cases) {
        r._setReverse(c.reverse);
        r._setGain(c.gain);
        int got = 0;
        EXPECT_EQ(readRegion(r, c.pos, c.count, got), c.frames) << c.what;
        EXPECT_EQ(got, c.got) << c.what;
    }
}

TEST_F(Region, ReversedRegionEqualsSoxReverseOfItsWindow)
{
    const QString p = ramp("stereo.wav", 3000, 2);
    const QString cut = dir.file("cut.wav");
    ASSERT_EQ(rmtest::run("sox", {p, cut, "trim", "1000s", "1500s", "reverse"}).exitCode, 0);
    ClipRegion r, ref;
    ASSERT_EQ(r._setFilename(p, 1000, 1500), 0);
    ASSERT_EQ(ref._setFilename(cut, 0, -1), 0);
    ASSERT_EQ(ref.Length(), 1500);
    r._setReverse(true);
    SampleBuffer a(2, 1500), b(2, 1500);
    // In two blocks, as the clip reads: the second block must follow the first.
    ASSERT_EQ(r.readSamples(1000, 700, a, 0), 700);
    ASSERT_EQ(r.readSamples(1700, 800, a, 700), 800);
    ASSERT_EQ(ref.readSamples(0, 1500, b, 0), 1500);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ(a.channel(ch)[i], b.channel(ch)[i]) << ch << " " << i;
    EXPECT_EQ(a.channel(1)[0], rampValue(2499, 1));
}

TEST_F(Region, PitchedReadsStepThroughTheFile)
{
    const QString p = ramp("ramp.wav", 400, 2);
    ClipRegion r;
    ASSERT_EQ(r._setFilename(p, 100, 200), 0);

    // Pitch 2 consumes two file frames per output frame; whole positions are exact.
    r._setPitch(2.0f);
    int got = 0;
    auto v = readRegion(r, 100, 160, got, 1);
    EXPECT_EQ(got, 160);
    for (int k = 0; k < 160; ++k) {
        const int frame = 100 + 2 * k;
        // past the file's end: silence
        ASSERT_EQ(v[std::size_t(k)], frame < 400 ? rampValue(frame, 1) : 0.0f) << k;
    }

    // Pitch 0.5: even outputs are file frames, odd ones halfway (the symmetric phase of a
    // straight ramp gives its exact midpoint); a later block continues the same positions.
    r._setPitch(0.5f);
    v = readRegion(r, 120, 40, got);
    EXPECT_EQ(got, 40);
    for (int k = 0; k < 40; ++k)
        ASSERT_NEAR(v[std::size_t(k)], (110 + k * 0.5f) / 32768.0f, 2e-6) << k;

    // Reversed and pitched: the same values back to front.
    r._setReverse(true);
    const auto rev = readRegion(r, 100, 200, got);
    r._setReverse(false);
    const auto fwd = readRegion(r, 100, 200, got);
    for (int k = 0; k < 200; ++k)
        ASSERT_EQ(rev[std::size_t(k)], fwd[std::size_t(199 - k)]) << k;

    // A value no setter should have let through is read as its bound, never as a size.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e9f, -3.0f, 0.0f}) {
        r._setPitch(bad);
        SampleBuffer scratch;
        SampleBuffer b(2, 64);
        EXPECT_EQ(r.readSamples(100, 64, b, 0, &scratch), 64) << bad;
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(std::isfinite(b.channel(0)[i])) << bad;
    }
    r._setPitch(std::numeric_limits<float>::quiet_NaN());
    auto nanRead = readRegion(r, 100, 10, got);
    EXPECT_EQ(nanRead, rampFrames({100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
}

TEST_F(Region, PitchOneEqualsTheFile)
{
    const QString p = ramp("exact.wav", 5000, 2);
    ClipRegion r;
    ASSERT_EQ(r._setFilename(p, 0, -1), 0);
    SampleBuffer b(2, 5000);
    ASSERT_EQ(r.readSamples(0, 5000, b, 0), 5000);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(b.channel(0)[i], rampValue(i));
        ASSERT_EQ(b.channel(1)[i], rampValue(i, 1));
    }
}

TEST_F(Region, DisplayValuesFollowReverseAndGain)
{
    const QString p = ramp("display.wav", 64 * 40);
    ClipRegion r;
    ASSERT_EQ(r._setFilename(p, 0, -1), 0);
    ShortSampleBuffer fwd(200, 1), rev(200, 1);
    const int n = r.readDisplayData(1, 0, 64 * 40, fwd, 0);
    ASSERT_GE(n, 80);
    // A ramp: each pair's maximum is at least its minimum and pairs rise.
    for (int i = 2; i < 80; i += 2) {
        EXPECT_LE(fwd.channel(0)[i], fwd.channel(0)[i + 1]) << i;
        EXPECT_GT(fwd.channel(0)[i], fwd.channel(0)[i - 2]) << i;
    }
    r._setReverse(true);
    ASSERT_EQ(r.readDisplayData(1, 0, 64 * 40, rev, 0), n);
    for (int i = 0; i < n / 2; ++i) {
        EXPECT_EQ(rev.channel(0)[2 * i], fwd.channel(0)[n - 2 - 2 * i]) << i;
        EXPECT_EQ(rev.channel(0)[2 * i + 1], fwd.channel(0)[n - 1 - 2 * i]) << i;
    }

    r._setReverse(false);
    r._setGain(100.0f);
    ShortSampleBuffer loud(200, 1);
    ASSERT_EQ(r.readDisplayData(1, 0, 64 * 40, loud, 0), n);
    EXPECT_EQ(loud.channel(0)[n - 1], 32767);
    EXPECT_EQ(loud.channel(0)[0], fwd.channel(0)[0] * 100);

    // Pitch 2 over the first half of the file shows the whole file in half the pairs.
    r._setGain(1.0f);
    r._setPitch(2.0f);
    ShortSampleBuffer fast(200, 1);
    const int m = r.readDisplayData(1, 0, 64 * 20, fast, 0);
    EXPECT_EQ(m, 2 * 21);
    EXPECT_EQ(fast.channel(0)[0], fwd.channel(0)[0]);
    EXPECT_EQ(fast.channel(0)[1], fwd.channel(0)[3]); // widened by the pair passed over
    EXPECT_EQ(fast.channel(0)[2 * 19 + 1], fwd.channel(0)[2 * 39 + 1]);
}

// A window that starts before the file reads silent pairs there, and the file's pairs
// after them stay pairs (minimum first), reversed or not.
TEST_F(Region, DisplayValuesOutsideTheFileAreSilentPairs)
{
    const QString p = ramp("edge.wav", 64 * 10);
    ClipRegion r;
    ASSERT_EQ(r._setFilename(p, 0, -1), 0);
    ShortSampleBuffer v(40, 1);
    ASSERT_EQ(r.readDisplayData(1, -128, 256, v, 0), 8);
    const int16_t expected[] = {0, 0, 0, 0, 0, 63, 64, 127};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(v.channel(0)[i], expected[i]) << i;

    // Reversed, the window mirrors to the file's last 128 frames and the 128 beyond its
    // end, which come first in play order.
    r._setReverse(true);
    ShortSampleBuffer w(40, 1);
    ASSERT_EQ(r.readDisplayData(1, -128, 256, w, 0), 8);
    const int16_t mirrored[] = {0, 0, 0, 0, 576, 639, 512, 575};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w.channel(0)[i], mirrored[i]) << i;
}

TEST(ShortSampleBuffer, FillScaleAndChannels)
{
    ShortSampleBuffer b(8, 2);
    EXPECT_EQ(b.Channels(), 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.channel(1)[i], 0);
    b.fill(2, 3, 0x01);
    EXPECT_EQ(b.channel(0)[1], 0);
    EXPECT_EQ(b.channel(1)[2], 0x0101);
    EXPECT_EQ(b.channel(0)[4], 0x0101);
    EXPECT_EQ(b.channel(0)[5], 0);
    b.fill(6, 100, 0xff); // clipped to the capacity
    EXPECT_EQ(b.channel(0)[7], -1);
    b.channel(0)[0] = 1000;
    b.channel(0)[1] = -1000;
    b.scaleClamped(0, 2, 40.0f, 32767);
    EXPECT_EQ(b.channel(0)[0], 32767);
    EXPECT_EQ(b.channel(0)[1], -32767);
    b.scaleClamped(0, 1, std::numeric_limits<float>::quiet_NaN(), 32767);
    EXPECT_EQ(b.channel(0)[0], 0);
    b.setChannelCount(3);
    EXPECT_EQ(b.channel(2)[4], 0);
    EXPECT_EQ(b.channel(0)[4], 0x0101);
    b.setChannelCount(0);
    EXPECT_EQ(b.Channels(), 0);
}

TEST(SincTable, PhasesAreNormalisedAndSymmetric)
{
    const SincTable &t = sincTable();
    EXPECT_EQ(t[0], (SincRow{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(t[32], (SincRow{0, 0, 0, 0, 1, 0, 0, 0}));
    for (int a = 1; a < 32; ++a) {
        float sum = 0;
        for (float v : t[std::size_t(a)])
            sum += v;
        EXPECT_NEAR(sum, 1.0f, 1e-6) << a;
        // Phase a and phase 32 - a mirror each other around the midpoint of taps 3 and 4.
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(t[std::size_t(a)][std::size_t(k)], t[std::size_t(32 - a)][std::size_t(7 - k)], 1e-6) << a;
    }
    // Near phase 0 the weight sits on tap 3, near phase 32 on tap 4.
    EXPECT_GT(t[1][3], 0.9f);
    EXPECT_GT(t[31][4], 0.9f);
}

TEST(XFadeCurve, KnownPoints)
{
    struct Case {
        const char *what;
        XFadeDoc xf;
        double x;
        float rising, falling;
    };
    const std::vector<Case> cases = {
        {"straight middle", XFadeDoc(100, 100, 0, 0, 0), 100, 0.5f, 0.5f},
        {"straight quarter", XFadeDoc(100, 100, 0, 0, 0), 50, 0.25f, 0.75f},
        {"equal power middle", XFadeDoc(100, 100, 1, 0, 0), 100, 0.7071068f, 0.7071068f},
        {"start", XFadeDoc(100, 100, 1, 0, 0), 0, 0.0f, 1.0f},
        {"end", XFadeDoc(100, 100, 1, 0, 0), 200, 1.0f, 0.0f},
        {"past the end", XFadeDoc(100, 100, 0, 0, 0), 300, 1.0f, 0.0f},
        // steep 9: s = 10, the curve jumps near its centre: sin(0.1^0.1 * pi/2) = 0.9484
        {"steep after the centre", XFadeDoc(100, 100, 0, 9, 0), 110, 0.9742f, 0.0258f},
        {"steep centre", XFadeDoc(100, 100, 0, 9, 0), 100, 0.5f, 0.5f},
        // off-centre 0.5 moves the half-way point to 3/4 of the length
        {"off centre", XFadeDoc(100, 100, 0, 0, 0.5), 150, 0.5f, 0.5f},
        {"off centre before", XFadeDoc(100, 100, 0, 0, 0.5), 75, 0.25f, 0.75f},
        {"unequal sides", XFadeDoc(50, 150, 0, 0, 0), 50, 0.5f, 0.5f},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(c.xf.gainAt(true, c.x), c.rising, 1e-4) << c.what;
        EXPECT_NEAR(c.xf.gainAt(false, c.x), c.falling, 1e-4) << c.what;
    }
    // Values no editor produces still give a finite gain in [0, 1].
    for (const XFadeDoc &odd : {XFadeDoc(100, 0, 0, 0, 1), XFadeDoc(0, 100, 0, 0, -1), XFadeDoc(100, 100, 0, -5, 0)})
        for (double x : {0.0, 50.0, 99.0, 100.0}) {
            const float g = odd.gainAt(true, x);
            EXPECT_TRUE(std::isfinite(g) && g >= 0 && g <= 1) << x;
        }
}

TEST(XFadeCurve, ApplyScalesEveryChannelInPlace)
{
    SampleBuffer b(2, 6);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 6; ++i)
            b.channel(ch)[i] = 1.0f + ch;
    const XFadeDoc xf(2, 2, 0, 0, 0);
    EXPECT_EQ(xf.apply(true, b, b, 0, 0, 4, 0, 0), 0);
    EXPECT_EQ(b.channel(0)[0], 1.0f);
    EXPECT_EQ(xf.apply(true, b, b, 1, 4, 4, 1, 1), 4);
    const float want[] = {1.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.channel(0)[i], want[i]) << i;
        EXPECT_EQ(b.channel(1)[i], 2 * want[i]) << i;
    }
    SampleBuffer out(2, 2);
    EXPECT_EQ(xf.apply(false, b, out, 2, 4, 2, 4, 0), 2);
    EXPECT_EQ(out.channel(1)[0], 1.0f); // 2 * (1 - 0.5)
    EXPECT_EQ(out.channel(1)[1], 0.5f);
}

TEST(XFadeXml, TemplateRoundTripAndBadValuesReplaced)
{
    rmtest::TempDir dir;
    const XFadeDoc xf(300, 200, 1, 2.5, -0.25);
    const QString path = dir.file("soft.xfade");
    ASSERT_EQ(xf.saveTemplate(path), 0);
    EXPECT_EQ(rmtest::xmllintErrors(path), QString());
    XFadeDoc back;
    ASSERT_EQ(back.loadTemplate(path), 0);
    EXPECT_EQ(back, xf);
    const QString again = dir.file("again.xfade");
    ASSERT_EQ(back.saveTemplate(again), 0);
    EXPECT_EQ(rmtest::readAll(again), rmtest::readAll(path));

    // Missing children keep the program default.
    const XFadeSettings saved = Globals::CmdCfg().DefaultRegionXFade();
    XFadeSettings def;
    def.left = 64;
    def.right = 32;
    def.equalPower = 0.5;
    Globals::CmdCfg().setDefaultRegionXFade(def);
    const QString partial = dir.file("partial.xfade");
    rmtest::writeAll(partial, "<XFade><Steep>3</Steep></XFade>");
    ASSERT_EQ(back.loadTemplate(partial), 0);
    EXPECT_EQ(back, XFadeDoc(64, 32, 0.5, 3, 0));

    // A template made the program default keeps its shape, a partial equal power included.
    const QString half = dir.file("half.xfade");
    rmtest::writeAll(half, "<XFade><RightLength>100</RightLength><LeftLength>100</LeftLength>"
                           "<EqualPower>0.25</EqualPower></XFade>");
    XFadeDoc loaded;
    ASSERT_EQ(loaded.loadTemplate(half), 0);
    Globals::CmdCfg().setDefaultRegionXFade(loaded.toSettings());
    EXPECT_EQ(XFadeDoc::programDefault(), XFadeDoc(100, 100, 0.25, 0, 0));
    // The middle of the straight curve: 0.5 lifted by a quarter of the full bulge.
    EXPECT_FLOAT_EQ(XFadeDoc::programDefault().gainAt(true, 100), 0.5f + float(0.25 * 0.25 * 0.828427));
    Globals::CmdCfg().setDefaultRegionXFade(def);

    const QString bad = dir.file("bad.xfade");
    rmtest::writeAll(bad, "<XFade>\n<RightLength>-5</RightLength>\n<EqualPower>nan</EqualPower>\n"
                          "<Steep>-2</Steep>\n<OffCenter>1</OffCenter>\n<LeftLength>inf</LeftLength>\n</XFade>");
    clearLoadErrors();
    setCollectLoadErrors(true);
    ASSERT_EQ(back.loadTemplate(bad), 0);
    setCollectLoadErrors(false);
    EXPECT_EQ(back, XFadeDoc(64, 32, 0.5, 0, 0));
    const QStringList lines = loadErrors().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Ladefehler : Ungültiger Wert -5 für RightLength in Clip 'bad' ersetzt. 2");
    EXPECT_TRUE(lines.join('|').contains("Ungültiger Wert -2 für Steep in Clip 'bad' ersetzt. 4")) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.join('|').contains("Ungültiger Wert nan für EqualPower")) << lines.join('|').toStdString();
    clearLoadErrors();
    XFadeDoc strict(1, 1, 0, 0, 0);
    EXPECT_EQ(strict.loadTemplate(bad), -971);
    EXPECT_EQ(strict, XFadeDoc(1, 1, 0, 0, 0));
    Globals::CmdCfg().setDefaultRegionXFade(saved);
}

} // namespace
