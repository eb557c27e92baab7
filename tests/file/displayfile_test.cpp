// Display files: finding, checking, rebuilding and reading ".rdd" files through the factory,
// on real files of a small test format, against the independent pyramid model.

#include "file/RddModel.h"
#include "file/TestFormat.h"
#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "basic/progressFileCallBack.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/DisplayFile.h"
#include "file/DisplayFileWriter.h"
#include "file/SampleBuffer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Channels = std::vector<std::vector<float>>;

// Gives per channel the same ramp that ramp() writes to disk, so the expected display bytes can be
// computed without reading the audio file.
Channels rampChannels(int frames, int channels)
{
    Channels ch(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            ch[size_t(c)][size_t(i)] = testformat::rampValue(i, c);
    return ch;
}

void setMTime(const QString &path, const QDateTime &t)
{
    // ReadWrite keeps the existing bytes, where WriteOnly alone would truncate the file whose time
    // is to change. A failed assertion here leaves only this helper, not the calling test.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

class DisplayFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        fab.addFormats(&algGetAudioFormat);
        fab.addFormats(&testformat::getFormats);
        // The project directory is state of the whole process, not of fab, so it is cleared before
        // and after each test to keep one test's placement out of the next.
        setCurrentProjectDir(QString());
    }
    void TearDown() override { setCurrentProjectDir(QString()); }
    QString ramp(const QString &name, int frames, int channels = 2)
    {
        const QString p = dir.file(name);
        EXPECT_TRUE(testformat::writeRamp(p, frames, channels, 48000));
        return p;
    }

    rmtest::TempDir dir;
    // Declared after dir and therefore destroyed before it, while the directory still exists.
    AudioFactory fab;
};

// Reads through a DisplayFile into per-channel vectors.
std::vector<std::vector<int16_t>> readDf(DisplayFile *df, int C, int level, int first, int count)
{
    // A level 1 pair is two values for 64 frames, so count / 32 values suffice, plus room for
    // partly covered groups at both ends. For 100 frames that is 67 places for the 6 values read;
    // coarser levels need fewer.
    std::vector<std::vector<int16_t>> out(size_t(C), std::vector<int16_t>(size_t(count) / 32 + 64));
    std::vector<int16_t *> p;
    for (auto &c : out)
        p.push_back(c.data());
    // The result is the number of values per channel. An error code below zero ends as empty
    // vectors, so a failed read shows up as a wrong size.
    const int n = df->read(level, first, count, p.data(), 0);
    for (auto &c : out)
        c.resize(size_t(std::max(n, 0)));
    return out;
}

TEST_F(DisplayFileTest, BuildsBesideTheAudioAndReadsEveryLevel)
{
    const int frames = 300000;
    AudioFile *f = fab.open(ramp("a.f32", frames));
    DisplayFile *df = fab.displayFile(f);
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(df->fileName(), dir.file("a.f32.rdd"));
    const Channels ch = rampChannels(frames, 2);
    EXPECT_EQ(rmtest::readAll(dir.file("a.f32.rdd")), rddmodel::fileBytes(ch));
    const auto model = rddmodel::pyramid(ch);

    // Level 1, 100 frames from frame 100: the three pairs covering frames 64..255.
    auto v = readDf(df, 2, 1, 100, 100);
    ASSERT_EQ(v[0].size(), 6u);
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE(std::equal(v[c].begin(), v[c].end(), model[0][c].begin() + 2)) << c;

    // Ranges of every level, overlapping and disjoint, so the cache merges and reuses blocks.
    struct Case { int level, first, count; } cases[] = {
        {1, 0, 64}, {1, 299000, 5000}, {1, 150000, 100000}, {1, 1000, 2000}, {1, 0, frames},
        {2, 0, frames}, {2, 70000, 1}, {3, 0, frames}, {3, 140000, 70000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " from " << c.first);
        // Frames per pair: 2 * 32^level, that is 64, 2048 and 65536 for levels 1 to 3.
        int64_t g = 2;
        for (int l = 0; l < c.level; ++l)
            g *= 32;
        // The range is widened to whole pairs: start rounds down, end rounds up. One frame at
        // 70000 on level 2 gives 70000 / 2048 = 34, so start is 68 and end is 70, one pair. The
        // minimum handles ranges beyond the audio: frames 299000 to 304000 would end at value
        // 9500, but level 1 has only 9376.
        const size_t start = size_t(c.first / g) * 2;
        const size_t end = std::min(model[c.level - 1][0].size(), size_t((c.first + c.count + g - 1) / g) * 2);
        auto r = readDf(df, 2, c.level, c.first, c.count);
        ASSERT_EQ(r[0].size(), end - start);
        for (int ch2 = 0; ch2 < 2; ++ch2)
            EXPECT_TRUE(std::equal(r[ch2].begin(), r[ch2].end(), model[c.level - 1][ch2].begin() + start));
    }
    // Far above the top: the top pair.
    auto top = readDf(df, 2, 9, 0, frames);
    ASSERT_EQ(top[0].size(), 2u);
    // 300000 frames give 4688, 147, 5 and 1 pairs on successive levels, so level 9 does not exist.
    // The model's single pair is taken from its last level, or from the one before if the last
    // does not hold exactly one pair.
    EXPECT_EQ(top[0], model.back()[0].size() == 2 ? model.back()[0] : model[model.size() - 2][0]);
    EXPECT_GT(DisplayFile::cachedBytes(), 0);
    fab.release(f);
    // The count covers the blocks of all display files, so zero shows that releasing the audio
    // file also dropped its display file's cache.
    EXPECT_EQ(DisplayFile::cachedBytes(), 0);
}

