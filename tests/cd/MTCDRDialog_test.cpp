// The CD dialog offscreen on a real arrangement: its rows and totals, the in-place edits of
// the CD markers, the export into a folder, the data CD into an image file, the audio CD
// refused by the image recorder, and the choice of back end.

#include "doc/ClipTestFiles.h"

#include "basic/AudioConfiguration.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/timetext.h"
#include "cd/CdBackEnds.h"
#include "cd/MTCDRDialog.h"
#include "control/IMergeController.h"
#include "control/settings/MTSettings.h"
#include "doc/actions/CDRAction.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"

#include "basic/resultcodes.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The rate SetUp installs for the project, so positions and lengths written as n * kRate mean n
// seconds: 10 * kRate is 480000 frames. The gapless test that compares samples switches to 44100
// itself and counts in plain frames instead.
constexpr int kRate = 48000;

// Stands in for the program's side of a mixdown. The progress calls answer true and there is no
// export format or database target. The field project is what projectDir() returns, and the burn's
// temporary folder __cdrtmp__ is looked for under it.
class Merge : public IMergeController {
public:
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return project; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return 1; }
    QString project;
};

// Owns the settings, the undo history and the CD title outside the dialog. They outlive each
// dialog a test opens, which is what lets a second dialog read back what the first one stored.
class Host : public ICdDialogHost {
public:
    MTSettings *settings() override { return &values; }
    IMergeController *mergeHost() override { return &merge; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    QString cdTitle() override { return title; }
    void setCdTitle(const QString &t) override { title = t; }
    QWidget *mainWindow() override { return nullptr; }

    MTSettings values;
    Merge merge;
    CommandManager mgr;
    QString title = "Feature";
};

// Puts the dialog on a real one-track arrangement with scripted answers to its questions. A test
// places audio with addSource, markers with addTracks, and then calls open; markers added after
// open show up only once the list is updated.
class CdDialogFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        if (IsSkipped())
            return;
        // The audio configuration is shared by the whole process, so the old rate is kept here and
        // put back in TearDown; otherwise later tests would run at 48 kHz.
        _oldRate = Globals::AudioConfig().sampleRate();
        Globals::AudioConfig().setSampleRate(kRate);
        // Unit gain keeps rendered samples equal to the source's, which the ramp comparison in the
        // gapless test needs.
        Globals::AudioConfig().setOutputGain(1.0);
        host.merge.project = dir.file("project");
        QDir().mkpath(host.merge.project);
        arrangement = new ArrangerDoc(1);
    }
    void TearDown() override
    {
        // The dialog was opened on the arrangement, so it goes first, then the arrangement with
        // its clips, and the base fixture last.
        dialog.reset();
        // The clips give their files back to the factory before it goes.
        arrangement = nullptr;
        Globals::AudioConfig().setSampleRate(_oldRate);
        cliptest::ClipFixture::TearDown();
    }

    // A 48 kHz mono source of seconds seconds in the arrangement's first track at 0.
    QString addSource(int seconds)
    {
        const QString src = dir.file("src.wav");
        EXPECT_EQ(rmtest::run("sox", {"-r", "48000", "-n", "-r", "48000", "-c", "1", "-b", "16", src, "synth",
                                      QString::number(seconds), "sine", "300", "vol", "0.5"})
                      .exitCode,
                  0);
        ref_ptr<ClipDoc> clip(new ClipDoc);
        // The region spans the whole file: sox writes seconds * 48000 frames, so 12 seconds give a
        // region of 576000 frames. Tracks in the tests that render end within that span.
        EXPECT_EQ(clip->_insertRegion(0, src, 0, seconds * kRate), 0);
        EXPECT_EQ(arrangement->Track(0)->_addClip(clip, 0), 0);
        return src;
    }
    // Tracks as (start, frames covered, title).
    void addTracks(const std::vector<std::tuple<int, int, QString>> &tracks)
    {
        // The markers are added through the host's command manager, so they count as undo steps
        // themselves. A test that counts steps has to take its starting count after this call. The
        // length handed over is one less than the frames covered: 480000 frames are stored as
        // 479999.
        CDRAction cdr(arrangement->CDMarkers(), &host.mgr);
        for (const auto &[start, frames, title] : tracks)
            ASSERT_EQ(cdr.addCDTrack(cdr.trackCount(), start, frames - 1, title), 0) << cdr.errorText().toStdString();
    }
    // Replaces a dialog that is still open. The new one is constructed before the assignment
    // destroys the old one, so a test that wants the old dialog's settings read back calls
    // dialog.reset() first. References from an earlier open() are dead afterwards.
    MTCDRDialog &open()
    {
        dialog = std::make_unique<MTCDRDialog>(host);
        dialog->openFor(arrangement, 0);
        return *dialog;
    }
    QStringList rowTexts(int row) const
    {
        QStringList out;
        // A row that does not exist gives a null item, which ends the loop at once and yields an
        // empty list, so a comparison fails instead of crashing.
        QTreeWidgetItem *item = dialog->trackView()->topLevelItem(row);
        for (int c = 0; item && c < 5; ++c)
            out << item->text(c);
        return out;
    }
    int64_t framesOf(const QString &path)
    {
        // Opened through the fixture's own factory. The -1 for a file that cannot be opened never
        // equals an expected length, so a missing export shows up as a failed comparison.
        AudioFileHandle in(fab.open(path), false, &fab);
        return in ? int64_t(in->Length()) : -1;
    }

    Host host;
    ScriptedUserDialogs dialogs;
    // Holds the address of dialogs and is therefore declared after it, so that it is destroyed
    // first. Tests with a script of their own nest a second scope inside this one.
    ScopedUserDialogs scope{&dialogs};
    ref_ptr<ArrangerDoc> arrangement;
    std::unique_ptr<MTCDRDialog> dialog;

