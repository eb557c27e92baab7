// Writable clips: files split at the maximum length, on request and before 4 GiB, names
// from patterns, exported markers as named cue points, channel selection, rate
// conversion; every file checked with soxi and read back sample by sample.

#include "doc/ClipTestFiles.h"

#include "basic/Globals.h"
#include "doc/clip/ClipReaders.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/clip/WritableClipDoc.h"
#include "file/AudioFile.h"
#include "basic/xml/Input.h"
#include "basic/xml/Streams.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace {

using cliptest::rampValue;

// Most tests write a ramp whose every frame has a known value, close the clip, and then check the
// files twice: their frame counts through soxi and their samples through the clip's own reading.
class WritableClip : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        // The base set-up may already have skipped the test, and its return does not end this
        // function.
        if (IsSkipped())
            return;
        if (!rmtest::haveTool("soxi"))
            GTEST_SKIP() << "soxi is missing";
    }

    // Works on a copy of the factory's format, so the changes made for one test do not reach the
    // next.
    AudioFormat wave(int channels, int rate = 48000, int sampleFormat = SampleFormatCode::Int16)
    {
        AudioFormat f(*fab.formatByName("Linear Wave"));
        f.sampleRate = rate;
        f.channels = channels;
        f.sampleFormat = sampleFormat;
        f.byteOrder = 0;
        return f;
    }

    // frames of a stereo ramp starting at value first: channel 1 the negated ramp.
    static SampleBuffer rampBuffer(int first, int frames)
    {
        SampleBuffer b(2, frames);
        for (int i = 0; i < frames; ++i) {
            b.channel(0)[i] = rampValue(first + i);
            b.channel(1)[i] = rampValue(first + i, 1);
        }
        return b;
    }

    // Gives -1 when soxi fails, for example on a missing file, so such a file can never match an
    // expected length.
    static long soxFrames(const QString &path)
    {
        const auto r = rmtest::run("soxi", {"-s", path});
        return r.exitCode == 0 ? r.out.trimmed().toLong() : -1;
    }
};

// Records the file events a clip sends while it writes: the names in the order the files were
// created, and the region indexes in the order they were closed.
class FileEvents : public Observer {
public:
    int notify(ObservedSubject *, Event *e) override
    {
        if (auto *c = dynamic_cast<CreateAudioFileEvent *>(e))
            created.push_back(c->filename);
        if (auto *c = dynamic_cast<ClosedAudioFileEvent *>(e))
            closed.push_back(c->index);
        return 0;
    }
    QStringList created;
    std::vector<int> closed;
};

// One call of 2500 frames crosses two file ends: with at most 1000 frames per file the parts are
// 1000, 1000 and 500, yet the write still reports all 2500 as taken.
TEST_F(WritableClip, SplitsAtTheMaximumLengthAndReadsBackWhatWasWritten)
{
    ref_ptr<WritableClipDoc> c(new WritableClipDoc(wave(2), dir.file("takes/rec%c.wav")));
    ASSERT_EQ(c->setMaxLenPerFile(1000), 0);
    FileEvents events;
    c->attach(&events);
    SampleBuffer in = rampBuffer(0, 2500);
    ASSERT_EQ(c->write(0, 2500, in, 0), 2500);
    ASSERT_EQ(c->close(false), 0);
    // The observer is a local declared after the clip and is destroyed before it, so it has to be
    // detached while it still exists.
    c->detach(&events);

    ASSERT_EQ(c->RegionCount(), 3);
    EXPECT_EQ(c->_splitCnt(), 3);
    EXPECT_EQ(c->Length(), 2500);
    const char *names[] = {"rec1.wav", "rec2.wav", "rec3.wav"};
    const long frames[] = {1000, 1000, 500};
    for (int i = 0; i < 3; ++i) {
        const QString p = dir.file(QString("takes/") + names[i]);
        EXPECT_EQ(soxFrames(p), frames[i]) << names[i];
        EXPECT_EQ(c->Region(i)->Filename(), p);
        // Regions are butted in the clip, so file i begins at clip frame 1000 * i.
        EXPECT_EQ(c->Region(i)->Locator(), 1000 * i);
        EXPECT_TRUE(QFile::exists(p + ".rdd")) << "display data built while writing";
    }
    EXPECT_EQ(events.created.size(), 3);
    // The last file is closed by close(), not by a split, and must send its event as well.
    EXPECT_EQ(events.closed, std::vector<int>({0, 1, 2}));

    SampleBuffer out(2, 2500);
    ASSERT_EQ(c->readSamples(0, 2500, out, 0), 2500);
    for (int i = 0; i < 2500; ++i) {
        ASSERT_EQ(out.channel(0)[i], rampValue(i)) << i;
        ASSERT_EQ(out.channel(1)[i], rampValue(i, 1)) << i;
    }
}

