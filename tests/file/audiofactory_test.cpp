// The audio file factory: one shared object per file, case-sensitive keys, create, rename,
// reopen, copy, and the use holder; on real files of a small test format.

#include "file/RddModel.h"
#include "file/TestFormat.h"
#include "support/TestUtil.h"

#include "basic/log.h"
#include "basic/progressFileCallBack.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/DisplayFile.h"
#include "file/DisplayFileWriter.h"
#include "file/SampleBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using testformat::F32File;

// Checks the factory's bookkeeping against real files in a temporary folder: which object a path
// leads to, how many uses it has, and what is on disk and in the log afterwards. A use taken by
// open, create or addToFactory is given back by release, and the path counts as open until the
// last one is gone. Renaming and reopening keep the object and change what lies behind it, while
// copying opens and releases both files itself. Expected contents come from the ramp of the test
// format and from a separate model of the display data.
class FactoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        fab.addFormats(&algGetAudioFormat);
        fab.addFormats(&testformat::getFormats);
        setLogPath(dir.file("log.txt"));
    }
    // Runs before the members are destroyed, so logging into the folder ends while the folder
    // still exists.
    void TearDown() override { setLogPath(QString()); }
    // Reads the whole log each time, earlier lines included, so a check should look for text that
    // holds its own path.
    QString log() { return QString::fromUtf8(rmtest::readAll(dir.file("log.txt"))); }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value; after a failure
    // the test goes on with the path.
    QString ramp(const QString &name, int frames, int channels = 2, int rate = 48000)
    {
        const QString p = dir.file(name);
        EXPECT_TRUE(testformat::writeRamp(p, frames, channels, rate));
        return p;
    }

    // Declared before the factory and so destroyed after it: the folder is still there while the
    // factory goes.
    rmtest::TempDir dir;
    AudioFactory fab;
};

TEST_F(FactoryTest, OnePathIsOneSharedObject)
{
    const QString p = ramp("Take.f32", 1000);
    // The bare name "Take.f32" below resolves only if the working directory is this folder.
    QDir::setCurrent(dir.path());
    // The folder has to exist for "sub/../Take.f32" to lead anywhere, and the link points back at
    // the folder itself.
    QDir(dir.path()).mkdir("sub");
    QFile::link(dir.path(), dir.file("link"));

    AudioFile *a = fab.open(p);
    ASSERT_NE(a, nullptr);
    // Given other spellings of the same file: relative, with "..", through a linked folder.
    for (const QString &other : {QString("Take.f32"), dir.file("sub/../Take.f32"), dir.file("link/Take.f32")}) {
        AudioFile *b = fab.open(other);
        EXPECT_EQ(b, a) << other.toStdString();
        // Each turn gives its use back, so only the first open still counts when the loop ends.
        fab.release(b);
    }
    AudioFile *b = fab.open(p);
    // The object itself and the factory must report the same number of uses.
    EXPECT_EQ(fab.useCount(a), 2);
    EXPECT_EQ(a->UseCount(), 2);
    fab.release(b);
    EXPECT_TRUE(fab.isOpen(p));
    fab.release(a);
    EXPECT_FALSE(fab.isOpen(p));
    EXPECT_EQ(fab.openFileCount(), 0);
}

TEST_F(FactoryTest, LetterCaseNamesDifferentFiles)
{
    // On Linux "Take.f32" and "take.f32" are two files with their own contents.
    ramp("Take.f32", 100, 2);
    // Length and channel count differ from the other file, so a mix-up of the two shows in the
    // lengths.
    ramp("take.f32", 300, 1);
    AudioFile *upper = fab.open(dir.file("Take.f32"));
    AudioFile *lower = fab.open(dir.file("take.f32"));
    ASSERT_TRUE(upper && lower);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(upper->Length(), 100);
    EXPECT_EQ(lower->Length(), 300);
    EXPECT_EQ(fab.find(dir.file("TAKE.f32")), nullptr);
    fab.release(upper);
    // Releasing one of the two must not take the other out of the map.
    EXPECT_TRUE(fab.isOpen(dir.file("take.f32")));
    fab.release(lower);
}

TEST_F(FactoryTest, OpenPicksTheFirstFormatThatTakesTheFile)
{
    // "F32 Refusing" claims ".f32" first and refuses; the next format with it opens.
    AudioFile *f = fab.open(ramp("a.f32", 10));
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->format().name, "F32");
    fab.release(f);

    // Three reasons to fail: an extension no format has, no extension at all, and a known
    // extension without a file. The first two names do exist on disk, so a missing file cannot be
    // why they fail.
    for (const QString &name : {QString("a.xyz"), QString("noextension"), QString("missing.f32")}) {
        if (name != "missing.f32")
            rmtest::writeAll(dir.file(name), "data");
        EXPECT_EQ(fab.open(dir.file(name)), nullptr) << name.toStdString();
        EXPECT_TRUE(log().contains("AudioFactory::open failed " + dir.file(name)));
    }
}

