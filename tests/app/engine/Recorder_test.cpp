// Free recording: the recorder in the engine's chain and its recording clip. Takes are
// real WAV files read back through the plug-in and compared sample by sample with what
// was fed; hours-long and failing takes use a format that only counts.

#include "AppEngineFixture.h"
#include "FakeTakeFormat.h"

#include "basic/resultcodes.h"
#include "support/SmallDisk.h"
#include "basic/xml/Input.h"
#include "basic/xml/Streams.h"
#include "engine/device/EngineState.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <cerrno>

namespace {

using apptest::Block;

// Most tests follow one path: open() builds an engine on a device with the given block size and
// inputs, record() puts a recorder in its chain, and each pump() delivers one block and advances
// `fed`. After stop() the files are read back and compared with apptest::inputValue(frame,
// channel), so `fed` is both the expected length and the index into the signal. The last tests
// drive RecordClipDoc directly, with no engine or recorder.
class RecorderTest : public apptest::AppEngineFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it prepares the engine environment. The log behind
        // faketake::log() is shared by all tests, so it is reset here; otherwise a write limit or
        // a count from one test could reach the next.
        apptest::AppEngineFixture::SetUp();
        fab.addFormats(&faketake::getFormats);
        faketake::reset();
    }

    // A recorder on device inputs first.. (0-based), opened on the test folder and started.
    void record(Recorder &rec, int first, int channels, const QString &name = "Take",
                const QString &format = "Linear Wave", int bitrate = 192)
    {
        // attach, open, start is the only order the recorder accepts. A failed ASSERT returns from
        // this helper alone, and the calling test carries on with its next line.
        ASSERT_TRUE(rec.attach(engine.get(), first, channels, 48000));
        ASSERT_TRUE(rec.open(dir.path(), name, format, bitrate, false));
        ASSERT_TRUE(rec.start());
    }

    static void fixClock()
    {
        // Day 13 cannot be mistaken for a month, and the one-digit hour, minute and second show
        // whether the names pad with zeros.
        RecordClipDoc::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)); });
    }
};

} // namespace

TEST_F(RecorderTest, RecordsItsChannelsSampleExactAndMissingChannelsAsSilence)
{
    struct Case {
        const char *what;
        int frames, first, channels;
    };
    // `first` counts from 0, so 1 with two channels is inputs 2-3, and 3 with one channel is the
    // last input of the four.
    const Case cases[] = {
        {"inputs 2-3 in blocks of 256", 256, 1, 2},
        {"blocks longer than the copy buffer", 8192, 0, 2},
        {"one channel", 512, 3, 1},
    };
    for (const Case &c : cases) {
        // Each case opens a fresh device whose signal is compared from frame 0, so the count must
        // start again with it. In blocks of 256, 20 pumps make 5120 frames.
        fed = 0;
        open(c.frames, 4);
        Recorder rec;
        record(rec, c.first, c.channels, QString("Take %1").arg(c.frames));
        for (int b = 0; b < 20; ++b)
            pump();
        ASSERT_TRUE(rec.stop()) << c.what << ": " << rec.LastError();
        EXPECT_EQ(rec.FramesWritten(), fed) << c.what;
        expectRecorded(files(rec.Clip()), c.first, c.channels, 0, fed);
        engine.reset();
    }

    // Inputs 4-5 of a 4-input device: the second channel is silence, and no error.
    fed = 0;
    open(256, 4);
    Recorder rec;
    record(rec, 3, 2, "Beyond");
    for (int b = 0; b < 4; ++b)
        pump();
    ASSERT_TRUE(rec.stop());
    const Block b = readFile(files(rec.Clip()).value(0));
    // The file keeps both requested channels although the device can fill only one; the size is
    // asserted before the loop indexes b[1].
    ASSERT_EQ(b.size(), 2u);
    ASSERT_EQ(int64_t(b[1].size()), fed);
    for (int64_t k = 0; k < fed; ++k) {
        ASSERT_EQ(b[0][std::size_t(k)], apptest::inputValue(k, 3));
        ASSERT_EQ(b[1][std::size_t(k)], 0.0f);
    }
}