private:
    int _oldRate = 0;
};

TEST_F(CdDialogFixture, RowsShowEachTrackAndTheTotalAndTheEndTracksDoNotMove)
{
    // Given three tracks whose end markers lie 10 s minus one sample after their starts
    addTracks({{0, 10 * kRate, "Eins"}, {12 * kRate, 10 * kRate, "Zwei"}, {24 * kRate, 10 * kRate, "Drei"}});
    MTCDRDialog &d = open();
    // Then the rows read 01..03 with 10 s lengths and the total is 30 s
    ASSERT_EQ(d.trackView()->topLevelItemCount(), 3);
    EXPECT_EQ(rowTexts(0), (QStringList{"01", formatTime(0), formatTime(10 * kRate), formatTime(10 * kRate), "Eins"}));
    EXPECT_EQ(rowTexts(2)[0], "03");
    // The total counts frames covered, not the stored lengths: each track is stored as 479999, yet
    // the sum is 3 * 480000 = 1440000.
    EXPECT_EQ(d.totalLength(), 30 * kRate);
    // And moving the last track up or the first down emits nothing
    QSignalSpy moves(&d, &MTCDRDialog::setCDTrackIdx);
    d.trackView()->setCurrentItem(d.trackView()->topLevelItem(2));
    // A move that is not possible still returns 0; only the missing signal shows that nothing
    // happened. Here up means towards a higher track number, so it is the last row that cannot go
    // up.
    EXPECT_EQ(d.up(), 0);
    d.trackView()->setCurrentItem(d.trackView()->topLevelItem(0));
    EXPECT_EQ(d.down(), 0);
    EXPECT_EQ(moves.count(), 0);
    // And track 2 moves one number later
    d.trackView()->setCurrentItem(d.trackView()->topLevelItem(1));
    EXPECT_EQ(d.up(), 0);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(1).toInt(), 2);
}

TEST_F(CdDialogFixture, AnArrangementWithoutTracksOrNoneAtAllShowsAnEmptyList)
{
    MTCDRDialog &d = open();
    EXPECT_EQ(d.trackView()->topLevelItemCount(), 0);
    EXPECT_EQ(d.totalLength(), 0);
    // Burning with an arrangement but no tracks reports the same code as the calls below, which
    // have no arrangement at all.
    d.setDestination(MTCDRDialog::AudioCD);
    d.burn();
    EXPECT_EQ(d.lastResult(), rc::NO_OBJECT);
    d.setArrangement({});
    EXPECT_EQ(d.remove(), rc::NO_OBJECT);
    EXPECT_EQ(d.play(), rc::NO_OBJECT);
    // Nothing is checked after this call; it has to get through without an arrangement to look at.
    d.timer();
}

TEST_F(CdDialogFixture, InPlaceEditsChangeTheMarkersOrAreRefusedAndTheCellRestored)
{
    addTracks({{0, 10 * kRate, "Eins"}, {12 * kRate, 10 * kRate, "Zwei"}});
    MTCDRDialog &d = open();
    // Taken after addTracks, whose own steps are already in the history.
    const int steps = host.mgr.undoCount();
    // The cases run in order on one dialog and build on each other. The second track is first
    // lengthened to 60 s and only then has its start moved, and the length checked at the end
    // depends on both edits.
    struct Case {
        int row;
        int column;
        QString text;
        bool accepted;
    } cases[] = {
        {0, 1, formatTime(10 * kRate), false},          // start at the track's end
        {1, 1, formatTime(5 * kRate), false},           // start before the previous end
        {0, 3, formatTime(2 * kRate), false},           // under the 4 s minimum
        {0, 3, formatTime(13 * kRate), false},          // into the next track
        {1, 3, formatTime(60 * kRate), true},           // the last track is not limited
        {1, 1, formatTime(11 * kRate), true},           // a start after the previous end
        {0, 4, "Neuer Titel", true},
    };
    int expectedSteps = steps;
    for (const Case &c : cases) {
        // Fetched anew for each case, and again for the check of the restored text, so the test
        // does not rely on an item surviving the handler should the list be rebuilt.
        QTreeWidgetItem *item = d.trackView()->topLevelItem(c.row);
        const QString before = item->text(c.column);
        // The new text is put into the cell before the handler runs, as an in-place editor leaves
        // it. A refused edit must therefore write the old text back, which the comparison with
        // before verifies.
        item->setText(c.column, c.text);
        d.itemRenamed(item, c.column, c.text);
        // One undo step each: the step's name is the group's, and a refused edit adds none
        if (c.accepted)
            EXPECT_GT(host.mgr.undoCount(), expectedSteps) << c.row << "/" << c.column << " " << c.text.toStdString();
        else
            EXPECT_EQ(host.mgr.undoCount(), expectedSteps) << c.row << "/" << c.column << " " << c.text.toStdString();
        expectedSteps = host.mgr.undoCount();
        if (!c.accepted)
            EXPECT_EQ(d.trackView()->topLevelItem(c.row)->text(c.column), before) << c.text.toStdString();
    }
    EXPECT_TRUE(d.logText().contains("4 Sekunden")) << d.logText().toStdString();
    // Moving a start keeps the track's end. The second track starts at 12 s and gets 60 s, so it
    // ends at 72 s; with the start at 11 s it covers 61 s, or 2928000 frames, stored as 2927999.
    EXPECT_EQ(d.tracks()[1].length + 1, 60 * kRate - (11 * kRate - 12 * kRate));
    EXPECT_EQ(d.tracks()[0].title, "Neuer Titel");
}