TEST_F(FactoryTest, CreateRefusesOpenPathsOnly)
{
    const AudioFormat fmt(&testformat::makeF32<testformat::Kind::Good>, "F32", ".f32", 44100, 1, 1, 0, 0);
    const QString p = ramp("exists.f32", 10);
    // Existing on disk but not open: created anew.
    AudioFile *f = fab.create(p, fmt);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isCreated());
    // The ten frames that were on disk are gone from the new object's view.
    EXPECT_EQ(f->Length(), 0);
    EXPECT_EQ(fab.useCount(f), 1);
    // Open: refused with the log line, whatever spelling reaches it.
    EXPECT_EQ(fab.create(dir.file("./exists.f32"), fmt), nullptr);
    // The log line quotes the path as the caller spelled it, "./" included, not the form used for
    // the lookup.
    EXPECT_TRUE(log().contains("AudioFactory::create(" + dir.file("./exists.f32") + ") failed, file already exists"));
    fab.release(f);

    EXPECT_EQ(fab.create(dir.file("no/such/dir.f32"), fmt), nullptr);
    // A failed create must leave no entry behind, or the path would count as open.
    EXPECT_FALSE(fab.isOpen(dir.file("no/such/dir.f32")));
    // A record without a create function cannot make a file, whatever its extension.
    AudioFormat noCreate(nullptr, "none", ".f32", 44100, 1, 1, 0, 0);
    EXPECT_EQ(fab.create(dir.file("x.f32"), noCreate), nullptr);
}

TEST_F(FactoryTest, CreateHandsOverFormatParameters)
{
    // Works on a copy, so that the parameters set below do not end up in the registered record.
    AudioFormat fmt = *fab.formatByName("Alg File");
    // The unknown name in the first row does not stop the create, but a known name with a value
    // out of range does: 33 channels is one too many.
    struct Case { AudioFormatParameters params; bool ok; } cases[] = {
        {{{"Length", "500"}, {"unknown", "x"}}, true},   // -996 is tolerated
        {{{"Channels", "33"}}, false},
    };
    for (const auto &c : cases) {
        // The record holds only a pointer to the parameters, which stay alive in the table during
        // the create.
        fmt.parameters = &c.params;
        AudioFile *f = fab.create(dir.file("p.wav.alg"), fmt);
        EXPECT_EQ(f != nullptr, c.ok);
        if (f)
            fab.release(f);
    }
}

TEST_F(FactoryTest, AddToFactory)
{
    EXPECT_EQ(fab.addToFactory(nullptr, true, true), -945);
    auto *f = new F32File(dir.file("missing.f32").toUtf8().constData(), testformat::Kind::Good);
    EXPECT_EQ(fab.addToFactory(f, true, true), -982);
    // After a refusal the object still belongs to the caller.
    delete f;
    f = new F32File(ramp("made.f32", 64).toUtf8().constData(), testformat::Kind::Good);
    ASSERT_EQ(fab.addToFactory(f, true, true), 0);
    // The open must return the object handed in, not a second one for the same path.
    EXPECT_EQ(fab.open(dir.file("made.f32")), f);
    // Two uses are given back, one from addToFactory and one from the open. The test does not
    // delete the object once the factory has taken it.
    fab.release(f);
    fab.release(f);
    EXPECT_FALSE(fab.isOpen(dir.file("made.f32")));
}

TEST_F(FactoryTest, RenameMovesFileAndDisplayDataAndRefusesExistingTarget)
{
    AudioFile *f = fab.open(ramp("old.f32", 5000));
    // Asking for the display data makes the .rdd file, which the rename then has to take along.
    ASSERT_NE(fab.displayFile(f), nullptr);
    ASSERT_TRUE(QFileInfo::exists(dir.file("old.f32.rdd")));
    const QByteArray rddBytes = rmtest::readAll(dir.file("old.f32.rdd"));

    ASSERT_EQ(fab.renameAudioFile(f, dir.file("new.f32")), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file("old.f32")));
    EXPECT_EQ(rmtest::readAll(dir.file("new.f32.rdd")), rddBytes);
    EXPECT_FALSE(fab.isOpen(dir.file("old.f32")));
    // The same object is now found under the new name, so pointers held by callers stay good.
    EXPECT_EQ(fab.find(dir.file("new.f32")), f);
    EXPECT_EQ(f->Length(), 5000);

    // An existing target is never replaced: the file stays open and readable where it was.
    const QString other = ramp("other.f32", 7);
    EXPECT_EQ(fab.renameAudioFile(f, other), -984);
    // The size shows the target was not touched: 12 bytes of header plus 7 frames of 2 channels at
    // 4 bytes, 68 in all.
    EXPECT_EQ(QFileInfo(other).size(), 12 + 7 * 2 * 4);
    EXPECT_EQ(fab.find(dir.file("new.f32")), f);
    SampleBuffer buf(2, 10);
    // Reads the last ten of the 5000 frames, so index 9 is frame 4999.
    ASSERT_EQ(f->read(4990, 10, buf.data(), 0), 10);
    EXPECT_EQ(buf.channel(1)[9], testformat::rampValue(4999, 1));
    fab.release(f);
}