// Writing must go forward, and region edits are refused with -956 while a file is open. The second
// half checks what happens when a split is needed but no new name may be made.
TEST_F(WritableClip, WritesInOrderOnlyAndSplitsOnRequest)
{
    ref_ptr<WritableClipDoc> c(new WritableClipDoc(wave(1), dir.file("take.wav")));
    SampleBuffer in = rampBuffer(0, 400);
    ASSERT_EQ(c->write(0, 200, in, 0), 200);
    EXPECT_TRUE(c->isWriting());
    // The clip ends at 200 here, so a block at 100 would overwrite frames already written.
    EXPECT_EQ(c->write(100, 50, in, 0), -996) << "before the written end";
    EXPECT_EQ(c->_insertRegion(0, dir.file("take.wav"), 0, 10), -956);
    EXPECT_EQ(c->_removeRegion(0), -956);
    EXPECT_EQ(c->_setRegionLength(0, 10), -956);
    EXPECT_EQ(c->_setRegionStart(0, 1), -956);
    EXPECT_EQ(c->_setRegionFilename(0, dir.file("take.wav"), 0, -1), -956);

    // The request takes effect at the end of the next block, not at once. Frames 200 to 299 still
    // go into the first file, giving it 300, and the block at 300 opens the second.
    c->requestNewFile();
    // The last argument is the frame of the buffer to start from. It follows the clip position, so
    // the ramp runs on without a jump.
    ASSERT_EQ(c->write(200, 100, in, 200), 100);
    EXPECT_FALSE(c->isWriting()) << "the block that saw the request closed its file";
    ASSERT_EQ(c->write(300, 100, in, 300), 100);
    ASSERT_EQ(c->close(false), 0);
    ASSERT_EQ(c->RegionCount(), 2);
    EXPECT_EQ(soxFrames(dir.file("take.wav")), 300);
    EXPECT_EQ(soxFrames(dir.file("take_1.wav")), 100) << "the counter before the extension";
    EXPECT_EQ(c->_removeRegion(1), 0) << "a closed clip is edited like any other";

    // Without the generator the pattern is the one and only file.
    ref_ptr<WritableClipDoc> d(new WritableClipDoc(wave(1), dir.file("single.wav")));
    d->setUseFilegen(false);
    d->setMaxLenPerFile(100);
    // 100 frames fill the only permitted file and the other 50 have nowhere to go, so the call
    // fails. What was written before the failure stays in the file.
    EXPECT_EQ(d->write(0, 150, in, 0), -984);
    EXPECT_EQ(soxFrames(dir.file("single.wav")), 100);
}

