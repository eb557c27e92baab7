// rmtool render end to end: clip files written here, rendered by the tool, and the result
// compared with what sox makes of the same stretches (joined, reversed) or with the exact
// values that ramps, crossfades, fades and envelopes give.

#include "doc/ClipTestFiles.h"
#include "support/TestUtil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using cliptest::rampValue;

// Tests build clip XML from region() and xfade(), write it with clip(), run the tool with render()
// and read the result back through sox. raw16() serves byte comparisons with files made by sox,
// samples() serves comparisons with calculated values. The clips name their sound files without a
// folder, so clips and ramps are kept in the same directory.
class RenderTool : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        // In both ramps the expected value depends only on the frame number, through rampValue(),
        // so an output sample shows which source frame it came from. ASSERT is used because
        // nothing can be rendered without these files.
        ASSERT_TRUE(cliptest::writeRampWav(dir.file("a.wav"), 1000));
        ASSERT_TRUE(cliptest::writeRampWav(dir.file("b.wav"), 2000));
    }

    static QString region(const QString &file, int first, int length, const QString &more = QString())
    {
        // The additional elements are inserted last, so a percent sign in them cannot be taken for
        // a placeholder by a later arg(). Nothing is escaped: the strings must already be valid
        // XML.
        return QString("<Region><Filename>%1</Filename><Firstsample>%2</Firstsample><Length>%3</Length>%4</Region>")
            .arg(file)
            .arg(first)
            .arg(length)
            .arg(more);
    }
    static QString xfade(int left, int right, double equalPower = 0)
    {
        // The parameters come left first, while the element for the right length is written first,
        // so the arg() calls below run in the order of the elements and not of the parameters.
        return QString("<XFade_rightLength>%1</XFade_rightLength><XFade_leftLength>%2</XFade_leftLength>"
                       "<XFade_EqualPower>%3</XFade_EqualPower>")
            .arg(right)
            .arg(left)
            .arg(equalPower);
    }

    QString clip(const QString &name, const QString &children, const char *tag = "Clip")
    {
        // An existing clip of the same name is overwritten, which the loops below make use of. The
        // fixed title R turns up again in the load error that the last test expects.
        const QString p = dir.file(name);
        EXPECT_TRUE(rmtest::writeAll(p, QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1><Title>R</Title>%2</%1>\n")
                                            .arg(tag, children)
                                            .toUtf8()));
        return p;
    }

    rmtest::ProcessResult render(const QString &clipFile, const QString &out, const QStringList &more = {})
    {
        // Options go after the two paths. Without any, the tests treat the output as 16-bit, and
        // those that compare calculated values ask for 24 bits.
        return rmtest::run(rmtest::rmtool(), QStringList{"render", clipFile, out} + more);
    }

    // The 16-bit sample data as sox reads it.
    QByteArray raw16(const QString &wav)
    {
        // The suffix differs from the one in samples(), so both readings of one file can exist
        // side by side.
        const QString raw = wav + ".raw";
        EXPECT_EQ(rmtest::run("sox", {wav, "-t", "raw", "-e", "signed", "-b", "16", raw}).exitCode, 0);
        return rmtest::readAll(raw);
    }
    // The samples of a 24-bit render as floats, decoded by sox.
    std::vector<float> samples(const QString &wav)
    {
        // sox widens the 24-bit samples to 32 bits by shifting them up, which loses nothing.
        const QString raw = wav + ".raw32";
        EXPECT_EQ(rmtest::run("sox", {wav, "-t", "raw", "-e", "signed", "-b", "32", raw}).exitCode, 0);
        const QByteArray b = rmtest::readAll(raw);
        std::vector<float> v(size_t(b.size()) / 4);
        for (size_t i = 0; i < v.size(); ++i) {
            int32_t s;
            // Copying the four bytes avoids reading an integer from an address that may not be
            // aligned for it.
            std::memcpy(&s, b.constData() + 4 * i, 4);
            // Dividing by 2^31 maps the range to -1 up to just below 1, so 1073741824 becomes 0.5.
            // A 24-bit value fits into a float exactly.
            v[i] = float(double(s) / 2147483648.0);
        }
        return v;
    }

    rmtest::TempDir dir;
};