TEST_F(RecorderTest, AnUpdateRequestStartsTheNextFileWithoutLosingAFrame)
{
    open(256, 2);
    Recorder rec;
    // %c numbers the files of one take, so the file begun after the update request becomes "Teil
    // 2".
    record(rec, 0, 2, "Teil %c");
    for (int b = 0; b < 10; ++b)
        pump();
    ASSERT_TRUE(rec.requestUpdate(true));
    for (int b = 0; b < 10; ++b)
        pump();
    ASSERT_TRUE(rec.stop());
    const QStringList names = files(rec.Clip());
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(QFileInfo(names[0]).fileName(), "Teil 1.wav");
    EXPECT_EQ(QFileInfo(names[1]).fileName(), "Teil 2.wav");
    // Both files are compared as one run of 5120 frames from frame 0, so a frame lost or doubled
    // where they meet would shift everything after it. The title stays that of the first file.
    expectRecorded(names, 0, 2, 0, fed);
    EXPECT_EQ(rec.Clip()->Title(), "Teil 1");
}

TEST_F(RecorderTest, RefusesWrongStatesAndStopsTwice)
{
    open(256, 2);
    Recorder rec;
    // Walks the states in order: open and start are refused before attach, a second attach before
    // stop, an update request until recording runs, and a second start during it.
    EXPECT_FALSE(rec.start()) << "start while idle";
    EXPECT_FALSE(rec.open(dir.path(), "x", "Linear Wave", 192, false)) << "open while idle";
    EXPECT_FALSE(rec.requestUpdate(false));
    ASSERT_TRUE(rec.attach(engine.get(), 0, 2, 48000));
    EXPECT_FALSE(rec.attach(engine.get(), 0, 2, 48000)) << "attach twice";
    EXPECT_FALSE(rec.requestUpdate(false)) << "not recording";
    ASSERT_TRUE(rec.open(dir.path(), "x", "Linear Wave", 192, false));
    ASSERT_TRUE(rec.start());
    EXPECT_FALSE(rec.start()) << "start while recording";
    pump();
    EXPECT_TRUE(rec.stop());
    EXPECT_TRUE(rec.stop()) << "a second stop only closes again";
    EXPECT_EQ(rec.State(), Recorder::Idle);
    // An empty chain shows that stop() also took the recorder out of the engine, not just closed
    // its file.
    EXPECT_EQ(engine->firstProcessor(), nullptr);
}

TEST_F(RecorderTest, InputLevelsRepeatOneChannelAndAreZeroWhenIdle)
{
    open(256, 2);
    Recorder rec;
    // The outputs start at 9 so that a call which leaves them untouched cannot pass for one that
    // writes zeros.
    double l1 = 9, h1 = 9, l2 = 9, h2 = 9;
    EXPECT_EQ(rec.InputLevel(l1, h1, l2, h2), 0);
    EXPECT_EQ(l1 + h1 + l2 + h2, 0.0) << "idle: four zeros";
    // Attaching is enough for levels; nothing is opened or started. The single channel is input 1,
    // hence info[1] below.
    ASSERT_TRUE(rec.attach(engine.get(), 1, 1, 48000));
    rec.setGain(0.5f);
    for (int b = 0; b < 4; ++b)
        pump();
    ASSERT_EQ(rec.InputLevel(l1, h1, l2, h2), 0);
    LevelInfos info;
    ASSERT_EQ(engine->WaveInputLevel(info), 0);
    ASSERT_EQ(info.size(), 2u);
    // Without a level above zero the comparisons with half of it would also hold for silence.
    EXPECT_GT(info[1].level, 0.0);
    EXPECT_DOUBLE_EQ(l1, 0.5 * info[1].level);
    EXPECT_DOUBLE_EQ(h1, 0.5 * info[1].hold);
    EXPECT_EQ(l2, l1);
    EXPECT_EQ(h2, h1);
    ASSERT_TRUE(rec.stop());
}

TEST_F(RecorderTest, MonitoringAddsTheInputAfterTheEffectsAndOnlyWhileInTheChain)
{
    open(256, 2);
    Recorder rec;
    ASSERT_TRUE(rec.attach(engine.get(), 0, 2, 48000));
    rec.setMonitor(true);
    rec.setGain(0.5f);
    // Taken before the pump, because pump() moves `fed` on: output frame k belongs to input frame
    // first + k.
    const int64_t first = fed;
    Block out = pump();
    // Steps of 51 check six frames, from 0 to 255, so both ends of the block are covered.
    for (int k = 0; k < 256; k += 51)
        ASSERT_FLOAT_EQ(out[1][std::size_t(k)], 0.5f * apptest::inputValue(first + k, 1));
    ASSERT_TRUE(rec.stop());
    out = pump();
    EXPECT_EQ(out[0][10], 0.0f) << "a stopped recorder adds nothing";
}