// Asks the generator for a name with counter 3 against a directory holding the listed files. The
// pattern %c always puts the counter in, while %i adds a number only if the plain name is taken.
TEST_F(WritableClip, FileNamePatterns)
{
    WritableClipDoc::NextFileGenerator g;
    struct Case {
        QString pattern;
        QStringList existing;
        QString expect;
    };
    const QString d = dir.path() + "/names/";
    // With take3.wav and take3_1.wav present, %c gives take3_2.wav: the counter stays 3 and a
    // suffix is counted up. With a.b.wav and a.b1.wav present, %i gives a.b2.wav. The dot inside
    // a.b must not be taken for the extension.
    const Case cases[] = {
        {d + "take%c.wav", {}, d + "take3.wav"},
        {d + "take%c.wav", {"take3.wav"}, d + "take3_1.wav"},
        {d + "take%c.wav", {"take3.wav", "take3_1.wav"}, d + "take3_2.wav"},
        {d + "a.b%i.wav", {}, d + "a.b.wav"},
        {d + "a.b%i.wav", {"a.b.wav"}, d + "a.b1.wav"},
        {d + "a.b%i.wav", {"a.b.wav", "a.b1.wav"}, d + "a.b2.wav"},
        {d + "sub/raw%c", {}, d + "sub/raw3"},
    };
    for (const Case &k : cases) {
        // Emptied for every row, since a file left by the row before would change the name that is
        // free.
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        for (const QString &e : k.existing)
            ASSERT_TRUE(rmtest::writeAll(d + e, "x"));
        g.setPattern(k.pattern);
        QString name;
        ASSERT_EQ(g.getFilename(name, 3), 0) << qPrintable(k.pattern);
        EXPECT_EQ(name, k.expect) << qPrintable(k.pattern);
    }
    EXPECT_TRUE(QDir(d + "sub").exists()) << "the directory is made";

    // Date and time depend on the clock, so the shape of the name is matched and not its digits.
    g.setPattern(d + "%d_%t.wav");
    QString name;
    ASSERT_EQ(g.getFilename(name, 1), 0);
    EXPECT_TRUE(QRegularExpression("/\\d\\d-\\d\\d-\\d{4}_\\d\\d-\\d\\d-\\d\\d\\.wav$").match(name).hasMatch())
        << qPrintable(name);

    // A directory that cannot be made: a plain file stands where it should be.
    ASSERT_TRUE(rmtest::writeAll(dir.file("blocker"), "x"));
    g.setPattern(dir.file("blocker/sub/x%c.wav"));
    // The generator's error must come out of the first write unchanged, and no region may be left
    // behind.
    EXPECT_EQ(g.getFilename(name, 1), -955);
    ref_ptr<WritableClipDoc> c(new WritableClipDoc(wave(1), dir.file("blocker/sub/x%c.wav")));
    SampleBuffer in = rampBuffer(0, 10);
    EXPECT_EQ(c->write(0, 10, in, 0), -955);
    EXPECT_EQ(c->RegionCount(), 0);
}