TEST_F(CdDialogFixture, TheFolderExportWritesNumberedFilesOfEachTrackInsideTheFolder)
{
    addSource(20);
    // The second title would climb out of the folder if it were used as a path, and the third
    // holds a colon. Both characters become underscores in the file names, while the dots stay.
    // The gaps between the tracks are not exported.
    addTracks({{0, 4 * kRate, "Eins"}, {5 * kRate, int(7.25 * kRate), "a/../../x"}, {13 * kRate, 5 * kRate, "Drei: Ende"}});
    const QString out = dir.file("export");
    host.values.setString("/CDR/Folder", out);
    MTCDRDialog &d = open();
    d.setDestination(MTCDRDialog::Folder);
    d.selectFormat("Linear Wave");
    d.burn();
    ASSERT_EQ(d.lastResult(), 0) << d.logText().toStdString();
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"01 Eins.wav", "02 a_.._.._x.wav", "03 Drei_ Ende.wav"}));
    EXPECT_EQ(framesOf(out + "/01 Eins.wav"), 4 * kRate);
    EXPECT_EQ(framesOf(out + "/02 a_.._.._x.wav"), int(7.25 * kRate));
    EXPECT_EQ(framesOf(out + "/03 Drei_ Ende.wav"), 5 * kRate);
    EXPECT_TRUE(d.logText().contains("Export wird gestartet"));
    // The phase text is left at the last track mixed.
    EXPECT_EQ(d.phaseText(), "Mische Spur 3");
    // Where the second title would have landed unreplaced: "export/02 a/../../x.wav" resolves to
    // x.wav beside the export folder.
    EXPECT_FALSE(QFileInfo::exists(dir.file("x.wav")));
}

TEST_F(CdDialogFixture, ADataCdGoesIntoTheImageFileAndTheTemporaryFolderIsRemoved)
{
    addSource(12);
    addTracks({{0, 4 * kRate, QString::fromUtf8("Grüße")}, {5 * kRate, 5 * kRate, "Zwei"}});
    MTCDRDialog &d = open();
    const QString image = dir.file("d.iso");
    // Replaces the recorders the dialog found with a single image file, so the burn needs no drive
    // and asks for no path.
    d.setRecorders({{"stdio:" + image, "Bild"}});
    d.setDestination(MTCDRDialog::DataCD);
    d.selectFormat("Linear Wave");
    d.burn();
    EXPECT_EQ(d.lastResult(), 0) << d.logText().toStdString();
    EXPECT_TRUE(d.logText().trimmed().endsWith("Brennvorgang erfolgreich abgeschlossen")) << d.logText().toStdString();
    // Two WAVs of 4 s and 5 s mono at 48 kHz fit into 1 MB with the image's own blocks
    EXPECT_GT(QFileInfo(image).size(), (4 + 5) * kRate * 2) << d.logText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(host.merge.project + "/__cdrtmp__"));
}

