// The recording window on the application engine fed block by block: names, markers, takes
// and deletions while the recording goes on, the questions, and a take refused when the
// disk pass does not close the current file in time. Files are read back and compared with
// what was fed, scaled by the window's input gain.

#include "app/engine/AppEngineFixture.h"

#include "app/engine/record/RecorderPort.h"
#include "basic/HotKey.h"
#include "basic/gui/HotKeyAccel.h"
#include "control/settings/MTSettings.h"
#include "control/settings/TextFormat.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/markers/TextMarkerList.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/WheelLineEdit.h"
#include "recording/RecordDialog.h"
#include "recording/RecordingRules.h"
#include "support/ReadOnlyFolder.h"
#include "support/SmallDisk.h"

#include <QTreeWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <unistd.h>

namespace {

using apptest::Block;

// Stands in for the application around the recording window. It makes recorders on the fixture's
// engine, reports no project folder, two inputs and 48 kHz, and treats as used just the titles
// listed in usedTitles. The engine pointer is borrowed, so the host must go before the fixture
// takes the engine down.
class RecWinHost : public IRecordingHost {
public:
    explicit RecWinHost(MTEngine *engine) : engine(engine) {}
    std::unique_ptr<IRecorder> createRecorder() override { return std::make_unique<RecorderPort>(engine); }
    QString projectDir() const override { return QString(); }
    // The interface asks for a writable pointer from a const method, hence the cast. It is well
    // defined as long as the host object itself is not const, as with the one made in SetUp.
    MTSettings *settings() const override { return const_cast<MTSettings *>(&mtSettings); }
    int inputChannelCount() const override { return 2; }
    int sampleRate() const override { return 48000; }
    bool clipTitleUsed(const QString &title, bool) const override { return usedTitles.contains(title); }

    MTEngine *engine;
    MTSettings mtSettings;
    QStringList usedTitles;
};

// One take as the window handed it out: where is "arr" for the arrangement or "pool" for the clip
// pool. The pool signal carries no position, so pos stays -1 there.
struct RecWinTake {
    QString where;
    ref_ptr<const ClipDoc> clip;
    LocatorPos pos = -1;
};

// Holds a window on an engine that moves only when a test pumps a block, so the amount of audio is
// exact. Tests call makeWindow() after setting up settings and host, feed with run(), and read the
// results from takes, questions and the log. A test that deletes its window must set the pointer
// to null, because TearDown deletes it again.
class RecordWindowTest : public apptest::AppEngineFixture {
protected:
    void SetUp() override
    {
        apptest::AppEngineFixture::SetUp();
        // The file names contain the recording's date and time. With the clock standing still a
        // test can expect "Aufnahme 13-12-2026 14-05-33.wav" literally.
        RecordClipDoc::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(14, 5, 33)); });
        // The block size of 4096 frames is also the divisor in run() and the unit of the
        // tolerances in the tests, so a change here has to be made there too.
        open(4096, 2);
        host = std::make_unique<RecWinHost>(engine.get());
        // The host has no project folder to offer, so the recordings are directed to the fixture's
        // own folder, where the tests look for them.
        host->mtSettings.audioInProjectDir = false;
        settings.diskDir = dir.path();
        settings.recordOutsideProjectDir = true;
        settings.recordFormat = "Linear Wave";
        settings.channel = 2; // Links+Rechts
    }
    // The order matters: the window uses the host and writes its settings back when it is deleted,
    // and the host points to the engine, which belongs to the base fixture. So the window goes
    // first and the base TearDown comes last.
    void TearDown() override
    {
        delete window;
        host.reset();
        // The window ran its marker edits on the library's manager; they go with the clip.
        libraryCmdMgr().clear();
        apptest::AppEngineFixture::TearDown();
    }

    // Builds the window from the current settings, so whatever a test changes in them must be set
    // before this call. An earlier window is not deleted here; the caller does that first.
    void makeWindow()
    {
        window = new RecordDialog("Aufnahme", nullptr, "recordDialog", Qt::Window);
        // Questions are answered without a dialog: the text is noted and the index of the button
        // named in answer is returned. If no button has that label, indexOf gives -1 and the first
        // button is taken instead.
        window->setAnswerer([this](const QString &text, const QStringList &buttons) {
            questions << text;
            return std::max(0, int(buttons.indexOf(answer)));
        });
        window->setRecorderSettings(host.get(), &settings);
        QObject::connect(window, &RecordDialog::addToArrangement, [this](ref_ptr<const ClipDoc> c, LocatorPos p) {
            takes.push_back({"arr", c, p});
        });
        QObject::connect(window, &RecordDialog::addToClipBoard, [this](ref_ptr<const ClipDoc> c, bool, bool) {
            takes.push_back({"pool", c, -1});
        });
    }
    // Seconds of fed audio, the window's poll once per block.
    void run(double seconds)
    {
        // Only whole blocks are fed, rounded to the nearest count, so the real length differs a
        // little: run(2) asks for 96000 frames, which is 23.4 blocks, and feeds 23, that is 94208
        // frames. Compare exact lengths with fed, not with the seconds.
        const int blocks = int(std::lround(seconds * 48000 / 4096));
        for (int b = 0; b < blocks; ++b) {
            pump();
            window->timer();
        }
    }
    ref_ptr<WritableClipDoc> clip() { return window->recorder()->Clip(); }
    // The log as plain lines, with "error: " before the entries marked as errors, so that a test
    // can tell an error from a message with the same text.
    QStringList logTexts() const
    {
        QStringList out;
        for (const auto &e : window->log().entries())
            out << (e.error ? "error: " : "") + e.text;
        return out;
    }
    // The file names in region order, with a file used by two regions listed twice. The tests rely
    // on that when they look for files shared between takes.
    static QStringList regionFiles(const ClipDoc &c)
    {
        QStringList out;
        for (int i = 0; i < c.RegionCount(); ++i)
            out << c.Region(i)->Filename();
        return out;
    }
    // The files one after another hold the fed input from frame 0 on, scaled by the gain.
    void expectSource(const QStringList &names, int64_t total)
    {
        // The files are read with the gain of slider position 2000 in mind, so a test that moves
        // the input slider cannot use this check as it stands. The tolerance of 2/32768 is two
        // steps of a 16-bit sample.
        const double gain = recording::gainForSlider(2000, false);
        int64_t frame = 0;
        for (const QString &n : names) {
            const Block b = readFile(n);
            // An ASSERT in here ends this helper, not the test that called it. The test goes on
            // with its next line, though it is already marked as failed.
            ASSERT_EQ(b.size(), 2u) << n.toStdString();
            for (int c = 0; c < 2; ++c)
                for (std::size_t k = 0; k < b[std::size_t(c)].size(); ++k)
                    ASSERT_NEAR(b[std::size_t(c)][k], apptest::inputValue(frame + int64_t(k), c) * gain, 2.0 / 32768)
                        << n.toStdString() << " frame " << k;
            // The frame count runs on across the files, so a block lost or doubled at a file
            // boundary shifts everything after it and shows up as wrong samples. The comparison
            // with total then catches input missing at the very end.
            frame += int64_t(b[0].size());
        }
        EXPECT_EQ(frame, total);
    }

    std::unique_ptr<RecWinHost> host;
    RecorderSettings settings;
    RecordDialog *window = nullptr;
    // The label of the button to press on the next question. The window's answerer reads it at the
    // time of the question, so it can be changed between two calls.
    QString answer = "Ja";
    QStringList questions;
    std::vector<RecWinTake> takes;
    // This counter and the next one stay at zero unless a test connects the signals itself;
    // makeWindow() connects only the two that fill takes.
    int dropped = 0;
    int arrangerToggles = 0;
};

} // namespace

