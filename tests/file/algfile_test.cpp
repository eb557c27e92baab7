// The silent placeholder format: opens without a file, reads silence, grows with writes,
// takes its description through text parameters.

#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/DisplayFile.h"
#include "file/SampleBuffer.h"

#include <gtest/gtest.h>

namespace {

// Exercises a format that has no file behind it: the fixture registers it as the sole format, so
// each path opened here goes to it. The tests open a name in a temporary folder, change the object
// through text parameters, writes or growLength, and check what it then reports and reads. State
// builds up on one object within a test, so the order of the calls matters there.
class AlgFileTest : public testing::Test {
protected:
    void SetUp() override { fab.addFormats(&algGetAudioFormat); }
    rmtest::TempDir dir;
    AudioFactory fab;
};

TEST_F(AlgFileTest, OpensWithoutAFileAtTheProjectRate)
{
    // The new object takes its rate from the global configuration, so the rate has to be set
    // before the open.
    Globals::AudioConfig().setSampleRate(44100);
    AudioFile *f = fab.open(dir.file("missing.wav.alg"));
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->format().name, "Alg File");
    EXPECT_EQ(f->Length(), 0);
    EXPECT_EQ(f->Channels(), 1);
    EXPECT_EQ(f->SampleRate(), 44100);
    EXPECT_FALSE(QFileInfo::exists(dir.file("missing.wav.alg")));
    fab.release(f);
    // The configuration outlives this test, and the parameter table below counts on 48000 as the
    // starting rate.
    Globals::AudioConfig().setSampleRate(48000);
}

TEST_F(AlgFileTest, ParametersAndTheirLimits)
{
    AudioFile *f = fab.open(dir.file("p.wav.alg"));
    ASSERT_NE(f, nullptr);
    // The rows run in order on one object, and the last three numbers are its state after the row.
    // A refused row therefore repeats the numbers of the row before it: Length -1 returns -971 and
    // leaves 500. The highest length taken is 2147483646, one below the largest int.
    struct Case { const char *name, *value; int rc; int length, channels, rate; } cases[] = {
        {"Length", "500", 0, 500, 1, 48000},
        {"Length", "-1", -971, 500, 1, 48000},
        {"Length", "2147483646", 0, 2147483646, 1, 48000},
        {"Length", "2147483647", -971, 2147483646, 1, 48000},
        {"Channels", "32", 0, 2147483646, 32, 48000},
        {"Channels", "33", -971, 2147483646, 32, 48000},
        {"Channels", "0", -971, 2147483646, 32, 48000},
        {"SampleRate", "0", -971, 2147483646, 32, 48000},
        {"SampleRate", "44100", 0, 2147483646, 32, 44100},
        {"format", "Len:2147483646,Freq:8000,Ch:1,SF:1,BO:0", 0, 2147483646, 1, 8000},
        {"format", "Len:10, Freq:22050, Ch:2, SF:1, BO:0", 0, 10, 2, 22050},
        {"format", "Len:20, Freq:8000, Ch:1", -971, 10, 2, 22050},
        // Each value out of its range refuses the whole text and keeps what was there.
        {"format", "Len:20, Freq:8000, Ch:0, SF:1, BO:0", -971, 10, 2, 22050},
        {"format", "Len:20, Freq:8000, Ch:-2, SF:1, BO:0", -971, 10, 2, 22050},
        {"format", "Len:20, Freq:8000, Ch:33, SF:1, BO:0", -971, 10, 2, 22050},
        {"format", "Len:-1, Freq:8000, Ch:1, SF:1, BO:0", -971, 10, 2, 22050},
        {"format", "Len:20, Freq:-8000, Ch:1, SF:1, BO:0", -971, 10, 2, 22050},
        {"format", "Len:20, Freq:0, Ch:1, SF:1, BO:0", -971, 10, 2, 22050},
        {"format", "Len:99999999999999999999, Freq:8000, Ch:1, SF:1, BO:0", -971, 10, 2, 22050},
        {"format", "Len:20, Freq:8000, Ch:1, SF:1, BO:4294967296", -971, 10, 2, 22050},
        {"length", "7", -996, 10, 2, 22050},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(f->setParam(c.name, c.value), c.rc) << c.name << "=" << c.value;
        EXPECT_EQ(f->Length(), c.length) << c.name << "=" << c.value;
        EXPECT_EQ(f->Channels(), c.channels) << c.name << "=" << c.value;
        EXPECT_EQ(f->SampleRate(), c.rate) << c.name << "=" << c.value;
    }
    char buf[32];
    // Even a name that setParam takes is answered with -996 here.
    EXPECT_EQ(f->getParam("Length", buf, sizeof buf), -996);
    fab.release(f);
}

TEST_F(AlgFileTest, WritesGrowItAndReadsAreSilent)
{
    auto *f = static_cast<AlgFile *>(fab.open(dir.file("g.wav.alg")));
    ASSERT_EQ(f->setParam("Length", "500"), 0);
    // The buffer is first filled with 0.5, so zeros found after the read must have been put there
    // by the read.
    SampleBuffer buf(1, 2000);
    for (int i = 0; i < 2000; ++i)
        buf.channel(0)[i] = 0.5f;
    // The write ends at 1000 + 100 = 1100, beyond the 500 set before, and so moves the length.
    EXPECT_EQ(f->write(1000, 100, buf.data(), 0), 100);
    EXPECT_EQ(f->Length(), 1100);
    // growLength only raises: 900 is below 1100 and changes nothing, 1500 is taken.
    f->growLength(900);
    EXPECT_EQ(f->Length(), 1100);
    f->growLength(1500);
    EXPECT_EQ(f->Length(), 1500);
    // Silence also past the end.
    EXPECT_EQ(f->read(1000, 2000, buf.data(), 0), 2000);
    EXPECT_EQ(std::count(buf.channel(0), buf.channel(0) + 2000, 0.0f), 2000);

    DisplayFile *df = fab.displayFile(f);
    ASSERT_NE(df, nullptr);
    EXPECT_FALSE(QFileInfo::exists(dir.file("g.wav.alg.rdd")));
    // The sevens show how far the read writes: 46 values turn to 0 and v[46] keeps its 7.
    std::vector<int16_t> v(64, 7);
    int16_t *arr[] = {v.data()};
    // Frames 100..1499 at level 1: pairs 1..23, 46 values.
    EXPECT_EQ(df->read(1, 100, 5000, arr, 0), 46);
    EXPECT_EQ(std::count(v.begin(), v.begin() + 46, int16_t(0)), 46);
    EXPECT_EQ(v[46], 7);
    // Frame 1500 is the first one past the end, so no pair is left to deliver.
    EXPECT_EQ(df->read(1, 1500, 10, arr, 0), 0);
    fab.release(f);
}

TEST_F(AlgFileTest, NeverOfferedInFileDialogs)
{
    // With no other format registered both filter texts stay empty, though formatByName still
    // finds the record.
    EXPECT_EQ(fab.fileDialogFilter(1), QString());
    EXPECT_EQ(fab.fileDialogFilter(2), QString());
    EXPECT_EQ(fab.formatByName("Alg File")->flags, 8u);
}

} // namespace