TEST_F(FactoryTest, ReopenPicksUpGrownFileAndFallsBackToOldPath)
{
    const QString p = ramp("rec.f32", 100);
    AudioFile *f = fab.open(p);
    ASSERT_EQ(f->Length(), 100);
    testformat::writeRamp(p, 300, 2, 48000);   // the recorder finished the file
    EXPECT_EQ(fab.reopenAudioFile(f, p, false), 0);
    EXPECT_EQ(f->Length(), 300);
    // The failed reopen returns the error, yet the object goes back to its former path and length
    // and stays usable.
    EXPECT_EQ(fab.reopenAudioFile(f, dir.file("gone.f32"), false), -982);
    EXPECT_STREQ(f->Filename(), p.toUtf8().constData());
    EXPECT_EQ(f->Length(), 300);
    fab.release(f);
}

TEST_F(FactoryTest, ReopenExtendsDisplayDataOfAGrowingFile)
{
    const AudioFormat fmt(&testformat::makeF32<testformat::Kind::Good>, "F32", ".f32", 48000, 1, 1, 0, 0);
    const QString p = dir.file("rec.f32");
    AudioFile *f = fab.create(p, fmt);
    DisplayFile *df = fab.displayFile(f);
    ASSERT_NE(df, nullptr);
    DisplayFileWriter *w = df->openWriter(0);
    ASSERT_NE(w, nullptr);
    // 640 frames are ten whole display pairs of 64 frames each.
    SampleBuffer buf(1, 640);
    buf.fill(0, 640, 0);
    // Frame 5 lies in the first pair. It becomes that pair's upper value, v[1], as 0.5 * 32768 =
    // 16384.
    buf.channel(0)[5] = 0.5f;
    ASSERT_EQ(f->write(0, 640, buf.data(), 0), 640);
    ASSERT_EQ(w->addData(640, buf, 0), 0);
    // 1000 frames more reach the file but not the display data before the reopen.
    SampleBuffer more(1, 1000);
    ASSERT_EQ(f->write(640, 1000, more.data(), 0), 1000);
    ASSERT_EQ(fab.reopenAudioFile(f, p, true), 0);
    ASSERT_EQ(f->Length(), 1640);
    df = fab.displayFile(f, QString(), false);
    ASSERT_NE(df, nullptr) << log().toStdString();
    std::vector<int16_t> v(64);
    int16_t *arr[] = {v.data()};
    // 1640 frames fill 25 pairs and 40 frames of another, which makes 26 pairs or 52 values. The
    // data added before the reopen would give only 10 pairs, so the rest was made up from the
    // file.
    EXPECT_EQ(df->read(1, 0, 1640, arr, 0), 2 * 26);
    EXPECT_EQ(v[1], 16384);
    fab.release(f);
}

// Counts the calls and refuses the one whose index, counted from 0, equals the limit. The counters
// start at 0 and go up, so -1 never matches and nothing is cancelled.
struct Progress : progressFileCallBack {
    int cancelAtNextFile = -1, cancelAtProgress = -1, files = 0, steps = 0;
    bool nextFile(const QString &, const QString &) override { return files++ != cancelAtNextFile; }
    bool progress(qint64) override { return steps++ != cancelAtProgress; }
    void start(const QString &, qint64) override {}
    void finish() override {}
};

TEST_F(FactoryTest, CopyFileIsSampleExactAndCopiesMarkers)
{
    const QString src = ramp("src.f32", 100000);
    {
        AudioFile *f = fab.open(src, false);
        // The cast holds because the only format that opens ".f32" here makes F32File objects.
        static_cast<F32File *>(f)->_markers = {{10, "Intro"}, {99999, ""}};
        f->_close();   // writes the marker file
        fab.release(f);
    }
    Progress cb;
    ASSERT_EQ(fab.copyFile(src, dir.file("dst.f32"), nullptr, true, &cb), 0);
    EXPECT_EQ(fab.openFileCount(), 0);
    EXPECT_EQ(rmtest::readAll(dir.file("dst.f32")), rmtest::readAll(src));
    // A marker with an empty name is written without the comma.
    EXPECT_EQ(rmtest::readAll(dir.file("dst.f32.mrk")), QByteArray("10,Intro\n99999\n"));
    EXPECT_EQ(cb.files, 1);
    // 100000 frames are three full blocks, 98304 frames, and a fourth of 1696.
    EXPECT_EQ(cb.steps, 4);   // 32768-frame blocks
    // The display data were written along with the copy, complete once the target closed.
    std::vector<std::vector<float>> ch(2, std::vector<float>(100000));
    for (int i = 0; i < 100000; ++i)
        for (int c = 0; c < 2; ++c)
            ch[c][i] = testformat::rampValue(i, c);
    EXPECT_EQ(rmtest::readAll(dir.file("dst.f32.rdd")), rddmodel::fileBytes(ch));
}