TEST_F(RecordWindowTest, RecordsANamedFileAndNumbersItsMarkers)
{
    makeWindow();
    ASSERT_TRUE(window->playButton->isEnabled());
    window->play();
    ASSERT_EQ(window->recorder()->State(), IRecorder::Recording);
    run(5);
    window->setMarker();
    window->timer();
    ASSERT_EQ(clip()->TextMarkers()->Count(), 1);
    EXPECT_EQ(clip()->TextMarkers()->Marker(0)->Text(), "1");
    // Texts 1, 3 and a word: the next is 4
    clip()->TextMarkers()->_insertMarker(10, "3");
    clip()->TextMarkers()->_insertMarker(20, "Intro");
    run(0.1);
    window->setMarker();
    EXPECT_EQ(clip()->TextMarkers()->Marker(clip()->TextMarkers()->Count() - 1)->Text(), "4");
    // The fader box: input 6 going inactive sets one marker, anything else none
    const int before = clip()->TextMarkers()->Count();
    window->faderChanged(6, 1);
    window->faderChanged(5, 0);
    EXPECT_EQ(clip()->TextMarkers()->Count(), before);
    run(0.1);
    window->faderChanged(6, 0);
    EXPECT_EQ(clip()->TextMarkers()->Count(), before + 1);
    for (int i = 0; i < 20; ++i)
        window->timer();
    EXPECT_EQ(window->markerListView->topLevelItemCount(), before + 1);
    // The runs of 5, 0.1 and 0.1 s fed 59 + 1 + 1 = 61 blocks, which is 249856 frames or about 5.2
    // s, shown in whole seconds.
    EXPECT_EQ(window->timeDisplayRecordLength->time(), "0:00:05");
    // With RM_PICTURE_DIR set, the window is shown and its picture saved to that folder. Without
    // it the test runs on a window that is never shown.
    const QString out = QString::fromUtf8(qgetenv("RM_PICTURE_DIR"));
    if (!out.isEmpty()) {
        window->show();
        EXPECT_TRUE(window->grab().save(out + "/recording-window.png"));
    }

    window->stop();
    const QStringList files = regionFiles(*clip());
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), "Aufnahme 13-12-2026 14-05-33.wav");
    // The recorder's clip is still there after the stop, so its one file can be compared with the
    // whole input, from the first block to the last.
    expectSource(files, fed);
    EXPECT_EQ(logTexts().filter(QRegularExpression("^Datei angelegt: .*Aufnahme 13-12-2026 14-05-33.wav$")).size(), 1)
        << logTexts().join('\n').toStdString();
    EXPECT_TRUE(window->hasRecording());
}