TEST_F(RecorderTest, AStalledAsyncThreadCostsTheBlocksThatDoNotFitAndNoMore)
{
    // Given a recording whose async pass is held up by a busy player
    open(1024, 2);
    Recorder rec;
    record(rec, 0, 2);
    for (int b = 0; b < 4; ++b)
        pump();
    // The callback makes each pump wait for the async pass. It has to go before the mutex is held,
    // or the first pump would wait for a pass that cannot run.
    device->setAfterCallback(nullptr, nullptr);
    const int64_t before = fed;
    {
        // While this lock is held nothing empties the ring, and the 80 blocks bring 81920 frames.
        // The lock ends with the scope, before the test waits for the pass again.
        QMutexLocker hold(&engine->engine(0)->mutex());
        // When more blocks arrive than the ring holds
        for (int b = 0; b < 80; ++b)
            pump();
    }
    // Then the lost blocks are counted and flagged
    EXPECT_EQ(rec.LastError(), rc::RING_OVERRUN);
    EXPECT_TRUE(engine->Status() & EngineStatus::RecordRingFull);
    // Waiting is restored and the ring drained before `resumed` is taken, so the 8 blocks that
    // follow all find room.
    device->setAfterCallback(&apptest::waitForPass, engine.get());
    engine->waitForFill();
    const int64_t resumed = fed;
    for (int b = 0; b < 8; ++b)
        pump();
    // An overrun does not fail the stop; it shows only in LastError() and the engine's status.
    ASSERT_TRUE(rec.stop());
    // and the take holds the frames before, the ring's worth during and every later block
    const int32_t kept = Recorder::kRingFrames / 1024;
    // Blocks are kept or dropped whole. With 4096 frames before the stall and 8192 after it, the
    // take holds 4096 + kept * 1024 + 8192 frames.
    EXPECT_EQ(rec.FramesWritten(), int32_t(before + kept * 1024 + (fed - resumed)));
    const Block b = readFile(files(rec.Clip()).value(0));
    ASSERT_EQ(int64_t(b[0].size()), rec.FramesWritten());
    const int64_t tail = fed - resumed;
    // Compares the last 8192 frames with the signal from `resumed` on, which shows that the gap
    // lies wholly before them.
    for (int64_t k = 0; k < tail; ++k)
        ASSERT_EQ(b[0][b[0].size() - std::size_t(tail) + std::size_t(k)], apptest::inputValue(resumed + k, 0));
}

TEST_F(RecorderTest, NamesFromPatternsOnAFixedClock)
{
    fixClock();
    struct Case {
        const char *pattern;
        QStringList expected; // three takes of the same pattern, one after the other
    };
    // A pattern without a counter gets " (1)", " (2)" appended when its name is taken. %i places
    // the counter inside the name instead and is empty for the first take.
    const Case cases[] = {
        {"Take %d", {"Take 13-12-2026.wav", "Take 13-12-2026 (1).wav", "Take 13-12-2026 (2).wav"}},
        {"Test %T", {"Test 09-05-07.wav", "Test 09-05-07 (1).wav", "Test 09-05-07 (2).wav"}},
        {"Nr%i %D", {"Nr 13-12-2026.wav", "Nr1 13-12-2026.wav", "Nr2 13-12-2026.wav"}},
    };
    open(256, 2);
    for (const Case &c : cases) {
        for (int take = 0; take < 3; ++take) {
            // The recorder is new for each take but the folder and the clock stay the same, so
            // only the files already there can make the names differ.
            Recorder rec;
            record(rec, 0, 2, c.pattern);
            pump();
            ASSERT_TRUE(rec.stop());
            ASSERT_EQ(rec.Clip()->RegionCount(), 1);
            EXPECT_EQ(QFileInfo(files(rec.Clip())[0]).fileName(), c.expected[take]) << c.pattern;
        }
    }
}

TEST_F(RecorderTest, ASavedTakeKeepsItsNamePatternAndReadsBackWithIt)
{
    // A project stores the take's clip; a continued take makes its next files from the
    // pattern read back, so an empty one would name them after nothing.
    fixClock();
    open(256, 2);
    Recorder rec;
    record(rec, 0, 2, "Take %d");
    pump();
    ASSERT_TRUE(rec.stop());
    // What is stored is the full path with %d unexpanded and the format's extension added, not the
    // name of the file that was written.
    const QString pattern = QDir(dir.path()).path() + "/Take %d.wav";
    const QString xml = dir.file("take.xml");
    ASSERT_EQ(rec.Clip()->save(xml), 0);

    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    QStringList stored;
    // The XML is read without the program's own reader first, so a mistake made alike in saving
    // and loading cannot hide. Comparing the whole list also demands exactly one FormatString
    // element.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("FormatString"))
            stored << reader.readElementText();
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(stored, QStringList{pattern});

    XML::FileInputStream stream(xml);
    XML::Input input(stream);
    ref_ptr<ClipDoc> read;
    input.Process({XML::Handler("WritableClip", [&](XML::Element &e) { read = readClipElement(e); })});
    const auto writable = ref_ptr_cast<WritableClipDoc>(read);
    ASSERT_TRUE(writable);
    EXPECT_EQ(writable->FormatString(), pattern);
}