TEST_F(DisplayFileTest, UnfitFilesAreRebuiltOnlyWhenAllowed)
{
    const int frames = 5000;
    const QString audio = ramp("b.f32", frames);
    const QString rdd = audio + ".rdd";
    const QByteArray good = rddmodel::fileBytes(rampChannels(frames, 2));
    // 64 more frames make 80 level 1 pairs instead of 79, so this file is well formed but belongs
    // to a longer recording.
    const QByteArray otherLength = rddmodel::fileBytes(rampChannels(frames + 64, 2));
    QByteArray foreign = good;
    // Bytes 4 to 7, after the 32-bit header size, hold the magic.
    foreign.replace(4, 4, "RIFF");
    struct Case { const char *what; QByteArray bytes; bool older; } cases[] = {
        {"foreign header", foreign, false},
        {"wrong value count", otherLength, false},
        {"half-written", good.left(good.size() / 2), false},
        {"older than the audio", good, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (bool mayRebuild : {false, true}) {
            ASSERT_TRUE(rmtest::writeAll(rdd, c.bytes));
            // The time is set after writing, since writing would renew it. A minute ahead of now,
            // the first three files can be refused only for their content; an hour behind, the
            // last one only for its age.
            setMTime(rdd, QDateTime::currentDateTime().addSecs(c.older ? -3600 : 60));
            AudioFile *f = fab.open(audio);
            DisplayFile df;
            // An unfit file that may not be rebuilt gives -982 and stays untouched on disk; with
            // permission it is replaced by exactly the bytes of a fresh build.
            EXPECT_EQ(df.open(f, nullptr, QString(), 0, mayRebuild), mayRebuild ? 0 : -982);
            EXPECT_EQ(rmtest::readAll(rdd), mayRebuild ? good : c.bytes);
            // 5000 / 64 rounds up to 79 pairs, the last covering only 8 frames.
            if (mayRebuild)
                EXPECT_EQ(readDf(&df, 2, 1, 0, frames)[0].size(), size_t(2 * 79));
            df.close();
            fab.release(f);
        }
    }
    // No file and no permission to make one: it cannot be created.
    QFile::remove(rdd);
    AudioFile *f = fab.open(audio);
    DisplayFile df;
    // A missing file gives -984, unlike the -982 for one that exists but does not fit.
    EXPECT_EQ(df.open(f, nullptr, QString(), 0, false), -984);
    // The same object has not been closed since the refused open, so it answers -977 even though
    // building is now allowed. The loop above takes a new DisplayFile for each attempt.
    EXPECT_EQ(df.open(f, nullptr, QString(), 0, true), -977);
    fab.release(f);
}

TEST_F(DisplayFileTest, FittingFileIsUsedAsIs)
{
    const QString audio = ramp("c.f32", 1000, 1);
    // A file that fits but whose values we made up: used, not rebuilt.
    QByteArray bytes = rddmodel::fileBytes(rampChannels(1000, 1));
    // Offset 24 is the first byte after the header, the low byte of the first minimum. Header,
    // length and time still fit, so only reading the value back can tell this file from a rebuilt
    // one.
    bytes[24] = 0x11;
    rmtest::writeAll(audio + ".rdd", bytes);
    setMTime(audio + ".rdd", QDateTime::currentDateTime().addSecs(60));
    AudioFile *f = fab.open(audio);
    DisplayFile *df = fab.displayFile(f, QString(), true);
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(readDf(df, 1, 1, 0, 64)[0][0], int16_t(bytes[24] | (bytes[25] << 8)));
    fab.release(f);
}

// Cancels a build at a chosen point. A negative count refuses in nextFile, before any progress;
// otherwise progress counts down and refuses on reaching zero. With 2, the first report leaves 1
// and continues, the second leaves 0 and stops.
struct CancelAfter : progressFileCallBack {
    int steps;
    DisplayFile *seen = nullptr;
    AudioFactory *fab = nullptr;
    explicit CancelAfter(int n) : steps(n) {}
    bool nextFile(const QString &, const QString &) override { return steps >= 0; }
    bool progress(qint64) override
    {
        // Event processing during a build may purge the cache: a file being built stays.
        if (fab)
            fab->purgeDisplayCache();
        return --steps > 0;
    }
    void start(const QString &, qint64) override {}
    void finish() override {}
};

TEST_F(DisplayFileTest, CancelledBuildClearsTheGeneratingFlagAndIsRebuiltLater)
{
    const QString audio = ramp("d.f32", 200000, 1);
    AudioFile *f = fab.open(audio);
    // -1 cancels before the build starts, 2 in the middle of it; both must end with -940 and
    // without the generating flag.
    for (int steps : {-1, 2}) {
        CancelAfter cancel(steps);
        DisplayFile df;
        EXPECT_EQ(df.open(f, &cancel, QString(), 0, true), -940);
        EXPECT_FALSE(df.isGenerating());
        df.close();
    }
    // The next build completes, although a purge runs from inside it.
    CancelAfter keepGoing(1000);
    // With fab set, every progress report purges the display cache while the file is being built.
    keepGoing.fab = &fab;
    fab.setProgressCallBack(&keepGoing);
    DisplayFile *df = fab.displayFile(f);
    ASSERT_NE(df, nullptr);
    EXPECT_FALSE(df->isGenerating());
    EXPECT_EQ(rmtest::readAll(audio + ".rdd"), rddmodel::fileBytes(rampChannels(200000, 1)));
    // The callback is a local of this test while fab belongs to the fixture and outlives it, so it
    // has to be detached here.
    fab.setProgressCallBack(nullptr);
    fab.release(f);
}

TEST_F(DisplayFileTest, BuildStopsAtTheLengthWhateverThePluginAnswers)
{
    // The greedy format answers full blocks past the end; the build must still end.
    const QString p = dir.file("e.f32greedy");
    testformat::writeRamp(p, 70000, 1, 48000);
    AudioFile *f = fab.open(p);
    ASSERT_NE(f, nullptr);
    DisplayFile *df = fab.displayFile(f);
    ASSERT_NE(df, nullptr);
    // 70000 / 64 rounds up to 1094 pairs of minimum and maximum for the one channel.
    EXPECT_EQ(df->valueCount(), 2 * 1094);
    fab.release(f);
}

TEST_F(DisplayFileTest, ProjectDirectoryPlacement)
{
    rmtest::TempDir project;
    setCurrentProjectDir(project.path());
    // Read back because the function under test builds on this form, and the names below are
    // appended to it directly.
    const QString proj = currentProjectDir();
    // Inside the project: the path itself. Outside: flat, named after the full path.
    EXPECT_EQ(s_rddFileInProjectDir(proj + "take.wav.rdd"), proj + "take.wav.rdd");
    // The whole path goes into the flat name, so files of the same name from different folders do
    // not collide. Separators of either kind become "~", the drive colon "#" and the leading
    // double slash "$$".
    EXPECT_EQ(s_rddFileInProjectDir("/media/x/a b.wav.rdd"), proj + "~media~x~a b.wav.rdd");
    EXPECT_EQ(s_rddFileInProjectDir("C:\\audio\\t.wav.rdd"), proj + "C#~audio~t.wav.rdd");
    EXPECT_EQ(s_rddFileInProjectDir("//server/share/t.wav.rdd"), proj + "$$server~share~t.wav.rdd");
    {
        // A project opened through a symbolic link holds the files of its real directory;
        // a sibling whose name only begins like the project's lies outside.
        ASSERT_TRUE(QDir().mkpath(project.file("Sendung")));
        ASSERT_TRUE(QFile::link(project.file("Sendung"), project.file("Link")));
        setCurrentProjectDir(project.file("Link"));
        const QString linked = currentProjectDir();
        // As text, "Sendung2/..." begins with "Sendung", so a prefix comparison that ignores the
        // separator would wrongly place it inside.
        const QString sibling = project.file("Sendung2/t.wav.rdd");
        const struct {
            QString path, expected;
        } cases[] = {
            {project.file("Sendung/take.wav.rdd"), project.file("Sendung/take.wav.rdd")},
            {linked + "take.wav.rdd", linked + "take.wav.rdd"},
            {sibling, linked + QString(sibling).replace('/', '~')},
        };
        for (const auto &k : cases)
            EXPECT_EQ(s_rddFileInProjectDir(k.path), k.expected) << k.path.toStdString();
        // The placement checks below use the outer project again; TearDown would reset it only
        // after the test.
        setCurrentProjectDir(project.path());
    }

    const QString audio = ramp("f.f32", 3000);
    AudioFile *f = fab.open(audio);
    fab.setDisplayDataMode(DisplayDataMode::ProjectOnly);
    DisplayFile *df = fab.displayFile(f);
    ASSERT_NE(df, nullptr);
    const QString expected = s_rddFileInProjectDir(audio + ".rdd");
    EXPECT_EQ(df->fileName(), expected);
    // The audio folder is writable here, so the absence of a file beside the audio comes from the
    // mode alone.
    EXPECT_FALSE(QFileInfo::exists(audio + ".rdd"));
    EXPECT_EQ(rmtest::readAll(expected), rddmodel::fileBytes(rampChannels(3000, 2)));
    fab.release(f);

    // Root may write whatever the permission bits say, so the fallback could not be provoked.
    if (geteuid() != 0) {
        // Mode 1 with an audio directory we may not write: the project directory takes it.
        QFile::remove(expected);
        // Read and execute still let the audio be found and opened, but no new file can be created
        // beside it.
        QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        fab.setDisplayDataMode(DisplayDataMode::BesideElseProject);
        f = fab.open(audio);
        df = fab.displayFile(f);
        ASSERT_NE(df, nullptr);
        EXPECT_EQ(df->fileName(), expected);
        fab.release(f);
        // Without write permission on the directory its entries could not be deleted at cleanup.
        QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(DisplayFileTest, GrowingRecordingIsDrawnThenReopenedFromItsFile)
{
    const AudioFormat fmt(&testformat::makeF32<testformat::Kind::Good>, "F32", ".f32", 48000, 2, 1, 0, 0);
    const QString p = dir.file("rec.f32");
    AudioFile *f = fab.create(p, fmt);
    DisplayFile *df = fab.displayFile(f);
    ASSERT_NE(df, nullptr);
    DisplayFileWriter *w = df->openWriter(fab.displayDataMode());
    ASSERT_NE(w, nullptr);
    // A second call returns the writer already open, whatever mode is passed.
    EXPECT_EQ(df->openWriter(0), w);
    const Channels ch = rampChannels(200000, 2);
    SampleBuffer buf(2, 10000);
    // 10000 is no multiple of 64, so blocks end inside a group. After the first block 156 pairs
    // (9984 frames) are complete, giving 312 values per channel, and 16 frames wait for the next
    // block.
    for (int pos = 0; pos < 200000; pos += 10000) {
        for (int c = 0; c < 2; ++c)
            std::copy_n(ch[c].begin() + pos, 10000, buf.channel(c));
        ASSERT_EQ(f->write(pos, 10000, buf.data(), 0), 10000);
        ASSERT_EQ(w->addData(10000, buf, 0), 0);
        // Everything complete so far is drawable while the file grows.
        const auto v = readDf(df, 2, 1, 0, pos + 10000);
        EXPECT_EQ(v[0].size(), size_t((pos + 10000) / 64 * 2));
    }
    ASSERT_EQ(fab.reopenAudioFile(f, p, true), 0);
    // The display file is fetched anew after the reopen instead of using the earlier pointer. Its
    // bytes must equal those of a build in one pass, including the last groups and coarser levels.
    df = fab.displayFile(f, QString(), false);
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(rmtest::readAll(p + ".rdd"), rddmodel::fileBytes(ch));
    fab.release(f);
}

TEST_F(DisplayFileTest, TheMemoryCheckPurgesOnlyUnderLoadWithALargeCache)
{
    constexpr int kFrames = 400000;
    AudioFile *a = fab.open(ramp("a.f32", kFrames));
    auto loadCache = [&] {
        // The reference ends with the lambda, so no holder protects the file from the purge that
        // follows.
        ref_ptr<DisplayFile> df(fab.displayFile(a));
        ASSERT_NE(df, nullptr);
        ASSERT_EQ(readDf(df.get(), 2, 1, 0, kFrames)[0].size(), size_t(kFrames / 64 * 2));
    };
    loadCache();
    const int64_t cached = DisplayFile::cachedBytes();
    // The sizes below are whole kB, so a tiny cache would distort the ratios. At 14 kB the larger
    // share gives 42 kB in total and 3 kB available, still a load of about 93 %.
    ASSERT_GE(cached, 14 * 1024);
    // Physical memory (kB) of which the cache is a third, or a fifth.
    const int64_t third = cached / 1024 * 3;
    const int64_t fifth = cached / 1024 * 5;
    struct Case {
        const char *what;
        int64_t totalKb;
        int64_t availableKb;
        bool purged;
    };
    // High load and a large cache share are each tested without the other; only both together may
    // purge. Available memory of 75 / 1000 of the total means 92.5 % load.
    const Case cases[] = {
        {"92.5 % load, cache a third", third, third * 75 / 1000, true},
        {"88 % load, cache a third", third, third * 125 / 1000, false},
        {"92.5 % load, cache a fifth", fifth, fifth * 75 / 1000, false},
        {"memory unknown", 0, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fab.setMemoryLoadSource([&] { return AudioFactory::MemoryLoad{c.totalKb, c.availableKb}; });
        fab.checkMemory();
        EXPECT_EQ(DisplayFile::cachedBytes(), c.purged ? 0 : cached);
        // A purge leaves nothing cached, and the next case compares against the full amount again.
        if (DisplayFile::cachedBytes() == 0)
            loadCache();
    }
    // The installed lambda refers to locals of this test, which fab outlives.
    fab.setMemoryLoadSource({});
    fab.release(a);
}

TEST_F(DisplayFileTest, PurgeSparesHeldAndWritingFiles)
{
    AudioFile *a = fab.open(ramp("a.f32", 1000));
    AudioFile *b = fab.open(ramp("b.f32", 1000));
    ref_ptr<DisplayFile> held(fab.displayFile(a));
    // A plain pointer, unlike held: only the open writer protects this file from the purge.
    DisplayFile *writing = fab.displayFile(b);
    ASSERT_TRUE(held && writing);
    ASSERT_NE(writing->openWriter(0), nullptr);
    ASSERT_EQ(readDf(held.get(), 2, 1, 0, 1000)[0].size(), 32u);
    const int64_t cached = DisplayFile::cachedBytes();
    EXPECT_GT(cached, 0);
    // Given one file held by a view and one with a writer: nothing is purged.
    EXPECT_EQ(fab.purgeDisplayCache(), 0);
    // Getting the same pointers back shows that the factory kept both objects and did not make new
    // ones.
    EXPECT_EQ(fab.displayFile(a), held.get());
    EXPECT_EQ(fab.displayFile(b), writing);
    EXPECT_NE(writing->get(), nullptr);
    EXPECT_EQ(DisplayFile::cachedBytes(), cached);
    // Once the view lets go, the purge takes it and its cache.
    held = nullptr;
    // The result is 0 here as well, although a file is dropped, so the cached bytes have to show
    // the difference.
    EXPECT_EQ(fab.purgeDisplayCache(), 0);
    EXPECT_EQ(DisplayFile::cachedBytes(), 0);
    EXPECT_EQ(fab.displayFile(b), writing);
    fab.release(a);
    fab.release(b);
}

} // namespace