TEST_F(RecordWindowTest, TheClockShowsTheDateAndTimeOfEachSecond)
{
    makeWindow();
    qint64 ms = QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58, 500)).toMSecsSinceEpoch();
    window->setWallClock([&ms] { return ms; });
    // Each step moves the clock and lets the window look twice (it looks every other tick).
    struct Step {
        qint64 advanceMs;
        QDate date;
        const char *time;
    };
    const QDate d13(2026, 12, 13), d14(2026, 12, 14);
    // The advances add up from 23:59:58.500. The first ones stay within a second up to its last
    // millisecond (.500, .900, .999) before the next begins. Then one millisecond crosses midnight
    // and one goes back over it. The last step goes back exactly 24 hours: the time stays 01:00:00
    // and only the date changes, so a display refreshed on a changed time of day alone would fail.
    const Step steps[] = {
        {0, d13, "23:59:58"},  {400, d13, "23:59:58"},      {99, d13, "23:59:58"}, {1, d13, "23:59:59"},
        {999, d13, "23:59:59"}, {1, d14, "00:00:00"},       {-1, d13, "23:59:59"}, // set back
        {3600001, d14, "01:00:00"}, {-86400000, d13, "01:00:00"},
    };
    for (const Step &s : steps) {
        ms += s.advanceMs;
        window->timer();
        window->timer();
        const QString at = QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODateWithMs);
        EXPECT_EQ(window->timeDisplayCurrent->time(), QString::fromLatin1(s.time)) << at.toStdString();
        // The expected date is formatted with the same locale as the process, so the test does not
        // depend on the language of the machine.
        EXPECT_EQ(window->timeDisplayCurrent->header(), QLocale().toString(s.date, QLocale::ShortFormat))
            << at.toStdString();
    }
}

TEST_F(RecordWindowTest, TakesWhileRecordingLoseAndDoubleNothing)
{
    makeWindow();
    window->play();
    // The position in the arrangement at which the recording began, here 10 s at 48 kHz. The first
    // take must carry it.
    window->recorder()->setStartPosition(480000);
    run(30);
    window->cutAndPlaceAudio();
    ASSERT_EQ(takes.size(), 1u) << logTexts().join('\n').toStdString();
    EXPECT_EQ(takes[0].pos, 480000);
    ASSERT_EQ(takes[0].clip->RegionCount(), 1);
    const int32_t first = takes[0].clip->Length();
    // run(30) feeds 352 blocks, 1441792 frames. The cut falls where the file was really closed,
    // not at the moment of the call, so the length may lie from one block under 30 s to three
    // blocks over.
    EXPECT_GE(first, 30 * 48000 - 4096);
    EXPECT_LE(first, 30 * 48000 + 3 * 4096);
    // Named after the file's creation time as the file system reports it, file and take alike
    EXPECT_EQ(takes[0].clip->Title(), QFileInfo(takes[0].clip->Region(0)->Filename()).completeBaseName());
    EXPECT_TRUE(takes[0].clip->Title().startsWith("Aufnahme "));
    EXPECT_EQ(clip()->TextMarkers()->Count(), 0);

    run(30);
    window->cutAndPlaceAudio();
    ASSERT_EQ(takes.size(), 2u) << logTexts().join('\n').toStdString();
    // The start position moves on by the length of each take, so takes placed in the arrangement
    // join without a gap or an overlap. With a first take of 1441792 frames the second would lie
    // at 1921792.
    EXPECT_EQ(takes[1].pos, 480000 + first);
    run(10);
    window->stop();

    // First take, second take, then what is still in the recorder: in this order the files must
    // give the whole input. The check by contents comes before removeDuplicates(), which changes
    // the list and returns how many names it removed.
    QStringList all = regionFiles(*takes[0].clip) + regionFiles(*takes[1].clip) + regionFiles(*clip());
    for (const QString &f : all)
        EXPECT_EQ(QFileInfo(f).absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << f.toStdString();
    expectSource(all, fed);
    EXPECT_EQ(all.removeDuplicates(), 0);
}

TEST_F(RecordWindowTest, DeletesOnlyAfterYesAndTheRecordingGoesOn)
{
    makeWindow();
    window->play();
    run(8);
    // Any answer other than "Ja" must leave the file alone. The question is asked even though the
    // recording is running, and its text says so.
    answer = "Abbruch";
    window->deleteAudio();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "Die Aufnahme läuft noch. Soll die bisherige Aufnahme gelöscht werden?");
    const QStringList kept = regionFiles(*clip());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(kept[0]));

    answer = "Ja";
    window->deleteAudio();
    EXPECT_FALSE(QFileInfo::exists(kept[0]));
    EXPECT_TRUE(logTexts().contains(QString("Datei %1 gelöscht.").arg(kept[0]))) << logTexts().join('\n').toStdString();
    run(2);
    window->stop();
    const QStringList rest = regionFiles(*clip());
    ASSERT_EQ(rest.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(rest[0]));
    // run(2) feeds 94208 frames and the limit is 87808, so the new file may miss one block around
    // the deletion, but not two.
    EXPECT_GT(readFile(rest[0])[0].size(), 2u * 48000 - 2 * 4096);
}