TEST_F(FactoryTest, CopyFileFailures)
{
    const QString src = ramp("src.f32", 70000);
    // The bytes are those of the good source; the extension alone selects the format whose reads
    // fail.
    const QString bad = dir.file("src.f32bad");
    QFile::copy(src, bad);
    const AudioFormat mono(&testformat::makeF32<testformat::Kind::Good>, "F32", ".f32", 48000, 1, 1, 0, 0);
    Progress cancelFirst; cancelFirst.cancelAtNextFile = 0;
    // 70000 frames take three blocks, so refusing the second call stops the copy midway.
    Progress cancelLater; cancelLater.cancelAtProgress = 1;
    struct Case { const char *what; QString source; const AudioFormat *format; progressFileCallBack *cb; int rc; } cases[] = {
        {"missing source", dir.file("none.f32"), nullptr, nullptr, -982},
        {"channel mismatch", src, &mono, nullptr, -971},
        {"failing read", bad, nullptr, nullptr, -980},
        {"cancel before", src, nullptr, &cancelFirst, -941},
        {"cancel during", src, nullptr, &cancelLater, -941},
    };
    for (const auto &c : cases) {
        // Removes what an earlier row may have left, so each row starts without a target.
        QFile::remove(dir.file("out.f32"));
        EXPECT_EQ(fab.copyFile(c.source, dir.file("out.f32"), c.format, false, c.cb), c.rc) << c.what;
        // Every way out of the copy, early or midway, must have given back both source and target.
        EXPECT_EQ(fab.openFileCount(), 0) << c.what;
    }
    // A target that is open already cannot be created.
    AudioFile *held = fab.open(src);
    // The source here is the one that fails to read with -980, so -984 shows that the target is
    // refused before any reading.
    EXPECT_EQ(fab.copyFile(bad, src, nullptr, false, nullptr), -984);
    fab.release(held);
}

TEST_F(FactoryTest, HandleGivesBackItsUse)
{
    const QString p = ramp("h.f32", 10);
    const QString tmp = ramp("tmp.f32", 10);
    {
        // The second argument decides about the file itself: with true it is deleted when the
        // handle lets go, with false it stays.
        AudioFileHandle h(fab.open(p), false, &fab);
        AudioFileHandle t(fab.open(tmp), true, &fab);
        EXPECT_EQ(fab.useCount(h.get()), 1);
        // The open raises the count to 2, and the handle then gives back the use it held before,
        // which leaves 1.
        h.reset(fab.open(p));   // the same file again: still one use
        EXPECT_EQ(fab.useCount(h.get()), 1);
        t.reset();
        EXPECT_FALSE(QFileInfo::exists(tmp));
        EXPECT_TRUE(fab.isOpen(p));
    }
    EXPECT_FALSE(fab.isOpen(p));
    EXPECT_TRUE(QFileInfo::exists(p));
}

TEST_F(FactoryTest, FormatLookupsAndFilters)
{
    EXPECT_EQ(fab.formatByName("F32")->create, &testformat::makeF32<testformat::Kind::Good>);
    EXPECT_EQ(fab.formatByName("f32"), nullptr);
    // makeFormat returns a new record that the caller owns.
    std::unique_ptr<AudioFormat> made(fab.makeFormat("F32", ".f32", 44100, 2, 1, 0));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->sampleRate, 44100);
    EXPECT_EQ(fab.makeFormat("Nope", ".x", 1, 1, 1, 0), nullptr);
    const QString open = fab.fileDialogFilter(1);
    // "*.f32" stands twice because two formats have that extension; the patterns are joined
    // without removing repeats.
    EXPECT_TRUE(open.startsWith("Alle unterstützten Formate ( *.f32no *.f32 *.f32 *.f32bad *.f32greedy );;"));
    EXPECT_FALSE(open.contains("Alg File"));
    EXPECT_FALSE(fab.fileDialogFilter(2).contains("Alle"));
    // The filter text leads back to the registered record itself, the same pointer and not a copy.
    EXPECT_EQ(fab.formatByFilter("F32 ( *.f32 )"), fab.formatByName("F32"));
}

} // namespace