TEST_F(RecorderTest, UnsafeNamesStayInTheFolder)
{
    open(256, 2);
    const QString folder = dir.file("takes");
    // Covers a step to the parent, both kinds of separator, a drive prefix, a leading dot and a
    // name that is nothing but dots.
    for (const QString name : {"../x", "a/b", "C:\\x", ".hidden", ".."}) {
        Recorder rec;
        ASSERT_TRUE(rec.attach(engine.get(), 0, 2, 48000));
        ASSERT_TRUE(rec.open(folder, name, "Linear Wave", 192, false)) << name.toStdString();
        ASSERT_TRUE(rec.start());
        pump();
        ASSERT_TRUE(rec.stop()) << name.toStdString();
        const QString file = files(rec.Clip()).value(0);
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath()) << name.toStdString();
        EXPECT_FALSE(QFileInfo(file).fileName().startsWith('.')) << name.toStdString();
    }
    // This is where "../x" would have landed, since the takes folder lies directly in the test
    // folder.
    EXPECT_FALSE(QFileInfo::exists(dir.file("x.wav")));
}

TEST_F(RecorderTest, AFolderThatCannotBeMadeFailsTheStop)
{
    // A file stands where the folder should be.
    ASSERT_TRUE(rmtest::writeAll(dir.file("blocked"), "x"));
    open(256, 2);
    Recorder rec;
    ASSERT_TRUE(rec.attach(engine.get(), 0, 2, 48000));
    // open() and start() succeed although the folder cannot exist; the failure is reported only by
    // stop().
    ASSERT_TRUE(rec.open(dir.file("blocked/takes"), "Take", "Linear Wave", 192, false));
    ASSERT_TRUE(rec.start());
    pump();
    EXPECT_FALSE(rec.stop());
    EXPECT_EQ(rec.LastError(), rc::EMPTY_NAME);
}

TEST_F(RecorderTest, AFullDiskFailsTheStopAndKeepsWhatWasWritten)
{
    // 3000 is no multiple of 256: eleven blocks make 2816 frames and the twelfth is cut after 184.
    // The clip must count that part block too.
    faketake::log().shortAfter.store(3000);
    open(256, 2);
    Recorder rec;
    record(rec, 0, 2, "Voll", "Short Take");
    for (int b = 0; b < 20; ++b)
        pump();
    EXPECT_FALSE(rec.stop());
    EXPECT_EQ(rec.LastError(), rc::SHORT_WRITE);
    ASSERT_EQ(rec.Clip()->RegionCount(), 1);
    EXPECT_EQ(rec.Clip()->Length(), 3000) << "the clip keeps what reached the file";
}

TEST_F(RecorderTest, ARealFullDiskIsNamedInWordsAndTheTakeOpens)
{
    rmtest::SmallDisk disk(256);
    // Mounting depends on the rights and the system of the machine, so the test is skipped there,
    // not failed.
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    disk.fill(32 * 1024);
    open(256, 2);
    Recorder rec;
    ASSERT_TRUE(rec.attach(engine.get(), 0, 2, 48000));
    ASSERT_TRUE(rec.open(disk.path(), "Voll", "Linear Wave", 192, false));
    ASSERT_TRUE(rec.start());
    // When more is recorded than the disk holds
    for (int b = 0; b < 80; ++b)
        pump();
    // Then the stop fails, its reason is the full disk, said as the user reads it
    EXPECT_FALSE(rec.stop());
    EXPECT_EQ(rec.LastSystemError(), ENOSPC);
    EXPECT_EQ(rec.LastErrorText(), QString::fromUtf8("Kein Platz mehr auf dem Datenträger"));
    // and the take opens with the frames its clip counts
    const QStringList takes = files(rec.Clip());
    ASSERT_EQ(takes.size(), 1);
    const Block b = readFile(takes[0]);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_GT(b[0].size(), 0u);
    EXPECT_EQ(int64_t(b[0].size()), rec.Clip()->Length());
    // Every frame is compared, so the file must hold the signal from its start without a gap up to
    // where the disk ran out.
    for (std::size_t k = 0; k < b[0].size(); ++k)
        ASSERT_EQ(b[0][k], apptest::inputValue(int64_t(k), 0)) << k;
}