TEST_F(RecordWindowTest, AStalledDiskPassRefusesTheTakeAndChangesNothing)
{
    makeWindow();
    window->play();
    run(3);
    const QStringList before = regionFiles(*clip());
    {
        // The disk pass cannot take the recorder's lock for longer than both waits last.
        std::promise<void> held;
        // The lock is taken and released in a thread of its own, because the main thread has to be
        // inside the window's calls meanwhile. The promise makes the main thread wait until the
        // lock is really held; otherwise the take could get through before the stall begins.
        std::thread stall([this, &held] {
            std::unique_lock<QMutex> lock = window->recorder()->lockClip();
            held.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(5000));
        });
        held.get_future().wait();
        // One block is fed beside the window's calls, from another thread, since it may have to
        // wait as well while the lock is held.
        std::thread feeder([this] { pump(); });
        window->cutAndPlaceAudio();
        answer = "Ja";
        window->deleteAudio();
        // The stall is joined first, as its end frees the lock that the feeding thread may be
        // waiting for.
        stall.join();
        feeder.join();
    }
    // Both calls failed: the take was not handed out, and the deletion, though answered with yes,
    // removed nothing, as the checks of the old files below show.
    EXPECT_TRUE(takes.empty());
    // The same error twice in a row is logged once
    EXPECT_EQ(logTexts().filter("error: Aufnahme konnte nicht getrennt werden, bitte erneut versuchen.").size(), 1)
        << logTexts().join('\n').toStdString();
    run(1);
    window->stop();
    const QStringList after = regionFiles(*clip());
    // More files than before are allowed, because the split that came too late for the take may
    // still happen afterwards. The earlier files must keep their places at the front of the list,
    // and all of them together must hold the input without a gap.
    ASSERT_GE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i], before[i]);
        EXPECT_TRUE(QFileInfo::exists(before[i]));
    }
    expectSource(after, fed);
}

TEST_F(RecordWindowTest, TitlesNeverLeaveTheFolder)
{
    // Titles with a step to the parent folder, a path separator, a colon, a leading dot and no
    // text at all. The file name is made from the title, so each of them could lead to a place
    // other than the target folder.
    for (const char *title : {"../x", "a/b %c", "News 10:00", ".hidden", ""}) {
        settings.title = title;
        makeWindow();
        window->titleEdit->setText(title);
        window->play();
        run(1);
        window->cutAndDropAudio();
        window->stop();
        // Both the file of the recording that went on and that of the latest take are checked. A
        // take can be absent, so takes is tested before back() is used.
        for (const QString &f : regionFiles(*clip()) + (takes.empty() ? QStringList() : regionFiles(*takes.back().clip)))
            EXPECT_EQ(QFileInfo(f).absolutePath(), QFileInfo(dir.path()).absoluteFilePath())
                << title << ": " << f.toStdString();
        answer = "Ja";
        delete window;
        window = nullptr;
    }
}

TEST_F(RecordWindowTest, ClosingWithAnUntakenRecordingAsksAndLeavesTheFiles)
{
    makeWindow();
    window->play();
    run(2);
    window->stop();
    const QStringList files = regionFiles(*clip());
    answer = "Nein";
    // close() returns false when the window refuses its close event, which is how the answer
    // "Nein" shows here. After "Ja" the window closes, but the untaken file must remain on the
    // disk.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "Es gibt noch eine nicht abgelegte Aufnahme.\nSoll der Rekorder trotzdem beendet werden?");
    answer = "Ja";
    EXPECT_TRUE(window->close());
    delete window;
    window = nullptr;
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(files[0]));
    EXPECT_TRUE(takes.empty());
}

TEST_F(RecordWindowTest, ReadsAndWritesItsSettings)
{
    // Values that the widgets cannot show: the gain is cut to the slider's 2000, the bit rate 100
    // falls back to the first entry, which is written back as 64, and channel 99 leaves the first
    // of three entries chosen.
    settings.inputGain = 12000;
    settings.mpegBitrate = 100;
    settings.channel = 99;
    settings.splitFileTime = 7;
    settings.recordFormat = "no such format";
    makeWindow();
    EXPECT_EQ(window->sliderInput->value(), 2000);
    EXPECT_EQ(window->cbBitrate->currentIndex(), 0);
    EXPECT_EQ(window->channelComboBox->count(), 3);
    EXPECT_EQ(window->channelComboBox->currentIndex(), 0) << "channel 99 keeps the first entry";
    const int linear = window->FormatComboBox->findText("Linear Wave");
    ASSERT_GE(linear, 0);
    window->FormatComboBox->setCurrentIndex(linear);
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex(), so
    // the handler is called directly.
    window->formatChanged(linear);
    EXPECT_FALSE(window->cbBitrate->isEnabled());
    window->titleEdit->setText("Sendung %c");
    window->maxFileLenSpinBox->setValue(5);
    // The window writes its settings back when it is deleted. The values below can be read only
    // after that.
    delete window;
    window = nullptr;
    EXPECT_EQ(settings.inputGain, 2000);
    EXPECT_EQ(settings.mpegBitrate, 64);
    EXPECT_EQ(settings.title, "Sendung %c");
    EXPECT_EQ(settings.splitFileLength, 5);
    EXPECT_EQ(settings.recorderTitle, "Aufnahme");
    EXPECT_EQ(settings.recordFormat, "Linear Wave");
}