// A data CD written as an image into something that is no regular file (a pipe: writing
// into it would wait for a reader for ever) is refused and says why; the pipe stays.
TEST_F(CdDialogFixture, AnImageIntoAPipeIsRefusedAndThePipeStays)
{
    addSource(6);
    addTracks({{0, 4 * kRate, "Eins"}});
    const QString pipe = dir.file("bild.iso");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // An image can reach the pipe in two ways: through a device string that already names the
    // file, or through an empty one, for which the dialog asks for the path. Both have to end in
    // the same refusal.
    const struct {
        const char *what;
        std::vector<CdDrive> recorders;
        bool asksForTheFile;
    } ways[] = {
        {"the pipe as the recorder's file", {{"stdio:" + pipe, "Bild"}}, false},
        {"the pipe chosen for the image recorder", {{QString(), "Image"}}, true},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        dialogs.clear();
        if (way.asksForTheFile)
            dialogs.answerPath(pipe);
        dialogs.answerButton(1); // "&Abbrechen" when asked to try again
        MTCDRDialog &d = open();
        d.setRecorders(way.recorders);
        d.setDestination(MTCDRDialog::DataCD);
        d.selectFormat("Linear Wave");
        d.burn();
        EXPECT_NE(d.lastResult(), 0);
        EXPECT_TRUE(d.logText().contains(
            QString::fromUtf8("Das Image kann nicht in %1 geschrieben werden: das ist keine gewöhnliche Datei.").arg(pipe)))
            << d.logText().toStdString();
        // Together these two checks pin down the conversation: no question came that the script
        // did not expect, and no prepared answer was left over. The path was thus asked for just
        // in the second way.
        EXPECT_EQ(dialogs.unexpectedCalls(), 0);
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        // stat only looks at the entry and does not open it, so the check itself cannot hang on
        // the pipe.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0) << "the pipe is gone";
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

TEST_F(CdDialogFixture, AnAudioCdToTheImageRecorderFailsWithLibburnsReasonAndAsksToRetry)
{
    addSource(12);
    addTracks({{0, 4 * kRate, "Eins"}, {5 * kRate, 5 * kRate, "Zwei"}});
    MTCDRDialog &d = open();
    const QString image = dir.file("a.iso");
    d.setRecorders({{"stdio:" + image, "Bild"}});
    d.setDestination(MTCDRDialog::AudioCD);
    // The answer has to be queued before burn(), which runs to its end, retry question included,
    // before it returns.
    dialogs.answerButton(1); // "&Abbrechen" on the retry question
    d.burn();
    EXPECT_NE(d.lastResult(), 0);
    EXPECT_TRUE(d.logText().contains("audio track prohibited")) << d.logText().toStdString();
    // 48 kHz becomes 44.1 kHz for the CD
    EXPECT_NEAR(d.rateRatio(), 0.91875, 1e-9);
    // Without pauses one gapless render names its files by the clip's counter
    ASSERT_EQ(d.lastRender().size(), 2u);
    EXPECT_TRUE(d.lastRender()[0].filename.endsWith("/track 1.wav")) << d.lastRender()[0].filename.toStdString();
    // The layout is filled in although the write fails, because it is worked out before the drive
    // is asked to write. The first pregap is 150 sectors, 2 s at 75 sectors a second.
    ASSERT_EQ(d.lastLayout.pregaps.size(), 2u);
    EXPECT_EQ(d.lastLayout.pregaps[0], 150);
    EXPECT_EQ(d.lastLayout.pregaps[1], 0);
    EXPECT_TRUE(!QFileInfo::exists(image) || QFileInfo(image).size() == 0);
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls().back().message.text.startsWith("Das Brennen der CD ist fehlgeschlagen."));
}

TEST_F(CdDialogFixture, AbortingOrClosingDuringTheRenderCancelsItAndTheDialogStaysOpen)
{
    addSource(12);
    addTracks({{0, 4 * kRate, "Eins"}, {5 * kRate, 5 * kRate, "Zwei"}});
    for (const bool byClose : {false, true}) {
        MTCDRDialog &d = open();
        const QString image = dir.file("c.iso");
        d.setRecorders({{"stdio:" + image, "Bild"}});
        d.setDestination(MTCDRDialog::DataCD);
        d.selectFormat("Linear Wave");
        // The render keeps the events flowing: the click comes while it runs
        QTimer::singleShot(0, &d, [&d, byClose] {
            // Closing must act like the abort button while a render runs: it cancels the render
            // and leaves the window open, so both runs are held to the same results.
            if (byClose)
                d.close();
            else
                d.abort();
        });
        // Blocks until the burn is over. The timer set above fires only because the render handles
        // events, so the abort lands in the middle of it.
        d.burn();
        EXPECT_EQ(d.lastResult(), rc::RENDER_CANCELLED) << byClose;
        EXPECT_EQ(d.phaseText(), "Mischen durch Benutzer abgebrochen.") << byClose;
        EXPECT_TRUE(d.isVisible()) << byClose;
        EXPECT_FALSE(d.busy());
        EXPECT_FALSE(QFileInfo::exists(image)) << byClose;
    }
}

TEST_F(CdDialogFixture, TheLibraryListsTheImageRecorderAndMoreThan99AudioTracksAreRefused)
{
    MTCDRDialog &d = open();
    ASSERT_FALSE(d.recorders().empty());
    EXPECT_EQ(d.recorders().back().name, MTCDRDialog::kImageRecorderName);
    EXPECT_FALSE(d.logText().contains("Keine CD-Brenner gefunden."));
    EXPECT_EQ(d.backEnds().active(), CdPersonality::Library);
    // 100 tracks of 4 s for an audio CD: refused before anything is rendered
    std::vector<std::tuple<int, int, QString>> many;
    // One track every 5 s, each 4 s long, the shortest the dialog accepts, so the number of tracks
    // is the one reason left to refuse. No source is added, since nothing is to be rendered.
    for (int i = 0; i < 100; ++i)
        many.emplace_back(i * 5 * kRate, 4 * kRate, QString::number(i));
    addTracks(many);
    // The dialog was opened before these markers existed, so its list has to be read again before
    // the burn can count them.
    d.updateTrackList();
    d.setDestination(MTCDRDialog::AudioCD);
    d.burn();
    EXPECT_EQ(d.lastResult(), rc::OUT_OF_RANGE);
    EXPECT_EQ(d.phaseText(), "Eine Audio-CD kann höchstens 99 Spuren enthalten.");
    EXPECT_FALSE(QFileInfo::exists(host.merge.project + "/__cdrtmp__"));
}

TEST_F(CdDialogFixture, TheImageRecorderReadsInTheUiLanguageAndIsStoredUnderItsGermanName)
{
    // Given the English texts as the program loads them
    QTranslator english;
    // Loaded and installed before the dialog is built, so that the recorder's name is already
    // translated when the list is filled.
    ASSERT_TRUE(english.load(rmtest::binDir() + "/language_en.qm"));
    QCoreApplication::installTranslator(&english);
    {
        // When the image recorder is chosen
        MTCDRDialog &d = open();
        ASSERT_FALSE(d.recorders().empty());
        EXPECT_EQ(d.recorders().back().name, "Image file");
        auto *recorders = d.findChild<QComboBox *>("cdrComboBox");
        ASSERT_TRUE(recorders);
        // The image recorder is the last entry, after whatever drives the machine has.
        recorders->setCurrentIndex(recorders->count() - 1);
        EXPECT_EQ(recorders->currentText(), "Image file");
        // Ends the dialog so that its choice is in the settings when they are read below; d and
        // recorders must not be used after this.
        dialog.reset();
    }
    // Then the settings name it as German does, and either language finds it again
    EXPECT_EQ(host.values.getString("/CDR/Device"), "Image-Datei");
    EXPECT_EQ(open().findChild<QComboBox *>("cdrComboBox")->currentText(), "Image file");
    dialog.reset();
    // Removed before the last dialog is opened, which then has to find the same stored name under
    // its German text.
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(open().findChild<QComboBox *>("cdrComboBox")->currentText(), "Image-Datei");
}

TEST_F(CdDialogFixture, Version2AsksToBurnWithPausesWhenTheRecorderCannotWriteWithoutThem)
{
    using P = CdPersonality;
    addSource(12);
    addTracks({{0, 4 * kRate, "Eins"}, {5 * kRate, 5 * kRate, "Zwei"}});
    const QString question =
        "Der Rekorder unterstützt das Brennen von Audio-CDs\nohne Pausen nicht. Möchten Sie die CD mit Pausen brennen?";
    // Each case gives the conditions first, then what the burn must have asked, switched to and
    // prepared. In "with pauses" the yes moves the burn to version 1 with a pause of 2 s, hence 2
    // * 75 = 150 sectors before the second track. The data disc is not asked although its probe
    // says no, because the question concerns audio only.
    struct Case {
        const char *label;
        int dest;
        bool noV1;
        int probe;                 // -1 the real drive ("stdio:" never writes audio), else the drive's answer
        std::vector<int> answers;  // 0 "&Ja", 1 "&Abbrechen"
        int questions;
        P burnedWith;
        int pause;
        int result;
        std::vector<int> pregaps;  // of the prepared disc; empty when nothing was prepared
    } cases[] = {
        {"gapless drive", MTCDRDialog::AudioCD, false, 1, {}, 0, P::ServiceV2, 0, rc::OK, {150, 0}},
        {"cancelled", MTCDRDialog::AudioCD, false, -1, {1}, 1, P::ServiceV2, 0, rc::CANCELLED, {}},
        {"with pauses", MTCDRDialog::AudioCD, false, -1, {0}, 1, P::ServiceV1, 2, rc::OK, {150, 150}},
        // Without version 1 nothing takes over: the question comes again until cancelled.
        {"no version 1", MTCDRDialog::AudioCD, true, 0, {0, 1}, 2, P::ServiceV2, 0, rc::CANCELLED, {}},
        {"data disc", MTCDRDialog::DataCD, true, 0, {}, 0, P::ServiceV2, 0, rc::OK, {}},
    };
    for (const Case &c : cases) {
        // The settings are written before open(), as the dialog picks its back end from them. With
        // the library switched off and no pause wanted, version 2 is the starting point in every
        // case.
        host.values.setInt("/CDR/disableNero", 1);
        host.values.setInt("/CDR/disableIMAPI1", c.noV1 ? 1 : 0);
        host.values.setInt("/CDR/DestType", c.dest);
        host.values.setInt("/CDR/Pause", 0);
        // A fresh script for each case, so the questions counted below belong to this case alone.
        // The dialog is reset at the end of the round, before this script and its scope go.
        ScriptedUserDialogs script;
        ScopedUserDialogs scoped{&script};
        for (int a : c.answers)
            script.answerButton(a);
        MTCDRDialog &d = open();
        ASSERT_EQ(d.backEnds().active(), P::ServiceV2) << c.label;
        d.setRecorders({{"stdio:" + dir.file("g.iso"), "Bild"}});
        d.setDestination(c.dest);
        d.setPauseSeconds(0);
        d.selectFormat("Linear Wave");
        // At -1 the probe is left unset and the dialog asks the drive itself. The lambda refers to
        // the case by reference, which holds because the dialog is gone before the round ends.
        if (c.probe >= 0)
            d.rawAudioProbe = [&c](const QString &) { return c.probe == 1; };
        // Stops after rendering and layout, so an rc::OK here says that the disc was prepared, not
        // that it was written.
        d.prepareOnly = true;
        // Cleared so that an empty list afterwards means that no audio layout was made in this
        // burn.
        d.lastLayout = {};
        d.burn();
        int asked = 0;
        for (const auto &call : script.calls())
            if (call.message.text == question) {
                ++asked;
                EXPECT_EQ(call.message.title, "CD Brennen") << c.label;
            }
        EXPECT_EQ(asked, c.questions) << c.label;
        EXPECT_EQ(d.backEnds().active(), c.burnedWith) << c.label;
        EXPECT_EQ(d.pauseSeconds(), c.pause) << c.label;
        EXPECT_EQ(d.lastResult(), c.result) << c.label << " " << d.logText().toStdString();
        EXPECT_EQ(d.lastLayout.pregaps, c.pregaps) << c.label;
        if (c.result == rc::CANCELLED) {
            EXPECT_EQ(d.phaseText(), "Abbruch durch Benutzer.") << c.label;
            EXPECT_TRUE(d.lastRender().empty()) << c.label;
        }
        dialog.reset();
    }
}

TEST(CdBackEndsTest, TheSwitchesAndTheNeedForZeroPausesChooseThePersonality)
{
    using P = CdPersonality;
    // The library wins whenever it is not switched off. Without it, version 2 is taken if a zero
    // pause may be needed and version 1 if not, each standing in for the other when that one is
    // switched off. The pause list follows what is available: "0 sec" disappears once only version
    // 1 is left, or nothing.
    struct Case {
        bool noLibrary, noV1, noV2, zeroNotNeeded;
        P active;
        QStringList pauses;
    } cases[] = {
        {false, false, false, false, P::Library, {"0 sec", "1 sec", "2 sec", "3 sec", "4 sec", "5 sec", "6 sec", "7 sec", "8 sec"}},
        {true, false, false, false, P::ServiceV2, {"0 sec", "2 sec"}},
        {true, false, false, true, P::ServiceV1, {"0 sec", "2 sec"}},
        {true, true, false, true, P::ServiceV2, {"0 sec", "2 sec"}},
        {true, false, true, false, P::ServiceV1, {"2 sec"}},
        {true, false, true, true, P::ServiceV1, {"2 sec"}},
        {true, true, true, false, P::None, {"2 sec"}},
        {false, true, true, true, P::Library, {"0 sec", "1 sec", "2 sec", "3 sec", "4 sec", "5 sec", "6 sec", "7 sec", "8 sec"}},
    };
    for (const Case &c : cases) {
        CdBackEnds b;
        // Filled by position: library, version 1, version 2.
        b.switches = {c.noLibrary, c.noV1, c.noV2};
        QStringList log;
        b.choose(true, c.zeroNotNeeded, log);
        const std::string label = CdBackEnds::name(c.active).toStdString() + (c.zeroNotNeeded ? " +" : " 0");
        EXPECT_EQ(b.active(), c.active) << label;
        EXPECT_EQ(b.pauseItems(), c.pauses) << label;
        // The log mentions Nero exactly when the library is switched off, and the missing version
        // 2 only if the library did not already settle the choice.
        EXPECT_EQ(log.join("").contains("Nero"), c.noLibrary) << label;
        EXPECT_EQ(log.join("").contains("IMAPIv2 wurde nicht gefunden."), c.noLibrary && c.noV2) << label;
    }
    // Version 2 serves gapless audio, version 1 the rest: switching follows the need
    CdBackEnds b;
    b.switches.disableLibrary = true;
    QStringList log;
    b.choose(true, false, log);
    ASSERT_EQ(b.active(), P::ServiceV2);
    // The result tells whether the active back end already suited the need. The first call finds
    // version 2 active, changes to version 1 and returns false; the same call again has nothing to
    // change and returns true; asking for zero pauses changes back and returns false.
    EXPECT_FALSE(b.switchBackEnd(true, log));
    EXPECT_EQ(b.active(), P::ServiceV1);
    EXPECT_TRUE(b.switchBackEnd(true, log));
    EXPECT_FALSE(b.switchBackEnd(false, log));
    EXPECT_EQ(b.active(), P::ServiceV2);
}

TEST(CdBackEndsTest, SpeedListsOfVersion1)
{
    // The list starts at the larger of the two arguments, in either order, and goes down in steps
    // of 4 while the value stays above zero: 16 and 24 start at 24, 9 and 4 give 9, 5, 1.
    EXPECT_EQ(v1SpeedList(16, 24), (std::vector<int>{24, 20, 16, 12, 8, 4}));
    EXPECT_EQ(v1SpeedList(10, 10), (std::vector<int>{10, 6, 2}));
    EXPECT_EQ(v1SpeedList(9, 4), (std::vector<int>{9, 5, 1}));
}

TEST_F(CdDialogFixture, ASpeedListEqualToTheShownOneKeepsTheChoiceAndTheSettingsRoundTrip)
{
    {
        MTCDRDialog &d = open();
        // Never placed before: the window manager places it (a position of its own would put
        // the title bar above the screen).
        EXPECT_FALSE(d.testAttribute(Qt::WA_Moved));
        d.setGeometry(QRect(QPoint(40, 50), d.size()));
        d.applySpeedList({24, 16, 8});
        auto *speed = d.findChild<QComboBox *>("speedComboBox");
        ASSERT_TRUE(speed);
        // Index 2 is 16 because the list's speeds begin at index 1, after an entry of the dialog's
        // own.
        speed->setCurrentIndex(2);
        d.applySpeedList({24, 16, 8});
        EXPECT_EQ(d.currentSpeed(), 16);
        // The list is different this time, so it is rebuilt, and 16 has to be found again by its
        // value at another position.
        d.applySpeedList({16, 8});
        EXPECT_EQ(d.currentSpeed(), 16);
        d.findChild<QLineEdit *>("artistEdit")->setText("Sender");
        d.setDestination(MTCDRDialog::DataCD);
        dialog.reset();
    }
    EXPECT_EQ(host.values.getString("/CDR/Artist"), "Sender");
    // The default of -1 tells a missing key from a stored value, which matters above all for the
    // pause, whose stored value is 0.
    EXPECT_EQ(host.values.getInt("/CDR/DestType", -1), 1);
    EXPECT_EQ(host.values.getInt("/CDR/Pause", -1), 0);
    MTCDRDialog &d = open();
    EXPECT_EQ(d.destination(), MTCDRDialog::DataCD);
    EXPECT_EQ(d.findChild<QLineEdit *>("artistEdit")->text(), "Sender");
    EXPECT_EQ(d.geometry().topLeft(), QPoint(40, 50));
}

} // namespace

