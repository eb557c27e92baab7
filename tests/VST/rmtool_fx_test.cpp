// rmtool fx end to end: a sine made by sox goes through the test gain plug-in, and sox
// measures what came out.

#include "VstTestUtil.h"
#include "VST/host/CFxBank.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Runs the command-line tool as a separate process on a generated one-second sine and judges the
// file it writes, either by its level relative to the input or by its decoded samples. SetUp
// points the environment at directories of the test's own before the first fx() call, because the
// tool finds plug-ins and catalogue through it. Both measurements go through sox, so they do not
// rely on the tool's own account of its work.
class RmtoolFx : public ::testing::Test {
protected:
    rmtest::TempDir dir;
    QString sine;

    void SetUp() override
    {
        // Skipping in SetUp also keeps googletest from running the test body.
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is not installed";
        vsttest::install("gain", dir.file("plugins"), "gain.so");
        // rmtool finds the plug-in where the editor would, and keeps its catalogue here.
        qputenv("VST_PATH", dir.file("plugins").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.file("config").toUtf8());
        sine = dir.file("sine.wav");
        // Floating-point samples avoid integer rounding, and one second at 44100 Hz gives the
        // frame count that the first test expects.
        const auto r = rmtest::run("sox", {"-n", "-r", "44100", "-c", "2", "-e", "floating-point", "-b", "32", sine,
                                           "synth", "1", "sine", "1000", "vol", "0.5"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }

    rmtest::ProcessResult fx(const QStringList &args)
    {
        return rmtest::run(rmtest::rmtool(), QStringList{"fx"} + args);
    }

    // sox writes the stat report to stderr, so the match runs on r.err. The pattern needs both
    // words because other lines of the report also begin with RMS or give an amplitude.
    static double rms(const QString &path)
    {
        const auto r = rmtest::run("sox", {path, "-n", "stat"});
        const auto m = QRegularExpression(R"(RMS\s+amplitude:\s+([0-9.eE+-]+))").match(QString::fromUtf8(r.err));
        EXPECT_TRUE(m.hasMatch()) << r.err.constData();
        return m.captured(1).toDouble();
    }

    // Headerless floats on stdout, so a comparison sees audio and no WAV header. The sine gives
    // 44100 frames * 2 channels * 4 bytes = 352800 bytes.
    static QByteArray samples(const QString &path)
    {
        const auto r = rmtest::run("sox", {path, "-t", "f32", "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return r.out;
    }
};

// The factor is 20 because the ratio is one of amplitudes: 0.5 gives -6.02, 0.125 gives -18.06.
double db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

} // namespace

TEST_F(RmtoolFx, GainOfAHalfLowersASineBySixDecibels)
{
    const QString out = dir.file("halb.wav");
    const auto r = fx({sine, out, "--plugin", "gain", "--program", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("frames: 44100")) << r.out.constData();
    EXPECT_NEAR(db(rms(out) / rms(sine)), -6.02, 0.01);
    EXPECT_EQ(samples(out).size(), samples(sine).size());
}

TEST_F(RmtoolFx, APresetFileSetsTheProgramFirst)
{
    CFxProgram p;
    p.fxID = vst2::fourCC('R', 'm', 'G', 'n');
    p.fxVersion = 1100;
    p.name = "Achtel";
    p.params = {0.125f, 0.f, 0.f};
    const QString preset = dir.file("achtel.fxp");
    ASSERT_EQ(p.save(preset), 0);
    const QString out = dir.file("achtel.wav");
    const auto r = fx({sine, out, "--plugin", "gain", "--preset", preset});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_NEAR(db(rms(out) / rms(sine)), -18.06, 0.01);
}

TEST_F(RmtoolFx, BypassCopiesBitExactAlsoInPlace)
{
    const QByteArray original = samples(sine);
    const QString out = dir.file("kopie.wav");
    auto r = fx({sine, out, "--plugin", "gain", "--bypass"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(samples(out), original);

    const QString inPlace = dir.file("selbst.wav");
    // A copy is overwritten here because sine stays the reference for the level check below.
    ASSERT_TRUE(QFile::copy(sine, inPlace));
    r = fx({inPlace, inPlace, "--plugin", "gain", "--bypass"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(samples(inPlace), original);

    // Processing in place replaces the file by the processed audio.
    r = fx({inPlace, inPlace, "--plugin", "gain", "--program", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_NEAR(db(rms(inPlace) / rms(sine)), -6.02, 0.01);
    // Names that begin with a dot are listed only with QDir::Hidden.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".fx-"), QStringList())
        << "no temporary file is left behind";
}

TEST_F(RmtoolFx, RefusesWhatItCannotDo)
{
    // The cases share this path, so an output written by one would fail the later ones too.
    const QString out = dir.file("nie.wav");
    struct Case {
        const char *what;
        QStringList args;
    } cases[] = {
        {"unknown plug-in", {sine, out, "--plugin", "nirgends"}},
        {"program out of range", {sine, out, "--plugin", "gain", "--program", "3"}},
        {"missing preset", {sine, out, "--plugin", "gain", "--preset", dir.file("fehlt.fxp")}},
        {"missing input", {dir.file("fehlt.wav"), out, "--plugin", "gain"}},
        {"no plug-in named", {sine, out}},
    };
    for (const Case &c : cases) {
        const auto r = fx(c.args);
        EXPECT_NE(r.exitCode, 0) << c.what;
        EXPECT_FALSE(r.err.isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(out)) << c.what;
    }
}
