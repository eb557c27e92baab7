// Whole-file rate conversion (the copy into a project at another rate) on real WAV files
// made by sox and read back by sox.

#include "AudioTools.h"
#include "ProgressRecorder.h"
#include "TestFormat.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/DisplayFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs AudioFactory::src on files: sox makes a 1000 Hz tone, the factory opens it and creates a
// target at another rate, and src copies between the two. Length and result code are checked on
// the open files, level and frame count by sox once they are released. The test formats are
// registered beside the wave plug-in to supply a source whose reads fail. Files from open and
// createWave belong to the test until it releases them to the factory.
class RateConversion : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile"), 0);
        fab.addFormats(&testformat::getFormats);
        setLogPath(dir.file("log.txt"));
    }
    void TearDown() override { setLogPath(QString()); }

    QString sine(const QString &name, int rate, int channels, const char *seconds = "1")
    {
        const QString p = dir.file(name);
        const auto r = rmtest::run("sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16", p,
                                           "synth", seconds, "sine", "1000"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }
    // Creates an empty target with sample format 1 in the temporary directory. The result may be
    // null, so callers assert it before use.
    AudioFile *createWave(const QString &name, int rate, int channels)
    {
        AudioFormat f(*fab.formatByName("Linear Wave"));
        f.sampleRate = rate;
        f.channels = channels;
        f.sampleFormat = 1;
        return fab.create(dir.file(name), f);
    }
    QString log() { return QString::fromUtf8(rmtest::readAll(dir.file("log.txt"))); }

    rmtest::TempDir dir;
    AudioFactory fab;
};

TEST_F(RateConversion, OneSecondAt44k1BecomesExactlyOneSecondAt48k)
{
    const QString in = sine("in.wav", 44100, 2);
    AudioFile *source = fab.open(in);
    ASSERT_NE(source, nullptr);
    AudioFile *target = createWave("out.wav", 48000, 2);
    ASSERT_NE(target, nullptr);
    DisplayFileWriter writer;
    // The display data is opened for the same two channels as the target that src fills alongside
    // it.
    ASSERT_EQ(writer.create(dir.file("out.wav.rdd"), 2), 0);
    rmtest::ProgressRecorder progress;

    ASSERT_EQ(fab.src(source, target, &writer, &progress), 0);
    EXPECT_EQ(target->Length(), 48000);
    // Both files are released before sox reads the target from disk.
    fab.release(source);
    fab.release(target);
    writer.close();

    EXPECT_EQ(rmtest::soxFrames(dir.file("out.wav")), 48000);
    // Output level relative to input in decibels; the 0.1 dB allowed is a difference of about 1.2
    // percent.
    const double db = 20 * std::log10(rmtest::soxRms(dir.file("out.wav")) / rmtest::soxRms(in));
    EXPECT_NEAR(db, 0.0, 0.1);
    // Progress reports the read position, ending at the source's length.
    ASSERT_FALSE(progress.values.empty());
    EXPECT_EQ(progress.values.back(), 44100);
}

TEST_F(RateConversion, FactorOutOfRangeWritesNothing)
{
    struct Case {
        int from, to;
    };
    // Beyond the converter's 1/256 .. 256, and (192000 -> 100) below two frames per step.
    for (const Case k : {Case{192000, 100}, Case{96000, 300}, Case{1000, 384000}}) {
        SCOPED_TRACE(testing::Message() << k.from << "->" << k.to);
        const QString in = sine(QString("in%1.wav").arg(k.from), k.from, 1, "0.1");
        AudioFile *source = fab.open(in);
        ASSERT_NE(source, nullptr);
        AudioFile *target = createWave(QString("out%1_%2.wav").arg(k.from).arg(k.to), k.to, 1);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(fab.src(source, target, nullptr, nullptr), rc::INVALID_ARGUMENT);
        // The target was created beforehand, so the check is that it gained no frames.
        EXPECT_EQ(target->Length(), 0);
        fab.release(source);
        fab.release(target);
    }
    // The number in the log line tells the failures apart: 1 for a refused factor here, 2 for the
    // failed read in the next test.
    EXPECT_TRUE(log().contains("AudioFactory::src,1 failed")) << log().toStdString();
}

TEST_F(RateConversion, CancelAndFailingReadStopWithTheirCodes)
{
    const QString in = sine("in.wav", 44100, 2, "3");
    AudioFile *source = fab.open(in);
    AudioFile *target = createWave("out.wav", 48000, 2);
    ASSERT_TRUE(source && target);
    // The second progress call answers false. Exactly two recorded values then show that no
    // further call followed.
    rmtest::ProgressRecorder cancelling(2);
    EXPECT_EQ(fab.src(source, target, nullptr, &cancelling), rc::COPY_CANCELLED);
    EXPECT_EQ(cancelling.values.size(), 2u);
    fab.release(target);
    fab.release(source);

    // A source whose reads fail after the first block.
    ASSERT_TRUE(testformat::writeRamp(dir.file("bad.f32bad"), 20000, 2, 44100));
    source = fab.open(dir.file("bad.f32bad"));
    ASSERT_NE(source, nullptr);
    target = createWave("out2.wav", 48000, 2);
    ASSERT_NE(target, nullptr);
    // Without a progress object or display writer, the read error still has to reach the caller as
    // its own code.
    EXPECT_EQ(fab.src(source, target, nullptr, nullptr), rc::COPY_READ);
    EXPECT_TRUE(log().contains("AudioFactory::src,2 failed")) << log().toStdString();
    fab.release(target);
    fab.release(source);
}

} // namespace