// Reads frames of channel 0 of a file; empty when it cannot be opened.
static std::vector<float> channelSamples(AudioFactory &fab, const QString &path)
{
    AudioFileHandle in(fab.open(path), false, &fab);
    if (!in)
        return {};
    // Both channels are read because the rendered CD files are stereo; the right one is dropped.
    std::vector<float> left(size_t(in->Length())), right(size_t(in->Length()));
    float *ptrs[2] = {left.data(), right.data()};
    // A short read also gives an empty result, so the caller's length check catches it and no
    // half-filled buffer is compared.
    if (in->read(0, int32_t(in->Length()), ptrs, 0) != int(in->Length()))
        return {};
    return left;
}

// Keeps a copy of the temporary folder when the burn's retry question comes: the burn
// removes the folder once it gives up.
class KeepingDialogs : public ScriptedUserDialogs {
public:
    MessageAnswer message(const MessageRequest &request) override
    {
        // Recognised by the start of its text, so other questions pass through without copying.
        // The copy is made inside the call, while the burn waits for its answer and the folder
        // still exists.
        if (request.text.startsWith("Das Brennen der CD ist fehlgeschlagen.")) {
            // Emptied first, since QFile::copy does not overwrite an existing file and an earlier
            // copy would otherwise stay.
            QDir(keep).removeRecursively();
            QDir().mkpath(keep);
            for (const QString &f : QDir(from).entryList(QDir::Files))
                QFile::copy(from + "/" + f, keep + "/" + f);
        }
        return ScriptedUserDialogs::message(request);
    }
    QString from;
    QString keep;
};