TEST_F(RecordWindowTest, ReturnInTheTitleStartsButNeverStopsARecording)
{
    makeWindow();
    window->show();
    window->activateWindow();
    window->titleEdit->setFocus();
    window->runKeyCommand("Aufnahme starten");
    ASSERT_EQ(window->recorder()->State(), IRecorder::Recording);
    run(1);
    // The focus decides what the command does: in the title field it starts a recording but leaves
    // a running one alone, and elsewhere in the window it stops it. So the focus is set anew
    // before each command.
    window->titleEdit->setFocus();
    window->runKeyCommand("Aufnahme starten");
    EXPECT_EQ(window->recorder()->State(), IRecorder::Recording);
    window->setFocus();
    window->runKeyCommand("Aufnahme starten");
    EXPECT_EQ(window->recorder()->State(), IRecorder::Attached);
}

TEST_F(RecordWindowTest, AMissingTargetFolderIsMadeOnlyWhenTheUserSaysSo)
{
    struct Case {
        const char *answer;
        bool creatable;
        bool records;
        const char *log;
    };
    // A file where the folder's parent should be: no folder can be made under it.
    QFile blocker(dir.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Case cases[] = {
        {"Nein", true, false, nullptr},
        {"Ja", true, true, nullptr},
        {"Ja", false, false, "error: Das Verzeichnis %1 konnte nicht angelegt werden."},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer + std::string(c.creatable ? " creatable" : " blocked"));
        // The counter gives each creatable case a folder of its own whose parent is missing too
        // (neu0/Aufnahmen, neu1/Aufnahmen), so no case finds what another has made.
        const QString folder = c.creatable ? dir.file(QString("neu%1/Aufnahmen").arg(n++)) : dir.file("blocker/Aufnahmen");
        settings.diskDir = folder;
        answer = c.answer;
        questions.clear();
        makeWindow();
        window->play();
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0], QString("Das Verzeichnis %1 existiert nicht.\nSoll es jetzt angelegt werden?").arg(folder));
        // Recording and an existing folder go together: after "Nein", or when the folder cannot be
        // made, neither may be there.
        EXPECT_EQ(window->recorder()->State() == IRecorder::Recording, c.records);
        EXPECT_EQ(QFileInfo(folder).isDir(), c.records);
        QStringList log;
        // The entries are compared without surrounding white space, such as a line break at the
        // end of a message.
        for (const QString &line : logTexts())
            log << line.trimmed();
        if (c.log)
            EXPECT_TRUE(log.contains(QString(c.log).arg(folder))) << log.join('\n').toStdString();
        if (c.records) {
            run(1);
            window->stop();
            ASSERT_EQ(regionFiles(*clip()).size(), 1);
            EXPECT_EQ(QFileInfo(regionFiles(*clip())[0]).absolutePath(), folder);
        }
        answer = "Ja";
        delete window;
        window = nullptr;
    }
}