// Writes two files of 300 and 700 frames and checks that the second carries its own marker, at a
// position counted from the start of that file.
TEST_F(WritableClip, ExportedMarkersBecomeNamedCuePoints)
{
    ref_ptr<WritableClipDoc> c(new WritableClipDoc(wave(1), dir.file("m.wav")));
    c->setExportMarkers(true);
    SampleBuffer in = rampBuffer(0, 1000);
    ASSERT_EQ(c->write(0, 300, in, 0), 300);
    // Closes the first file at frame 300 but lets recording go on, so the write after it lands in
    // m_1.wav.
    ASSERT_EQ(c->close(true), 0);
    ASSERT_EQ(c->write(300, 700, in, 300), 700);
    // Markers are set while recording; the writer only reads them when the file ends.
    ASSERT_GE(c->TextMarkers()->_insertMarker(100, "vorher"), 0);
    ASSERT_GE(c->TextMarkers()->_insertMarker(800, "Einsatz"), 0);
    ASSERT_EQ(c->close(false), 0);

    const QString second = dir.file("m_1.wav");
    EXPECT_EQ(c->Region(1)->Filename(), second);
    AudioFile *f = fab.open(second);
    ASSERT_NE(f, nullptr);
    char buf[128];
    ASSERT_EQ(f->getParam("MarkerCount", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "1") << "only markers inside the last region";
    ASSERT_EQ(f->getParam("Marker[0]", buf, sizeof buf), 0);
    // The marker at clip frame 800 lies in the file that starts at 300, hence 500. The one at 100
    // belongs to the first file and is not counted.
    EXPECT_STREQ(buf, "500");
    ASSERT_EQ(f->getParam("Marker[0].name", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Einsatz");
    // Gives back the file obtained from the factory's open above.
    fab.release(f);
    // Independently of our reader: a cue chunk and the label in the file's bytes.
    const QByteArray bytes = rmtest::readAll(second);
    EXPECT_TRUE(bytes.contains("cue ") && bytes.contains("labl") && bytes.contains("Einsatz"));
    EXPECT_EQ(soxFrames(second), 700);
}

// Each row writes the same stereo ramp with another selection and states what each file channel
// must then hold.
TEST_F(WritableClip, ChannelSelection)
{
    SampleBuffer in = rampBuffer(0, 100);
    struct Case {
        int selection;
        int fileChannels;
        int rc;
        float (*expect)(int frame, int channel);
    };
    // Selection 1 takes the first input channel and fills both file channels with it, 2 takes the
    // second, 0 writes silence, and -1 into a mono file gives the first channel. Selection 3 is
    // refused for a mono file.
    const Case cases[] = {
        {-1, 1, 100, [](int f, int) { return rampValue(f); }},
        {2, 1, 100, [](int f, int) { return rampValue(f, 1); }},
        {1, 2, 100, [](int f, int) { return rampValue(f); }},
        {0, 1, 100, [](int, int) { return 0.0f; }},
        {3, 1, -971, nullptr},
    };
    // The generator is off, so the name is used as it stands and every row needs one of its own.
    int n = 0;
    for (const Case &k : cases) {
        const QString p = dir.file(QString("sel%1.wav").arg(n++));
        ref_ptr<WritableClipDoc> c(new WritableClipDoc(wave(k.fileChannels), p));
        c->setUseFilegen(false);
        c->setCreateDisplayData(false);
        c->setChannelSelection(k.selection);
        ASSERT_EQ(c->write(0, 100, in, 0), k.rc) << k.selection;
        // Closing must succeed even after a refused write.
        ASSERT_EQ(c->close(false), 0);
        if (k.rc < 0)
            continue;
        SampleBuffer out(k.fileChannels, 100);
        ASSERT_EQ(c->readSamples(0, 100, out, 0), 100);
        for (int ch = 0; ch < k.fileChannels; ++ch)
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ(out.channel(ch)[i], k.expect(i, ch)) << k.selection << " " << i;
    }

    // With more file channels than input ones, the input channels repeat.
    SampleBuffer mono(1, 10);
    for (int i = 0; i < 10; ++i)
        mono.channel(0)[i] = rampValue(i);
    ref_ptr<WritableClipDoc> c(new WritableClipDoc(wave(2), dir.file("spread.wav")));
    ASSERT_EQ(c->write(0, 10, mono, 0), 10);
    ASSERT_EQ(c->close(false), 0);
    SampleBuffer out(2, 10);
    ASSERT_EQ(c->readSamples(0, 10, out, 0), 10);
    EXPECT_EQ(out.channel(1)[9], rampValue(9));
}

// Checks the computed limit alone, without writing gigabytes: the smaller of the requested length
// and what the byte limit allows for the frame size.
TEST_F(WritableClip, NoFileGrowsPastFourGibibytes)
{
    struct Case {
        int channels, sampleFormat;
        int32_t maxLen;
        int32_t expect;
    };
    // A 16-bit stereo frame takes 4 bytes. The 24-bit row with six channels takes 18 per frame, so
    // its files may hold far fewer frames.
    const int32_t stereo16 = int32_t(WritableClipDoc::kFileByteLimit / 4);
    const Case cases[] = {
        {2, SampleFormatCode::Int16, 2147483647, stereo16},
        {2, SampleFormatCode::Int16, 1000, 1000},
        {6, SampleFormatCode::Int24, 2147483647, int32_t(WritableClipDoc::kFileByteLimit / 18)},
        {1, SampleFormatCode::Int8, 2147483647, 2147483647}, // positions end before the bytes do
    };
    for (const Case &k : cases) {
        WritableClipDoc c(wave(k.channels, 48000, k.sampleFormat), dir.file("x.wav"));
        c.setMaxLenPerFile(k.maxLen);
        EXPECT_EQ(c.effectiveMaxLenPerFile(), k.expect);
        // Multiplies the limit back into bytes, with 44 more for a WAV header, and requires the
        // sum to fit a 32-bit size field. The product is taken in 64 bits because it would
        // overflow 32.
        EXPECT_LE(int64_t(c.effectiveMaxLenPerFile()) * k.channels * (k.sampleFormat == 2 ? 3 : k.sampleFormat == 0 ? 1 : 2) + 44,
                  int64_t(0xFFFFFFFF));
    }
    // A 16-bit stereo recording at 48 kHz gets a new file after a little over six hours.
    EXPECT_GT(stereo16 / 48000 / 3600.0, 6.0);
    // About 2^30 frames at 48000 per second are 22370 seconds, or 6.2 hours.
    EXPECT_LT(stereo16 / 48000 / 3600.0, 6.3);
    WritableClipDoc c(wave(1), dir.file("y.wav"));
    // A length of zero would leave no room for any frame and is refused.
    EXPECT_EQ(c.setMaxLenPerFile(0), -971);
}

// The same clip with a byte limit small enough to be reached in a test.
class SmallLimitClip : public WritableClipDoc {
public:
    using WritableClipDoc::WritableClipDoc;

protected:
    // 4000 bytes hold 1000 frames of 16-bit stereo at 4 bytes each, or 2000 of 16-bit mono at 2
    // bytes each.
    int64_t fileByteLimit() const override { return 4000; }
};

// The limit counts frames in the file, after any rate conversion. At the ratio 0.91875 the 4800
// mono input frames become about 4410, which makes files of 2000, 2000 and about 410.
TEST_F(WritableClip, WritingSplitsAtTheByteLimitWithoutAMaximumLength)
{
    // Given no maximum length and a byte limit of 1000 frames of 16-bit stereo (500 of mono)
    struct Case {
        const char *name;
        int channels;
        double ratio;
        long firstFiles; // frames of every file but the last
    };
    for (const Case &k : {Case{"stereo", 2, 1.0, 1000}, Case{"mono, rate converted", 1, 44100.0 / 48000.0, 2000}}) {
        SCOPED_TRACE(k.name);
        const QString dirName = QString("limit%1/").arg(k.channels);
        ref_ptr<SmallLimitClip> c(
            new SmallLimitClip(wave(k.channels, k.ratio == 1.0 ? 48000 : 44100), dir.file(dirName + "p%c.wav"), k.ratio));
        ASSERT_EQ(c->MaxLenPerFile(), 2147483647);
        // When 4800 frames are written in blocks of 480
        SampleBuffer in = rampBuffer(0, 4800);
        // Blocks of 480 do not divide 1000, so the first stereo split falls inside the third
        // block, which covers frames 960 to 1439.
        for (int32_t pos = 0; pos < 4800; pos += 480)
            ASSERT_EQ(c->write(pos, 480, in, pos), 480);
        ASSERT_EQ(c->close(false), 0);
        // Then every file but the last holds exactly what the limit allows
        ASSERT_GE(c->RegionCount(), 2);
        long total = 0;
        for (int i = 0; i < c->RegionCount(); ++i) {
            const long frames = soxFrames(c->Region(i)->Filename());
            if (i + 1 < c->RegionCount())
                EXPECT_EQ(frames, k.firstFiles) << i;
            EXPECT_LE(frames, k.firstFiles) << i;
            total += frames;
        }
        // The converter may round at the ends, so the total may be off by two frames. The clip's
        // length must still match the files exactly.
        EXPECT_NEAR(double(total), 4800 * k.ratio, 2.0);
        EXPECT_EQ(c->Length(), total);
    }
    // The unconverted run reads back as written across its seams.
    ref_ptr<SmallLimitClip> d(new SmallLimitClip(wave(2), dir.file("limit2b/q%c.wav")));
    SampleBuffer in = rampBuffer(0, 2500);
    ASSERT_EQ(d->write(0, 2500, in, 0), 2500);
    ASSERT_EQ(d->close(false), 0);
    ASSERT_EQ(d->RegionCount(), 3);
    SampleBuffer out(2, 2500);
    ASSERT_EQ(d->readSamples(0, 2500, out, 0), 2500);
    // The first and last frame of each of the three files, where a lost or doubled frame would
    // show.
    for (int i : {0, 999, 1000, 1999, 2000, 2499}) {
        EXPECT_EQ(out.channel(0)[i], rampValue(i)) << i;
        EXPECT_EQ(out.channel(1)[i], rampValue(i, 1)) << i;
    }
}

// A recorded clip is saved, read through the element reader and saved again. It must come back
// closed, with its recording settings intact, and be able to record on.
TEST_F(WritableClip, ElementRoundTripsAndReadsAsAClosedClip)
{
    const QString old = currentProjectDir();
    setCurrentProjectDir(dir.path() + "/");
    ref_ptr<WritableClipDoc> c(new WritableClipDoc(wave(2, 44100, SampleFormatCode::Int24), "rec/%d-%c.wav"));
    c->setMaxLenPerFile(600);
    c->setTitle("Aufnahme");
    SampleBuffer in = rampBuffer(0, 1000);
    // With 600 frames per file this makes files of 600 and 400 frames.
    ASSERT_EQ(c->write(0, 1000, in, 0), 1000);
    ASSERT_EQ(c->close(false), 0);
    const QString first = dir.file("w1.xml");
    ASSERT_EQ(c->save(first), 0);
    EXPECT_EQ(rmtest::xmllintErrors(first), QString());

    XML::FileInputStream stream(first);
    XML::Input input(stream);
    ref_ptr<ClipDoc> read;
    input.Process({XML::Handler("WritableClip", [&](XML::Element &e) { read = readClipElement(e); })});
    auto w = ref_ptr_cast<WritableClipDoc>(read);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->MaxLenPerFile(), 600);
    // The pattern comes back with its placeholders, not as the name of a file made from it,
    // because later files are named from it.
    EXPECT_EQ(w->FormatString(), "rec/%d-%c.wav");
    EXPECT_EQ(w->Format().sampleRate, 44100);
    EXPECT_EQ(w->Format().sampleFormat, SampleFormatCode::Int24);
    EXPECT_STREQ(w->Format().name, "Linear Wave");
    EXPECT_EQ(w->RegionCount(), 2);
    // The write position is restored from the regions, so the next block has to start at 1000.
    EXPECT_EQ(w->WrittenEnd(), 1000);
    EXPECT_FALSE(w->isWriting());
    const QString second = dir.file("w2.xml");
    ASSERT_EQ(w->save(second), 0);
    EXPECT_EQ(rmtest::readAll(second), rmtest::readAll(first));
    // Writing goes on behind what the file holds.
    ASSERT_EQ(w->write(1000, 100, in, 0), 100);
    ASSERT_EQ(w->close(false), 0);
    EXPECT_EQ(w->RegionCount(), 3);
    setCurrentProjectDir(old);
}

// Writes one second of a 441 Hz sine and checks length, splits and pitch after conversion. 48000
// input frames become 44100, in files of 20000, 20000 and about 4100.
TEST_F(WritableClip, ConvertsTheRateOnTheWay)
{
    // 48 kHz in, 44.1 kHz files, split at 20000 frames of the file.
    const double ratio = 44100.0 / 48000.0;
    ref_ptr<WritableClipDoc> c(new WritableClipDoc(wave(1, 44100), dir.file("conv.wav"), ratio));
    c->setMaxLenPerFile(20000);
    SampleBuffer in(1, 1000);
    int32_t pos = 0;
    for (int block = 0; block < 48; ++block) {
        for (int i = 0; i < 1000; ++i)
            in.channel(0)[i] = 0.5f * float(std::sin(2 * M_PI * 441.0 * (pos + i) / 48000.0));
        // Position and result count input frames, not file frames, so pos runs to 48000 although
        // the clip ends near 44100. The buffer is refilled for every block, hence the offset of 0.
        ASSERT_EQ(c->write(pos, 1000, in, 0), 1000);
        pos += 1000;
    }
    ASSERT_EQ(c->close(false), 0);
    ASSERT_EQ(c->RegionCount(), 3);
    const long total = soxFrames(dir.file("conv.wav")) + soxFrames(dir.file("conv_1.wav")) + soxFrames(dir.file("conv_2.wav"));
    EXPECT_EQ(soxFrames(dir.file("conv.wav")), 20000);
    EXPECT_NEAR(double(total), 44100.0, 2.0);
    EXPECT_EQ(c->Length(), total);
    // The tone keeps its pitch: 441 Hz at 44.1 kHz is 100 frames per period.
    SampleBuffer out(1, 400);
    // Starts at the second file's first frame, so the converted tone is checked from the split on.
    ASSERT_EQ(c->readSamples(20000, 400, out, 0), 400);
    // Compares each frame with the one a period later. It stops at 300 because i + 100 must stay
    // inside the 400 frames read.
    for (int i = 0; i < 300; ++i)
        EXPECT_NEAR(out.channel(0)[i], out.channel(0)[i + 100], 0.01) << i;
    // Silence would pass the period check too; a sine of level 0.5 must peak near 0.5.
    EXPECT_GT(out.peak(0, 400), 0.45f);
}

// 700000 frames at 0.91875 give 643125, which makes four files of 150000 and a last one of 43125.
TEST_F(WritableClip, ConvertsOnSeveralThreadsAsOnOne)
{
    // A render's 48 kHz mix into 44.1 kHz files of at most 150000 frames, long enough for
    // the conversion to go in stretches, once on one converter and once on three threads.
    const double ratio = 44100.0 / 48000.0;
    const int frames = 700000;
    SampleBuffer in(2, frames);
    for (int i = 0; i < frames; ++i) {
        in.channel(0)[i] = 0.5f * float(std::sin(2 * M_PI * 441.0 * i / 48000.0));
        // Another frequency and level than the first channel, so exchanged channels would not
        // compare equal.
        in.channel(1)[i] = 0.3f * float(std::sin(2 * M_PI * 5000.0 * i / 48000.0 + 0.002 * i / 48.0));
    }
    ref_ptr<WritableClipDoc> clips[2];
    for (int k = 0; k < 2; ++k) {
        clips[k] = new WritableClipDoc(wave(2, 44100), dir.file(QString("threads%1/t%c.wav").arg(k)), ratio);
        ASSERT_EQ(clips[k]->setMaxLenPerFile(150000), 0);
        clips[k]->setCreateDisplayData(false);
        // Set before the first write, so the whole conversion runs with the chosen number of
        // threads.
        clips[k]->setConversionThreads(k == 0 ? 1 : 3);
        for (int32_t pos = 0; pos < frames; pos += 4410) {
            // 158 full blocks cover 696780 frames, and the last one is cut to the remaining 3220.
            const int32_t n = std::min(4410, frames - pos);
            ASSERT_EQ(clips[k]->write(pos, n, in, pos), n);
        }
        ASSERT_EQ(clips[k]->close(false), 0);
    }
    // Then the files split at the same frames, hold the whole input at the new rate, and
    // sound the same within a 16-bit step.
    ASSERT_EQ(clips[1]->RegionCount(), clips[0]->RegionCount());
    ASSERT_EQ(clips[0]->RegionCount(), 5);
    for (int i = 0; i < clips[0]->RegionCount(); ++i)
        EXPECT_EQ(soxFrames(clips[1]->Region(i)->Filename()), soxFrames(clips[0]->Region(i)->Filename())) << i;
    EXPECT_EQ(clips[0]->Length(), std::llround(frames * ratio));
    EXPECT_EQ(clips[1]->Length(), clips[0]->Length());
    const int32_t length = clips[0]->Length();
    SampleBuffer a(2, length), b(2, length);
    ASSERT_EQ(clips[0]->readSamples(0, length, a, 0), length);
    ASSERT_EQ(clips[1]->readSamples(0, length, b, 0), length);
    for (int c = 0; c < 2; ++c) {
        int differing = 0;
        float worst = 0;
        for (int32_t i = 0; i < length; ++i) {
            const float d = std::fabs(a.channel(c)[i] - b.channel(c)[i]);
            worst = std::max(worst, d);
            differing += d > 0;
        }
        EXPECT_LE(worst, 1.0f / 32768.0f) << c;
        // Rounding may differ where stretches meet, but in no more than one frame in a thousand,
        // here 643 per channel.
        EXPECT_LE(differing, length / 1000) << c;
    }
    // Two silent results would agree as well, so the level is checked on its own.
    EXPECT_GT(b.peak(0, length), 0.45f);
}

} // namespace