TEST_F(CdDialogFixture, AGaplessAudioCdRendersOnceAndSplitsIntoOneFilePerTrack)
{
    // At the CD's own rate nothing is converted: the files joined are the source's samples.
    Globals::AudioConfig().setSampleRate(44100);
    constexpr int kTrack1 = 588 * 300; // exactly 4 s, whole CD frames
    // One frame more than a whole number of CD frames, which forces a 301st sector and a warning
    // for this track.
    constexpr int kTrack2 = kTrack1 + 1;
    // The 5000 extra frames are the gap after the second track: 176400 + 176401 + 5000 = 357801.
    constexpr int kStart3 = kTrack1 + kTrack2 + 5000;
    constexpr int kTrack3 = 180000;
    // Each sample's value follows from its position in the file, so a track cut even one frame off
    // shows up as wrong values throughout.
    const QString src = ramp("ramp.wav", kStart3 + kTrack3);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, src, 0, kStart3 + kTrack3), 0);
    ASSERT_EQ(arrangement->Track(0)->_addClip(clip, 0), 0);
    // The third track starts after a gap in the arrangement that the disc does not keep.
    addTracks({{0, kTrack1, "Eins"}, {kTrack1, kTrack2, "Zwei"}, {kStart3, kTrack3, "Drei"}});
    KeepingDialogs keeping;
    keeping.from = host.merge.project + "/__cdrtmp__";
    keeping.keep = dir.file("kept");
    keeping.answerButton(1); // "&Abbrechen" after the image recorder refused the audio
    ScopedUserDialogs keepingScope(&keeping);
    MTCDRDialog &d = open();
    d.setRecorders({{"stdio:" + dir.file("a.iso"), "Bild"}});
    d.setDestination(MTCDRDialog::AudioCD);
    d.setPauseSeconds(0);
    d.burn();
    EXPECT_TRUE(d.logText().contains("audio track prohibited")) << d.logText().toStdString();
    EXPECT_DOUBLE_EQ(d.rateRatio(), 1.0);
    ASSERT_EQ(d.lastRender().size(), 3u);
    // Start in the arrangement and length of each track. The start gives the expected sample
    // values, so the third file must begin with the source's frame 357801 and not with the frame
    // that follows the second track.
    const std::vector<std::pair<int, int>> ranges = {{0, kTrack1}, {kTrack1, kTrack2}, {kStart3, kTrack3}};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const QString name = QString("track %1.wav").arg(i + 1);
        EXPECT_TRUE(d.lastRender()[i].filename.endsWith("/__cdrtmp__/" + name))
            << d.lastRender()[i].filename.toStdString();
        EXPECT_EQ(d.lastRender()[i].frames, ranges[i].second) << i;
        const std::vector<float> got = channelSamples(fab, keeping.keep + "/" + name);
        ASSERT_EQ(int(got.size()), ranges[i].second) << i;
        // Mismatches are counted and reported once per track instead of once per frame. The
        // expected value wraps at 16 bits like the ramp: frame 357801 is compared with
        // rampValue(30121), as 357801 - 5 * 65536 = 30121.
        int wrong = 0;
        for (int f = 0; f < ranges[i].second; ++f)
            if (got[size_t(f)] != cliptest::rampValue(int16_t(ranges[i].first + f)))
                ++wrong;
        EXPECT_EQ(wrong, 0) << "track " << i + 1;
    }
    // The frame warning names exactly the tracks that end between two CD frames
    const QString log = d.logText();
    EXPECT_FALSE(log.contains("Track 1 (")) << log.toStdString();
    EXPECT_TRUE(log.contains(QString("Track 2 ( %1, %2) ist nicht auf CDR Frames ausgerichtet").arg(kTrack1).arg(kTrack2)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QString("Track 3 ( %1, %2) ist nicht auf CDR Frames ausgerichtet").arg(kStart3).arg(kTrack3)))
        << log.toStdString();
    ASSERT_EQ(d.lastLayout.sectors.size(), 3u);
    // A sector holds 588 stereo frames and a started one counts in full: 176400 / 588 is exactly
    // 300, one frame more makes 301, and 180000 frames make 307.
    EXPECT_EQ(d.lastLayout.sectors, (std::vector<int>{300, 301, (kTrack3 + 587) / 588}));
    EXPECT_EQ(d.lastLayout.pregaps, (std::vector<int>{150, 0, 0}));
    EXPECT_FALSE(QFileInfo::exists(keeping.from));
}