TEST_F(RecordWindowTest, FolderTroubleDuringTheRecordingIsLoggedOnce)
{
    struct Case {
        const char *what;
        bool removeFolder;
        qint64 freeBytes;
        const char *error;
    };
    // A freeBytes of -1 keeps the window's own measurement of the free space. 1000 replaces it
    // with a disk that seems almost full, without filling one.
    const Case cases[] = {
        {"folder removed", true, -1, "error: Zielverzeichnis %1 existiert nicht."},
        {"low disk", false, 1000, "error: Platz im Zielverzeichnis wird knapp oder es ist nicht beschreibbar."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.file(QString("ziel-%1").arg(c.removeFolder));
        ASSERT_TRUE(QDir().mkpath(folder));
        settings.diskDir = folder;
        makeWindow();
        if (c.freeBytes >= 0)
            window->setFreeSpaceProbe([c](const QString &) { return c.freeBytes; });
        window->play();
        run(1);
        if (c.removeFolder)
            ASSERT_TRUE(QDir(folder).removeRecursively());
        // Three checks of the folder (one every twenty polls)
        for (int i = 0; i < 60; ++i)
            window->timer();
        // With the 12 blocks before and after, the window has been polled 84 times, enough for
        // four checks of the folder. The trouble lasts through them, yet it may be logged just
        // once.
        run(1);
        const QString expected = QString(c.error).arg(folder);
        EXPECT_EQ(logTexts().count(expected), 1) << logTexts().join('\n').toStdString();
        window->stop();
        delete window;
        window = nullptr;
    }
}

TEST_F(RecordWindowTest, AFullDiskStopsTheRecordingAndTheLogSaysWhy)
{
    // A disk with no room at all refuses the start (AStartThatCannotBeginSaysWhy).
    for (const qint64 free : {4096, 65536}) {
        SCOPED_TRACE(free);
        rmtest::SmallDisk disk(512);
        if (!disk.mounted())
            GTEST_SKIP() << "no small file system can be mounted here";
        // Given a recording into a disk with only that much room left
        settings.diskDir = disk.path();
        makeWindow();
        // The disk is filled only after the window is built, leaving the given number of bytes.
        // That is enough for the start to succeed, so the error has to come from writing. The 35
        // blocks of run(3) are 143360 frames of two channels, which do not fit into 65536 bytes
        // even at one byte per sample.
        disk.fill(free);
        window->play();
        ASSERT_EQ(window->recorder()->State(), IRecorder::Recording);
        // When the disk fills up
        run(3);
        for (int i = 0; i < 20; ++i)
            window->timer();
        // Then the recording stops, and the log and the pane say why, in German
        EXPECT_NE(window->recorder()->State(), IRecorder::Recording);
        // The log keeps the line break between the two sentences, while the status line below
        // shows them on one line with a space.
        const QString expected = QString::fromUtf8("Fehler während der Aufnahme.\nKein Platz mehr auf dem Datenträger");
        EXPECT_EQ(logTexts().count("error: " + expected), 1) << logTexts().join('\n').toStdString();
        const QString pane = window->LogTextEdit->toPlainText();
        EXPECT_TRUE(pane.contains(expected)) << pane.toStdString();
        // And the status line keeps saying it while the window waits for the next start
        EXPECT_EQ(window->statusBar()->currentMessage(),
                  QString::fromUtf8("Fehler während der Aufnahme. Kein Platz mehr auf dem Datenträger"));
        // Until a recording starts again, with room on the disk
        for (const QString &name : QDir(disk.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(disk.file(name));
        // A successful start must clear the error: after the stop the status line is back to its
        // ordinary text instead of the old reason.
        window->play();
        ASSERT_EQ(window->recorder()->State(), IRecorder::Recording);
        run(0.2);
        window->stop();
        for (int i = 0; i < 20; ++i)
            window->timer();
        EXPECT_EQ(window->statusBar()->currentMessage(), "Aufnahme wird vorbereitet...");
        delete window;
        window = nullptr;
    }
}

TEST_F(RecordWindowTest, AStartThatCannotBeginSaysWhy)
{
    const QString refused = QString::fromUtf8("Aufnahme konnte nicht gestartet werden.\n");
    struct Case {
        const char *what;
        // Brings the trouble about for the folder; false when this machine cannot (skipped).
        std::function<bool(const QString &folder)> trouble;
        // The reasons the system may give (a folder locked by permissions, by a read-only
        // mount or by the immutable flag says it in its own words).
        QStringList reasons;
    };
    const auto systemText = [](int errnum) { return QString::fromLocal8Bit(strerror(errnum)); };
    // The locked folder and the small disk are held out here, because the trouble has to last
    // beyond the function that makes it, until the window has been tested. The loop releases both
    // after each case.
    std::unique_ptr<rmtest::ReadOnlyFolder> lock;
    std::unique_ptr<rmtest::SmallDisk> disk;
    const Case cases[] = {
        {"a folder that cannot be written",
         [&](const QString &folder) {
             lock = std::make_unique<rmtest::ReadOnlyFolder>(folder);
             return lock->locked();
         },
         {systemText(EACCES), systemText(EROFS), systemText(EPERM)}},
        {"a full disk",
         [&](const QString &) {
             disk = std::make_unique<rmtest::SmallDisk>(256);
             if (!disk->mounted())
                 return false;
             disk->fill(0);
             // Replaces the folder that the loop has already put into the settings, so the loop
             // must set diskDir before it calls trouble().
             settings.diskDir = disk->path();
             return true;
         },
         {QString::fromUtf8("Kein Platz mehr auf dem Datenträger")}},
        {"a sound card that runs no stream",
         [&](const QString &) {
             // A device the null device does not have: the stream does not start, as for a
             // card that was unplugged or that another program holds.
             AudioDeviceConfig missing = apptest::nullDeviceConfig(2, 4096);
             missing.inputDevice = 5;
             missing.outputDevice = 5;
             // The trouble has come about when the engine refuses the configuration. Nothing here
             // gives the engine a working device again, so a case that needs a running stream has
             // to stand before this one.
             return engine->setDeviceConfig(missing) != 0;
         },
         {QString::fromUtf8("Das Audiogerät läuft nicht: es fehlt oder ein anderes Programm belegt es.")}},
    };
    // When the user starts, nothing records, no file is made, and the log, the pane and the
    // status line say why.
    const auto startRefused = [&](const Case &c) {
        window->play();
        // (a stream that does not run has no blocks to feed)
        if (engine->running())
            run(0.5);
        EXPECT_NE(window->recorder()->State(), IRecorder::Recording);
        EXPECT_TRUE(QDir(settings.diskDir).entryList({"*.wav"}, QDir::Files).isEmpty());
        const QStringList errors = logTexts().filter(QRegularExpression("^error: "));
        ASSERT_EQ(errors.size(), 1) << logTexts().join('\n').toStdString();
        ASSERT_TRUE(errors[0].startsWith("error: " + refused)) << errors[0].toStdString();
        // What remains after the "error: " mark and the fixed first line is the reason alone. It
        // must be one of the case's texts, and the same words must appear in the pane and in the
        // status line.
        const QString reason = errors[0].mid(QString("error: " + refused).size());
        EXPECT_TRUE(c.reasons.contains(reason)) << reason.toStdString();
        EXPECT_TRUE(window->LogTextEdit->toPlainText().contains(refused + reason));
        for (int i = 0; i < 20; ++i)
            window->timer();
        EXPECT_EQ(window->statusBar()->currentMessage(), "Aufnahme konnte nicht gestartet werden. " + reason);
    };
    // Cases that this machine cannot bring about are collected and reported at the end. A skip
    // inside the loop would leave the test and drop the cases that follow.
    QStringList notHere;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.file(QString("ziel-%1").arg(index++));
        ASSERT_TRUE(QDir().mkpath(folder));
        settings.diskDir = folder;
        // Given a window ready to record, and the trouble
        if (c.trouble(folder)) {
            // Built only after the trouble exists, since the small disk changes the folder in the
            // settings that the window reads.
            makeWindow();
            startRefused(c);
            delete window;
            window = nullptr;
        } else {
            notHere << c.what;
        }
        lock.reset();
        disk.reset();
    }
    if (!notHere.isEmpty())
        GTEST_SKIP() << "cannot be brought about here: " << notHere.join(", ").toStdString();
}

TEST_F(RecordWindowTest, TheLogPaneShowsItsTextsAsWritten)
{
    makeWindow();
    // Empties the pane first, so that lines logged while the window was being set up do not count
    // among the four expected below.
    window->clearLog();
    struct Case {
        QString text;
        bool error;
        QString shown; // the pane's line after "<time> : "
    };
    // Characters that mean something in HTML must appear as typed, a line break at the end must
    // not add an empty line, and one inside the text must really break the line. That makes 1 + 1
    // + 2 = 4 lines in the pane.
    const Case cases[] = {
        {"Titel A&B <neu> \"x\"", false, "Titel A&B <neu> \"x\""},
        {"Aufnahme konnte nicht gestartet werden.\n", true, "Aufnahme konnte nicht gestartet werden."},
        {"Zwei\nZeilen", true, "Zwei\nZeilen"},
    };
    for (const Case &c : cases)
        window->LogEntry(c.text, c.error);
    const QString pane = window->LogTextEdit->toPlainText();
    EXPECT_FALSE(pane.contains("&amp;") || pane.contains("<br>") || pane.contains("&lt;")) << pane.toStdString();
    const QStringList lines = pane.split('\n');
    ASSERT_EQ(lines.size(), 4) << pane.toStdString();
    EXPECT_TRUE(lines[0].endsWith(" : " + cases[0].shown)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" : " + cases[1].shown)) << lines[1].toStdString();
    EXPECT_TRUE((lines[2] + "\n" + lines[3]).endsWith(" : " + cases[2].shown)) << pane.toStdString();
}

TEST_F(RecordWindowTest, AFileThatCannotBeDeletedStaysAndItsRegionGoes)
{
    makeWindow();
    window->play();
    run(2);
    // The new file of the recording that goes on is made before the folder is locked.
    ASSERT_TRUE(window->recorder()->requestUpdate(true));
    // The new file comes only as blocks are fed, so the recording runs on until the clip has at
    // least two regions: a finished file to delete and the one being written.
    run(0.5);
    const QStringList before = regionFiles(*clip());
    ASSERT_GE(before.size(), 2);
    // Removing a file needs write permission on its folder, not on the file. Locking the folder
    // therefore blocks the deletion, while the file already open can still be written.
    rmtest::ReadOnlyFolder lock(dir.path());
    if (!lock.locked()) {
        window->stop();
        GTEST_SKIP() << "the folder cannot be made read-only: " << lock.reason().toStdString();
    }
    answer = "Ja";
    window->deleteAudio();
    // The folder is opened again before the checks, so that stopping the recording and clearing up
    // are not hindered by the lock.
    lock.unlock();
    EXPECT_TRUE(logTexts().contains(QString("error: Datei %1 kann nicht gelöscht werden.").arg(before[0])))
        << logTexts().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(before[0]));
    // The recording lets go of the region even though its file is still there; the log entry tells
    // the user which file was left behind.
    EXPECT_FALSE(regionFiles(*clip()).contains(before[0]));
    window->stop();
}