TEST_F(RecorderTest, TheBitRateIsHandedOnlyWhenThereIsOne)
{
    open(256, 2);
    for (const int bitrate : {64, 0, -5}) {
        // Resetting in each pass makes the single params entry below belong to this take alone.
        faketake::reset();
        Recorder rec;
        record(rec, 0, 2, QString("Rate %1").arg(bitrate), "Counting Take", bitrate);
        pump();
        ASSERT_TRUE(rec.stop()) << bitrate;
        // Taken after stop(), and released at the end of the pass, before reset() runs again.
        std::lock_guard lock(faketake::log().mutex);
        ASSERT_EQ(faketake::log().params.size(), 1u);
        const auto &params = faketake::log().params[0];
        if (bitrate > 0)
            EXPECT_EQ(params.at("Bitrate"), "64");
        else
            EXPECT_EQ(params.count("Bitrate"), 0u) << bitrate;
    }
}

// ---- the recording clip on its own ----------------------------------------------------

TEST_F(RecorderTest, TheClipSplitsAtItsMaximumAndRefusesToWriteBackwards)
{
    ref_ptr<RecordClipDoc> clip(new RecordClipDoc(AudioFormat("Linear Wave", 48000, 2, SampleFormatCode::Int16, 0),
                                                  dir.file("Aufnahme %c.wav"), "Aufnahme %c"));
    clip->setCreateDisplayData(false);
    // One write of 250 frames then has to cross two file boundaries, giving 100, 100 and 50, and
    // still report all 250 as written.
    ASSERT_EQ(clip->setMaxLenPerFile(100), 0);
    SampleBuffer block(2, 250);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 250; ++k)
            block.channel(c)[k] = apptest::inputValue(k, c);
    EXPECT_EQ(clip->write(0, 250, block, 0), 250);
    // Frame 100 lies before the written end at 250. The refused write must add nothing, which the
    // region lengths below confirm.
    EXPECT_EQ(clip->write(100, 10, block, 0), rc::NOT_SUPPORTED) << "before the written end";
    ASSERT_EQ(clip->close(false), 0);
    ASSERT_EQ(clip->RegionCount(), 3);
    const int expected[] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(clip->Region(i)->Length(), expected[i]);
        EXPECT_EQ(QFileInfo(clip->Region(i)->Filename()).fileName(), QString("Aufnahme %1.wav").arg(i + 1));
    }
    EXPECT_EQ(clip->Title(), "Aufnahme 1");
    expectRecorded(files(clip), 0, 2, 0, 250);
}

TEST_F(RecorderTest, AnHoursLongTakeSplitsBeforeItsSizesOverflow)
{
    // Given a stereo 16-bit take with no maximum of its own, on a format that only counts
    ref_ptr<RecordClipDoc> clip(new RecordClipDoc(
        AudioFormat("Counting Take", 48000, 2, SampleFormatCode::Int16, 0), dir.file("Lang %c.ctk"), "Lang"));
    clip->setCreateDisplayData(false);
    // This default counts frames, not bytes: at 4 bytes a frame it would allow almost 8 GiB, so
    // the split below has to come from the file's size.
    EXPECT_EQ(clip->MaxLenPerFile(), 2147483647);
    // When 6.5 hours are written
    const int32_t block = 1 << 20;
    SampleBuffer buffer(2, block);
    // Multiplying by 13 before halving keeps the half hour. The result is 1,123,200,000 frames,
    // which still fits the int32_t position of write() but takes 4,492,800,000 bytes, more than 4
    // GiB.
    const int64_t total = int64_t(48000) * 3600 * 13 / 2;
    for (int64_t done = 0; done < total; done += block) {
        // The last write is shorter: after 1071 full blocks 175,104 frames remain.
        const int32_t n = int32_t(std::min<int64_t>(block, total - done));
        ASSERT_EQ(clip->write(int32_t(done), n, buffer, 0), n);
    }
    ASSERT_EQ(clip->close(false), 0);
    // Then no file reached the 4 GiB its RIFF sizes can count, and none lost a frame
    std::lock_guard lock(faketake::log().mutex);
    ASSERT_EQ(faketake::log().bytes.size(), 2u);
    int64_t frames = 0;
    for (const int64_t bytes : faketake::log().bytes) {
        // 44 bytes is the size of a plain WAV header, which counts towards the limit along with
        // the samples. Dividing by 4 turns bytes back into frames of two 16-bit channels.
        EXPECT_LT(bytes + 44, int64_t(1) << 32);
        frames += bytes / 4;
    }
    EXPECT_EQ(frames, total);
    EXPECT_EQ(clip->RegionCount(), 2);
}