TEST_F(CdDialogFixture, AGaplessRenderAt48kHzGivesEachTrackItsConvertedLengthAndTheLastTheRest)
{
    addSource(20);
    // The tracks follow each other without gaps and end at 16.25 s, inside the 20 s source.
    addTracks({{0, 4 * kRate, "Eins"}, {4 * kRate, int(7.25 * kRate), "Zwei"}, {int(11.25 * kRate), 5 * kRate, "Drei"}});
    MTCDRDialog &d = open();
    d.setRecorders({{"stdio:" + dir.file("never.iso"), "Bild"}});
    d.setDestination(MTCDRDialog::AudioCD);
    d.setPauseSeconds(0);
    d.prepareOnly = true;
    d.burn();
    ASSERT_EQ(d.lastResult(), 0) << d.logText().toStdString();
    EXPECT_NEAR(d.rateRatio(), 0.91875, 1e-12);
    ASSERT_EQ(d.lastRender().size(), 3u);
    std::vector<int64_t> frames;
    for (const auto &t : d.lastRender())
        frames.push_back(t.frames);
    // prepare only: nothing written, and the temporary folder goes as after a burn
    EXPECT_FALSE(QFileInfo::exists(dir.file("never.iso")));
    EXPECT_FALSE(QFileInfo::exists(host.merge.project + "/__cdrtmp__"));
    // The layout reads the files as 44.1 kHz stereo of 16 bits: 588 frames per sector
    ASSERT_EQ(d.lastLayout.sectors.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(d.lastLayout.sectors[i], (frames[i] + 587) / 588) << i;
    // 192000 frames at 48 kHz become 176400, and the 348000 of the second track become 319725.
    // Both are exact, because their cuts are calculated; only the last track takes what the
    // converter has left.
    EXPECT_EQ(frames[0], int64_t(4 * kRate * 0.91875));
    EXPECT_EQ(frames[1], int64_t(7.25 * kRate * 0.91875));
    // The converter's rounding may leave the very end a frame or two off the ideal
    EXPECT_NEAR(double(frames[2]), 5 * kRate * 0.91875, 2.0);
    // The warning follows from the converted lengths: 176400 / 588 = 300 and the ideal 220500 /
    // 588 = 375 are whole CD frames, while 319725 / 588 = 543.75 is not.
    const QString log = d.logText();
    EXPECT_FALSE(log.contains("Track 1 (")) << log.toStdString();
    EXPECT_TRUE(log.contains("Track 2 (")) << log.toStdString();
    EXPECT_FALSE(log.contains("Track 3 (")) << log.toStdString();
}

TEST_F(CdDialogFixture, AbortingAGaplessRenderAfterTheSecondOfFiveTracksAssignsNoFiles)
{
    addSource(20);
    std::vector<std::tuple<int, int, QString>> five;
    for (int i = 0; i < 5; ++i)
        five.emplace_back(i * 4 * kRate, 4 * kRate, QString::number(i + 1));
    addTracks(five);
    MTCDRDialog &d = open();
    d.setRecorders({{"stdio:" + dir.file("c.iso"), "Bild"}});
    d.setDestination(MTCDRDialog::AudioCD);
    d.setPauseSeconds(0);
    QTimer watch;
    // Looks at the phase text every millisecond while burn() handles events. The text for track 3
    // appears once the second track is done, so the abort comes with two of the five tracks mixed.
    QObject::connect(&watch, &QTimer::timeout, &d, [&d] {
        if (d.phaseText() == "Mische Spur 3")
            d.abort();
    });
    watch.start(1);
    d.burn();
    watch.stop();
    EXPECT_EQ(d.lastResult(), rc::RENDER_CANCELLED);
    EXPECT_EQ(d.phaseText(), "Mischen durch Benutzer abgebrochen.");
    // The tracks share one render, so aborting it leaves no track with a file, not even the two
    // already mixed.
    EXPECT_TRUE(d.lastRender().empty());
    EXPECT_FALSE(d.busy());
    EXPECT_FALSE(QFileInfo::exists(dir.file("c.iso")));
}

TEST(CdBackEndsTest, EachPersonalityNamesTheStagesOfAWriteAndItsFailureInItsOwnWords)
{
    using P = CdPersonality;
    using S = CdBurnStage;
    // The track number counts from zero and is shown from one: 1 reads "Schreibe Spur 2". Version
    // 2 ignores it, as does a data disc under version 1. The library uses the closing text for the
    // lead-out as well, and version 1 has no text for the finished stage.
    const struct {
        P personality;
        bool data;
        S stage;
        int track;
        const char *text;
    } cases[] = {
        {P::ServiceV2, false, S::Preparing, 0, "Medium und Brenner vorbereiten"},
        {P::ServiceV2, false, S::Writing, 3, "Schreibe Audiodaten"},
        {P::ServiceV2, true, S::Writing, 0, "Schreibe Daten-CD"},
        {P::ServiceV2, false, S::LeadOut, 0, "Finalisiere Medium"},
        {P::ServiceV2, true, S::Finished, 0, "Schreiben abgeschlossen"},
        {P::ServiceV1, false, S::Preparing, 0, "Brennvorgang wird vorbereitet"},
        {P::ServiceV1, false, S::Writing, 1, "Schreibe Spur 2"},
        {P::ServiceV1, true, S::Writing, 1, "Schreibe Daten"},
        {P::ServiceV1, false, S::LeadOut, 2, "Schreibe Lead-out"},
        {P::ServiceV1, false, S::Closing, 0, "Brennvorgang wird abgeschlossen"},
        {P::ServiceV1, false, S::Finished, 0, ""},
        {P::Library, false, S::Writing, 0, "Schreibe Spur 1"},
        {P::Library, false, S::LeadOut, 0, "Brennvorgang wird abgeschlossen"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CdBackEnds::phaseText(c.personality, c.data, c.stage, c.track), QString::fromUtf8(c.text))
            << CdBackEnds::name(c.personality).toStdString() << " " << int(c.stage);
    // Codes in hexadecimal, a negative one with its sign and magnitude
    EXPECT_EQ(CdBackEnds::failureText(P::ServiceV2, -984), "Fehler beim Erstellen der CD (Fehler -3d8).");
    EXPECT_EQ(CdBackEnds::failureText(P::ServiceV1, 0x218), "Fehler beim Brennen der CD (Fehler 218).");
    // The library's failure text leaves the code out, so the same -984 that version 2 prints is
    // not shown here.
    EXPECT_EQ(CdBackEnds::failureText(P::Library, -984), "Unbekannter Fehler.");
    EXPECT_EQ(CdBackEnds::startText(P::ServiceV2), "Initialisierung der IMAPIv2 Schnittstelle erfolgreich.");
    EXPECT_EQ(CdBackEnds::startText(P::ServiceV1), "Initialisierung der IMAPIv1 Schnittstelle erfolgreich.");
    EXPECT_TRUE(CdBackEnds::startText(P::Library).isEmpty());
}
