// rmtool copy / info / rdd / pack end to end on WAV files made and checked by sox, soxi and
// ffprobe.

#include "file/RddModel.h"
#include "support/TestUtil.h"

#include "basic/singlefile.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormats.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs the rmtool program as a child process and judges its results mostly with independent
// programs, so that its reader and writer do not merely agree with each other. Each test makes its
// own input in the fixture's temporary directory, usually calls rmtool through tool(), which
// expects success, and then checks printed text, file bytes or the samples decoded by
// rawSamples(). Failures that a test wants go directly through rmtest::run. The marker and pack
// tests also call the audio factory and the unpacking function inside this process.
class RmtoolAudio : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a machine without
        // these programs reports a skip and not a failure.
        if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi") || !rmtest::haveTool("ffprobe"))
            GTEST_SKIP() << "sox, soxi and ffprobe are needed";
    }
    rmtest::ProcessResult tool(const QStringList &args)
    {
        auto r = rmtest::run(rmtest::rmtool(), args);
        // A non-fatal check: the result is still returned, and the message names the command line
        // that failed together with its error output.
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r;
    }
    QByteArray rawSamples(const QString &wav)
    {
        // Headerless signed 16-bit output on stdout leaves the samples alone to compare, whatever
        // chunks the WAV file holds.
        auto r = rmtest::run("sox", {wav, "-t", "raw", "-e", "signed", "-b", "16", "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out;
    }
    rmtest::TempDir dir;
};

TEST_F(RmtoolAudio, CopyKeepsSamplesAndInfoAgreesWithSoxi)
{
    const QString in = dir.file("in.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", in, "synth", "1", "sine", "1000"}).exitCode, 0);
    tool({"copy", in, dir.file("out.wav")});
    EXPECT_EQ(rawSamples(dir.file("out.wav")), rawSamples(in));
    const QString info = QString::fromUtf8(tool({"info", dir.file("out.wav")}).out);
    EXPECT_TRUE(info.contains("format: Linear Wave\nrate: 44100\nchannels: 2\nframes: 44100\n")) << info.toStdString();

    // One second of tone must still last one second: 44100 frames become 48000 at the new rate.
    tool({"copy", in, dir.file("out48.wav"), "--rate", "48000"});
    EXPECT_EQ(rmtest::run("soxi", {"-s", dir.file("out48.wav")}).out.trimmed(), "48000");
    EXPECT_EQ(rmtest::run("soxi", {"-r", dir.file("out48.wav")}).out.trimmed(), "48000");
    // A source that does not exist fails the command.
    auto bad = rmtest::run(rmtest::rmtool(), {"copy", dir.file("missing.wav"), dir.file("x.wav")});
    EXPECT_NE(bad.exitCode, 0);
}

TEST_F(RmtoolAudio, InfoOverSeveralFilesShowsEachAndReportsTheUnreadable)
{
    const QString a = dir.file("a.wav"), b = dir.file("b.wav"), missing = dir.file("missing.wav");
    ASSERT_EQ(rmtest::run("sox", {"-r", "44100", "-n", "-c", "2", "-b", "16", a, "synth", "1000s", "sine", "440"}).exitCode, 0);
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "24", b, "synth", "77s", "sine", "440"}).exitCode, 0);
    // The missing file stands between two good ones, so b only shows up when rmtool goes on after
    // the error.
    const auto r = rmtest::run(rmtest::rmtool(), {"info", a, missing, b});
    EXPECT_EQ(r.exitCode, 1) << "one file could not be opened";
    EXPECT_TRUE(r.err.contains("cannot open " + missing.toLocal8Bit())) << r.err.toStdString();
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.contains("file: " + a + "\nformat: Linear Wave\nrate: 44100\nchannels: 2\nframes: 1000\n"))
        << out.toStdString();
    // The missing file leaves only its name on stdout, directly followed by the next file; the
    // reason goes to stderr.
    EXPECT_TRUE(out.contains("file: " + missing + "\nfile: " + b + "\nformat: Linear Wave\nrate: 48000\nchannels: 1\n"
                             "frames: 77\n"))
        << out.toStdString();
}