TEST_F(RenderTool, ButtedRegionsEqualSoxJoiningTheSameStretches)
{
    // a[100, 400), b[1500, 1700), a[0, 50), each butted with crossfade 0.
    const QString c = clip("butted.xml", region("a.wav", 100, 300, xfade(0, 0)) + region("b.wav", 1500, 200, xfade(0, 0)) +
                                             region("a.wav", 0, 50, xfade(0, 0)));
    const auto r = render(c, dir.file("ours.wav"));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("frames: 550"));
    // The suffix s makes sox count samples instead of seconds, and the second number is a length:
    // 100s 300s is the stretch [100, 400).
    ASSERT_EQ(rmtest::run("sox", {dir.file("a.wav"), dir.file("a1.wav"), "trim", "100s", "300s"}).exitCode, 0);
    ASSERT_EQ(rmtest::run("sox", {dir.file("b.wav"), dir.file("b1.wav"), "trim", "1500s", "200s"}).exitCode, 0);
    ASSERT_EQ(rmtest::run("sox", {dir.file("a.wav"), dir.file("a2.wav"), "trim", "0s", "50s"}).exitCode, 0);
    // The inputs are joined in the order given, which must match the order of the regions in the
    // clip.
    ASSERT_EQ(rmtest::run("sox", {dir.file("a1.wav"), dir.file("b1.wav"), dir.file("a2.wav"), dir.file("joined.wav")})
                  .exitCode,
              0);
    const QByteArray ours = raw16(dir.file("ours.wav"));
    // 300 + 200 + 50 frames, mono, two bytes each. Checking the size first also keeps two empty
    // results from passing as equal.
    ASSERT_EQ(ours.size(), 550 * 2);
    EXPECT_EQ(ours, raw16(dir.file("joined.wav")));
}

TEST_F(RenderTool, ReversedRegionEqualsSoxReverseAndPitchStepsThroughTheFile)
{
    // The region is the stretch [300, 800) played backwards, so the first frame out is 799.
    const QString rev = clip("rev.xml", region("b.wav", 300, 500, xfade(0, 0) + "<Reverse>true</Reverse>"));
    ASSERT_EQ(render(rev, dir.file("rev.wav")).exitCode, 0);
    // Effects run in the order written. Reversing before the trim would cut a different stretch.
    ASSERT_EQ(rmtest::run("sox", {dir.file("b.wav"), dir.file("soxrev.wav"), "trim", "300s", "500s", "reverse"}).exitCode,
              0);
    EXPECT_EQ(raw16(dir.file("rev.wav")), raw16(dir.file("soxrev.wav")));

    // Pitch 1 is the file itself; pitch 2 takes every second frame, 2n frames for n.
    const QString one = clip("p1.xml", region("b.wav", 300, 500, xfade(0, 0) + "<Pitch>1.0</Pitch>"));
    ASSERT_EQ(render(one, dir.file("p1.wav")).exitCode, 0);
    ASSERT_EQ(rmtest::run("sox", {dir.file("b.wav"), dir.file("soxp1.wav"), "trim", "300s", "500s"}).exitCode, 0);
    EXPECT_EQ(raw16(dir.file("p1.wav")), raw16(dir.file("soxp1.wav")));

    // Length counts frames of output: at pitch 2 the 500 frames reach from 300 to 1298 in the
    // source, still inside the file.
    const QString two = clip("p2.xml", region("b.wav", 300, 500, xfade(0, 0) + "<Pitch>2.0</Pitch>"));
    ASSERT_EQ(render(two, dir.file("p2.wav"), {"--bits", "24"}).exitCode, 0);
    const std::vector<float> v = samples(dir.file("p2.wav"));
    ASSERT_EQ(v.size(), 500u);
    // Output frame 10, for example, must hold source frame 320. ASSERT stops at the first wrong
    // frame instead of reporting hundreds.
    for (int k = 0; k < 500; ++k)
        ASSERT_NEAR(v[size_t(k)], rampValue(300 + 2 * k), 1e-6) << k;
}