TEST_F(RecordWindowTest, WithoutInputsNothingStartsAndNothingAsks)
{
    struct NoInputs : RecWinHost {
        using RecWinHost::RecWinHost;
        int inputChannelCount() const override { return 0; }
    };
    // The host is exchanged while there is no window yet. Once a window has been given a host,
    // that host must not be replaced under it.
    host = std::make_unique<NoInputs>(engine.get());
    settings.diskDir = dir.path();
    makeWindow();
    EXPECT_EQ(window->channelComboBox->count(), 0);
    EXPECT_FALSE(window->playButton->isEnabled());
    window->show();
    window->titleEdit->setFocus();
    // Both ways to start are tried, the key command and play() itself, because the disabled button
    // alone would stop neither of them.
    window->runKeyCommand("Aufnahme starten");
    window->play();
    run(0.5);
    EXPECT_NE(window->recorder()->State(), IRecorder::Recording);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(RecordWindowTest, ReturnInAMarkerDescriptionOnlyEndsTheEdit)
{
    settings.markersShown = true;
    makeWindow();
    window->show();
    window->play();
    run(1);
    window->setMarker();
    window->timer();
    // The new marker's description is open for typing.
    QLineEdit *editor = window->markerListView->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Anruf Hörer");
    window->runKeyCommand("Aufnahme starten");
    EXPECT_EQ(window->recorder()->State(), IRecorder::Recording);
    // The editor is deleted through a posted event, and no event loop runs in the test. Without
    // this call findChild() would still find the closed editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->markerListView->findChild<QLineEdit *>(), nullptr);
    ASSERT_EQ(clip()->TextMarkers()->Count(), 1);
    EXPECT_EQ(clip()->TextMarkers()->Marker(0)->Text(), "Anruf Hörer");
    window->stop();
}

// Every row of the window's key table, by its default key, on a window that records: the
// key reaches the window's own shortcut and runs its command.
TEST_F(RecordWindowTest, EachDefaultKeyRunsItsCommand)
{
    // One row for each key and state: the key, whether a recording runs before it is pressed, and
    // what must be true afterwards. Return stands twice, as it starts a recording when none runs
    // and stops a running one.
    struct Case {
        const char *key;
        bool recordingBefore;
        // What the command did, read after it ran.
        std::function<void()> check;
    } cases[] = {
        {"Return", false, [this] {
             EXPECT_EQ(window->recorder()->State(), IRecorder::Recording);
         }},
        {"Return", true, [this] {
             EXPECT_EQ(window->recorder()->State(), IRecorder::Attached);
         }},
        {"Space", true, [this] { EXPECT_EQ(arrangerToggles, 1); }},
        {"Ctrl+M", true, [this] { EXPECT_EQ(clip()->TextMarkers()->Count(), 1); }},
        {"Ctrl+A", true, [this] {
             ASSERT_EQ(takes.size(), 1u);
             EXPECT_EQ(takes[0].where, "arr");
         }},
        {"Ctrl+B", true, [this] {
             ASSERT_EQ(takes.size(), 1u);
             EXPECT_EQ(takes[0].where, "pool");
         }},
        {"Ctrl+T", true, [this] {
             // The split takes effect only while audio flows, so some blocks are fed before the
             // second region is expected.
             run(0.5);
             EXPECT_EQ(clip()->RegionCount(), 2);
         }},
        {"Ctrl+D", true, [this] {
             EXPECT_EQ(questions, QStringList{"Die Aufnahme läuft noch. Soll die bisherige Aufnahme gelöscht werden?"});
             EXPECT_EQ(window->recorder()->State(), IRecorder::Recording);
         }},
        {"Ctrl+X", true, [this] {
             EXPECT_FALSE(window->isVisible());
             EXPECT_EQ(dropped, 1);
         }},
        {"Ctrl+Q", true, [this] {
             EXPECT_FALSE(window->isVisible());
             EXPECT_EQ(questions, QStringList{"Die Aufnahme läuft noch. Soll der Rekorder trotzdem beendet werden?"});
             EXPECT_EQ(dropped, 0);
         }},
    };
    for (const Case &c : cases) {
        // Each round starts with a new window and cleared counters, so that a check can expect
        // exact numbers. The first round deletes a null pointer, which does nothing, and the last
        // window is left to TearDown.
        delete window;
        takes.clear();
        questions.clear();
        dropped = 0;
        arrangerToggles = 0;
        makeWindow();
        QObject::connect(window, &RecordDialog::dropToArrangement, [this](ref_ptr<const ClipDoc>) { ++dropped; });
        QObject::connect(window, &RecordDialog::startStopArrangement, [this] { ++arrangerToggles; });
        window->show();
        window->setFocus();
        if (c.recordingBefore) {
            window->play();
            run(1);
        }
        auto *keys = window->findChild<HotKeyAccel *>(QStringLiteral("recordKeys"));
        ASSERT_NE(keys, nullptr);
        QShortcut *shortcut = nullptr;
        // The shortcut is looked up by its key sequence, so a command bound to another default key
        // is noticed here. Emitting its signal then runs the command without a real key press,
        // which would need the window to be active.
        for (int i = 0; i < keys->shortcutCount(); ++i)
            if (keys->shortcut(i)->key() == QKeySequence(QString::fromLatin1(c.key)))
                shortcut = keys->shortcut(i);
        ASSERT_NE(shortcut, nullptr) << c.key;
        emit shortcut->activated();
        window->timer();
        {
            // The checks run in functions of their own, so the trace is what names the key when
            // one of them fails. An ASSERT in a check ends just that check, and the loop goes on
            // to the next key.
            SCOPED_TRACE(c.key);
            c.check();
        }
        // Ctrl+X and Ctrl+Q have closed the window by now, so the recorder is tested for null
        // before its state is read. A recording still running is stopped before the window is
        // deleted.
        if (window->recorder() && window->recorder()->State() == IRecorder::Recording)
            window->stop();
    }
}