TEST_F(RmtoolAudio, ConvertingCopyCarriesMarkersAtTheNewRate)
{
    // Given a 44100 Hz file with two named markers written through the wave plug-in.
    AudioFactory fab;
    ASSERT_EQ(registerAudioFormats(fab, rmtest::binDir()), 0);
    const QString in = dir.file("m.wav");
    AudioFormat fmt(*fab.formatByName("Linear Wave"));
    fmt.sampleRate = 44100;
    fmt.channels = 1;
    fmt.sampleFormat = 1;
    {
        // The inner block ends the handle's life before rmtool opens the file.
        AudioFileHandle f(fab.create(in, fmt), false, &fab);
        ASSERT_TRUE(f);
        std::vector<float> s(88200, 0.25f);
        float *p[] = {s.data()};
        ASSERT_EQ(f->write(0, 88200, p, 0), 88200);
        ASSERT_EQ(f->setParam("Marker[0]", "44100,Intro"), 0);
        ASSERT_EQ(f->setParam("Marker[1]", "1000"), 0);
    }
    tool({"copy", in, dir.file("m48.wav"), "--rate", "48000"});
    const QString info = QString::fromUtf8(tool({"info", dir.file("m48.wav")}).out);
    EXPECT_TRUE(info.contains("rate: 48000\nchannels: 1\nframes: 96000\n")) << info.toStdString();
    EXPECT_TRUE(info.contains("marker: 48000 Intro\n")) << info.toStdString();
    // 1000 * 48000 / 44100 = 1088.4, which becomes the whole frame 1088. The marker was set
    // without a name, so the line ends with the space.
    EXPECT_TRUE(info.contains("marker: 1088 \n")) << info.toStdString();
}

TEST_F(RmtoolAudio, RddBuildsTheDisplayDataOfAWave)
{
    const QString in = dir.file("r.wav");
    // Two different tones, so that swapped channels would give different display data.
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", in, "synth", "3", "sine", "440", "sine", "50"}).exitCode, 0);
    const auto r = tool({"rdd", in});
    EXPECT_TRUE(r.out.startsWith((in + ".rdd\n").toUtf8())) << r.out.toStdString();
    // The model from sox's own decoding of the samples.
    const QByteArray raw = rawSamples(in);
    // One frame is two channels of two bytes; the second channel of frame 1, for example, starts
    // at byte 4 + 2 = 6.
    const int frames = int(raw.size() / 4);
    std::vector<std::vector<float>> ch(2, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            ch[size_t(c)][size_t(i)] = float(qFromLittleEndian<int16_t>(raw.constData() + 4 * i + 2 * c)) / 32768.0f;
    EXPECT_EQ(rmtest::readAll(in + ".rdd"), rddmodel::fileBytes(ch));
    // A second run finds the file up to date and leaves it alone.
    const auto before = QFileInfo(in + ".rdd").lastModified();
    tool({"rdd", in});
    EXPECT_EQ(QFileInfo(in + ".rdd").lastModified(), before);
}

TEST_F(RmtoolAudio, PackMakesASingleFileProject)
{
    QDir(dir.path()).mkdir("proj");
    const QString proj = dir.file("proj");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", proj + "/take 1.wav", "synth", "0.5", "sine", "300"}).exitCode, 0);
    ASSERT_TRUE(rmtest::writeAll(proj + "/project.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project/>\n"));
    const QString packed = dir.file("p.wav");
    tool({"pack", proj, packed, "--rate", "44100"});
    const QByteArray bytes = rmtest::readAll(packed);
    // 12 bytes of RIFF header, 24 of fmt chunk and 8 of data header make 44, so the project block
    // starts right behind an empty data chunk; soxi accordingly counts 0 samples.
    EXPECT_EQ(bytes.mid(44, 4), QByteArray("DAVD"));
    EXPECT_EQ(rmtest::run("soxi", {"-s", packed}).out.trimmed(), "0");
    // ffprobe prints the fields in its own order and not in the order asked for, so the expected
    // text has sample_rate before channels.
    const auto probe = rmtest::run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,channels,sample_rate",
                                               "-of", "default=noprint_wrappers=1", packed});
    EXPECT_EQ(probe.out, QByteArray("codec_name=pcm_s16le\nsample_rate=44100\nchannels=1\n"));
    // Unpacked again: the same files.
    ASSERT_EQ(extractSingleFileProject(dir.file("back"), packed), 0);
    for (const QString &name : {QString("take 1.wav"), QString("project.xml")})
        EXPECT_EQ(rmtest::readAll(dir.file("back/") + name), rmtest::readAll(proj + "/" + name)) << name.toStdString();
}

} // namespace