TEST_F(RenderTool, CrossfadeMiddlesFadesAndEnvelopesGiveTheirValues)
{
    // The middle value is the gain both regions have at the centre of the crossfade: one half each
    // when linear, the square root of one half each with equal power.
    struct Case {
        double equalPower;
        float middle;
    };
    for (const Case &k : {Case{0, 0.5f}, Case{1, 0.70710678f}}) {
        const QString c = clip("xf.xml", region("a.wav", 100, 400, xfade(128, 128, k.equalPower)) +
                                             region("b.wav", 1000, 400, xfade(0, 0)));
        ASSERT_EQ(render(c, dir.file("xf.wav"), {"--bits", "24"}).exitCode, 0);
        const std::vector<float> v = samples(dir.file("xf.wav"));
        // The crossfade does not shorten the clip: 400 + 400 frames stay 800. Each region draws on
        // its file beyond its own edge for the zone.
        ASSERT_EQ(v.size(), 800u);
        // Frame 400 is the border. There the first region has run on to source frame 100 + 400 =
        // 500, and the second is at its first frame, 1000.
        EXPECT_NEAR(v[400], (rampValue(1000) + rampValue(500)) * k.middle, 2e-7) << k.equalPower;
        // The zone reaches 128 frames to the left of the border and starts at 272, so 271 is the
        // last frame with the first region alone, at source frame 371.
        EXPECT_NEAR(v[271], rampValue(371), 2e-7) << "before the zone";
    }

    // A linear fade-in of 100 after 20 silent frames, a cosine fade-out of 200, an envelope
    // from 1.0 at 300 down to 0.5 at 400 and on to the end, a clip gain of 0.5.
    const QString env = "<VolumeMarkerList><VolumeMarker><Locator>300</Locator><Gain>1</Gain><Type>0</Type></VolumeMarker>"
                        "<VolumeMarker><Locator>400</Locator><Gain>0.5</Gain><Type>0</Type></VolumeMarker>"
                        "<VolumeMarker><Locator>1000</Locator><Gain>0.5</Gain><Type>0</Type></VolumeMarker>"
                        "</VolumeMarkerList>";
    // The clip is 1000 frames long, so the fade-out of 200 begins at frame 800. The region starts
    // at source frame 0, which makes output position and source frame the same number.
    const QString c = clip("fades.xml", "<Gain>0.5</Gain><FadeinPosition>20</FadeinPosition><FadeinLength>100</FadeinLength>"
                                        "<FadeoutLength>200</FadeoutLength><FadeoutType>6</FadeoutType>" +
                                            region("b.wav", 0, 1000, xfade(0, 0)) + env);
    ASSERT_EQ(render(c, dir.file("fades.wav"), {"--bits", "24"}).exitCode, 0);
    const std::vector<float> v = samples(dir.file("fades.wav"));
    ASSERT_EQ(v.size(), 1000u);
    // The factor covers fades and envelope only. The clip gain of 0.5 is multiplied in at the
    // comparison.
    struct Point {
        int pos;
        float factor;
    };
    // Frame 70 is (70 - 20) / 100 = 0.5 into the fade-in, and 350 is halfway from 1 to 0.5 in the
    // envelope, giving 0.75. At 900 the cosine is at its half and the envelope at 0.5, so 0.25
    // remains. Frame 200 shows that the envelope leaves the sound alone before its first marker.
    for (const Point &p : {Point{10, 0.0f}, Point{70, 0.5f}, Point{200, 1.0f}, Point{350, 0.75f}, Point{600, 0.5f},
                           Point{900, 0.25f}, Point{999, 0.5f * (1 + float(std::cos(M_PI * 199 / 200))) / 2}})
        EXPECT_NEAR(v[size_t(p.pos)], rampValue(p.pos) * p.factor * 0.5f, 2e-7) << p.pos;
}

TEST_F(RenderTool, KindsOfClipAndBadInput)
{
    // These root elements must render just as Clip does, with the same content inside.
    for (const char *tag : {"SequenceClip", "WritableClip"}) {
        const QString c = clip(QString("%1.xml").arg(tag), region("a.wav", 0, 100, xfade(0, 0)), tag);
        const auto r = render(c, dir.file("k.wav"));
        EXPECT_EQ(r.exitCode, 0) << tag << r.err.constData();
        EXPECT_TRUE(r.out.contains("frames: 100")) << tag;
    }
    // A missing file: the load line is printed and what remains renders.
    const QString missing = clip("missing.xml", region("gone.wav", 0, 100, xfade(0, 0)) + region("a.wav", 0, 100, xfade(0, 0)));
    // The lost region comes first and takes its 100 frames with it. The output is not padded with
    // silence, and the exit code stays 0.
    const auto r = render(missing, dir.file("m.wav"));
    EXPECT_EQ(r.exitCode, 0);
    // The message goes to stderr and names the clip by its title.
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("Ladefehler : Eine Region in Clip 'R'")) << r.err.constData();
    EXPECT_TRUE(r.out.contains("frames: 100"));

    // Well-formed XML, but without a clip as its root, has to fail.
    const QString none = dir.file("none.xml");
    ASSERT_TRUE(rmtest::writeAll(none, "<Track/>"));
    EXPECT_NE(render(none, dir.file("n.wav")).exitCode, 0);
    // Here the Title element is never closed, so the XML itself cannot be parsed.
    ASSERT_TRUE(rmtest::writeAll(none, "<Clip><Title>x</Clip>"));
    EXPECT_NE(render(none, dir.file("n.wav")).exitCode, 0);
    // This clip rendered above with exit code 0, so the failure here comes from the rate alone.
    EXPECT_NE(render(missing, dir.file("n.wav"), {"--rate", "12"}).exitCode, 0);
}

} // namespace
