// Two tool windows of the running editor on the JACK dummy server, as a user works them: the
// CD dialog's "Abspielen" plays the chosen CD track once through the editor's player (what
// the program's output ports carry is recorded with jack_rec and compared with the clip) and
// stops at the track's end; the recording window's "Marker setzen" (the button, Ctrl+M)
// sets markers while it records, which show in its list and its log and end up as cue
// points in the recorded file, read back through the format plug-in.

#include "RealEngineFixture.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "box/MTBoxControl.h"
#include "cd/MTCDRDialog.h"
#include "doc/actions/CDRAction.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/device/EngineState.h"
#include "engine/interface/EngineInterfaces.h"
#include "file/AudioFile.h"
#include "gui/QPixmapButton.h"
#include "recording/RecordDialog.h"
#include "support/OwnProcess.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>

namespace {

RM_OWN_PROCESS("WindowsOnJack",
               "starts a JACK server, which PortAudio finds only when it starts, and makes it the default server of the process");

class WindowsOnJack : public rmtest::RealEngineFixture {
protected:
    void SetUp() override
    {
        rmtest::RealEngineFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program's own controllers: the box plays, the tool windows are the real ones.
        setControllerSetFactory({});
    }

    // The main window's action whose text (without its "&") is text; null when there is none.
    QAction *action(const QString &text) const
    {
        for (QAction *a : mt->findChildren<QAction *>())
            if (a->text().remove(QLatin1Char('&')) == text)
                return a;
        return nullptr;
    }

    // The editor with a new project in the home.
    void startEditor()
    {
        make();
        mt->resize(1400, 900);
        mt->show();
        settle();
        ASSERT_EQ(mt->createNew(home.file("Beitrag 1") + "/", ProjectConfig{48000, 4}), 0);
        settle();
    }
};

} // namespace

TEST_F(WindowsOnJack, TheCdDialogPlaysTheChosenTrackOnceAndStopsAtItsEnd)
{
    if (!rmtest::haveTool("jack_rec") || !rmtest::haveTool("jack_lsp"))
        GTEST_SKIP() << "jack_rec or jack_lsp is missing";
    // Given an arrangement holding a sweep of seven seconds on each side (no stretch of it
    // looks like another), and one CD track in its middle,
    const QString wav = home.file("Sweep.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", wav, "synth", "7", "sine", "200-2000",
                                  "sine", "3000-300", "vol", "0.5"})
                  .exitCode,
              0);
    const rmtest::ChannelFrames clipFrames = readChannels(wav);
    ASSERT_EQ(clipFrames.size(), 2u);
    startEditor();
    ref_ptr<ArrangerDoc> arrangement = mt->Doc()->Arranger();
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        ASSERT_EQ(clip->_insertRegion(0, wav, 0, -1), 0);
        ASSERT_EQ(mt->Doc()->ArrangerCmdMgr()->executeCommand(new AddClipCommand(arrangement->Track(0), clip, 0)), 0);
    }
    CDRAction tracks(arrangement->CDMarkers(), mt->Doc()->ArrangerCmdMgr());
    ASSERT_EQ(tracks.addCDTrack(0, 48000, 216000, QStringLiteral("Mitte")), 0);
    ASSERT_EQ(tracks.trackCount(), 1);
    const LocatorPos trackStart = tracks.trackStart(0);
    const LocatorDiff trackLength = tracks.trackLength(0);
    ASSERT_GT(trackStart, 0);
    ASSERT_LT(trackStart + trackLength + 48000, int64_t(clipFrames[0].size()))
        << "the clip must go on after the track";
    settle();

    // and the CD dialog opened from the menu with the arranger's locator inside the track,
    MTBoxControl *box = mt->MTCtrl();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Doc(), arrangement) << "the box plays the arrangement";
    auto *arranger = dynamic_cast<MTArrangerControl *>(box->arranger());
    ASSERT_NE(arranger, nullptr);
    arranger->setLocator(trackStart + 48000);
    // The arranger's menu entries work while it holds the focus, as after a click into it.
    auto *view = mt->findChild<ArrangerEdit *>();
    ASSERT_NE(view, nullptr);
    mt->activateWindow();
    view->setFocus(Qt::MouseFocusReason);
    settle();
    QAction *open = action(QStringLiteral("CD erstellen"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    settle();
    auto *dialog = dynamic_cast<MTCDRDialog *>(mt->cdDialog());
    ASSERT_NE(dialog, nullptr);
    auto *play = dialog->findChild<QPushButton *>(QStringLiteral("playButton"));
    auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("TrackView"));
    ASSERT_TRUE(play && list);
    ASSERT_TRUE(list->currentItem()) << "the track at the locator is the chosen row";
    EXPECT_EQ(list->currentItem()->text(0).toStdString(), "01");
    UIRealtimeEngineInterface *player = mt->Engine()->UIEngine(0);
    ASSERT_NE(player, nullptr);

    // when jack_rec listens to the program's outputs and "Abspielen" is pressed,
    // then the button reads "Stoppen" while the track plays, the editor's player stops by
    // itself at the track's end and the button reads "Abspielen" again; the outputs carried
    // the track's frames of the clip, from its start to its end, and nothing after it. What
    // the program played in a cycle the server had to wait for never reaches the recorder: a
    // recording spoilt while the server reported late cycles is made again, up to three
    // times.
    constexpr int64_t window = 1024;
    for (int attempt = 1;; ++attempt) {
        QProcess recorder;
        const QString taken = home.file(QStringLiteral("CD-Spur %1.wav").arg(attempt));
        startJackRec(recorder, taken, 9);
        if (HasFailure())
            return;
        const int lateBefore = lateCycles();
        play->click();
        EXPECT_EQ(play->text().toStdString(), "Stoppen");
        EXPECT_EQ(box->playState(), 1);
        EXPECT_EQ(player->State(), EngineState::Playing);
        EXPECT_TRUE(waitUntil([&] { return play->text() == QStringLiteral("Abspielen"); }, 20000))
            << "the track never ended; the player is at " << player->PlayLocator(2);
        EXPECT_EQ(box->playState(), 0);
        EXPECT_TRUE(waitUntil([&] { return player->State() == EngineState::Stopped; })) << player->State();
        EXPECT_GE(box->playPosition(), trackStart + trackLength) << "it stopped before the track's end";
        if (recorder.state() != QProcess::NotRunning && !recorder.waitForFinished(20000))
            recorder.kill();
        const int late = lateCycles() - lateBefore;

        const rmtest::ChannelFrames heard = readChannels(taken);
        ASSERT_EQ(heard.size(), 2u);
        int64_t onset = 0;
        while (onset < int64_t(heard[0].size()) && std::fabs(heard[0][std::size_t(onset)]) < 0.01f)
            ++onset;
        ASSERT_LT(onset, int64_t(heard[0].size())) << "the outputs stayed silent";
        int64_t last = int64_t(heard[0].size()) - 1;
        while (last > onset && std::fabs(heard[0][std::size_t(last)]) < 0.01f && std::fabs(heard[1][std::size_t(last)]) < 0.01f)
            --last;
        // The track in windows of 1024 frames, from past the start's declick fade to its end,
        // each found where it lies in the recording; the clip before the track would lie a
        // second later, the clip after it never comes. The windows found are the clip's own
        // samples (16 bits each way: two steps of difference at most).
        bool placed = false;
        int64_t offset = 0; // heard frame minus clip frame, as found last
        int windows = 0, exact = 0;
        for (int64_t from = trackStart + window; from + window <= trackStart + trackLength; from += window, ++windows) {
            const int64_t guess = placed ? from + offset : onset + (from - trackStart);
            const int64_t at = rmtest::clipAlignment(heard, clipFrames, from, window, guess, placed ? 1100 : 600);
            if (at < 0)
                break;
            if (rmtest::largestDifference(heard, at, clipFrames, from, window) <= 2.0f / 32768.0f) {
                ++exact;
                offset = at - from;
                placed = true;
            }
        }
        const int whole = int((trackLength - window) / window);
        // What was heard ends where the track ends: its last frame lies within a declick fade
        // of the track's end, as placed by the windows found.
        const int64_t heardEnd = placed ? trackStart + trackLength + offset : -1;
        const bool endsAtTheTrack = placed && last <= heardEnd + 1 && last >= heardEnd - 600;
        if (windows >= whole && exact >= windows * 9 / 10 && endsAtTheTrack)
            break;
        if ((late > 0 || windows < whole) && attempt < 3) {
            std::fprintf(stderr, "%d of %d windows with %d late cycles of the server: once more\n", exact, whole, late);
            continue;
        }
        ADD_FAILURE() << exact << " of the track's " << whole << " windows are its samples (" << windows
                      << " found; the sound begins at frame " << onset << " and ends at frame " << last
                      << ", the track's end lies at " << heardEnd << "), with " << late
                      << " late cycles of the server; jack_rec said: "
                      << rmtest::readAll(home.file("jack_rec.err")).constData();
        break;
    }

    // A second press plays again, and "Stoppen" stops the track before its end.
    play->click();
    ASSERT_EQ(play->text().toStdString(), "Stoppen");
    EXPECT_TRUE(waitUntil([&] { return player->PlayLocator(2) > trackStart + 48000; }, 10000))
        << player->PlayLocator(2);
    play->click();
    EXPECT_EQ(play->text().toStdString(), "Abspielen");
    EXPECT_EQ(box->playState(), 0);
    EXPECT_TRUE(waitUntil([&] { return player->State() == EngineState::Stopped; })) << player->State();
    EXPECT_LT(player->PlayLocator(2), trackStart + trackLength);
}

TEST_F(WindowsOnJack, MarkersSetWhileRecordingLandInTheListTheLogAndTheFile)
{
    // Given the editor with a new project and its recording window, opened with its key,
    startEditor();
    QAction *open = action(QStringLiteral("Aufnahmedialog öffnen"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    settle();
    RecordDialog *window = mt->recordDialog();
    ASSERT_NE(window, nullptr);
    window->setAnswerer([](const QString &, const QStringList &) { return 0; });

    // recording from the server's inputs,
    ASSERT_TRUE(window->playButton->isEnabled()) << "the window has no input to record";
    window->playButton->click();
    ASSERT_NE(window->recorder(), nullptr);
    ASSERT_EQ(window->recorder()->State(), IRecorder::Recording);
    ref_ptr<WritableClipDoc> clip = window->recorder()->Clip();
    ASSERT_TRUE(clip);
    const auto recordedPast = [&](LocatorDiff frames) {
        return waitUntil([&] { return clip->Length() >= frames && window->setMarkerButton->isEnabled(); }, 20000);
    };

    // when a marker is set with the flag button after half a second and another with Ctrl+M
    // after one second,
    struct Setting {
        const char *how;
        LocatorDiff after;
    };
    const Setting settings[] = {{"the flag button", 24000}, {"Ctrl+M", 48000}};
    std::vector<std::pair<LocatorPos, LocatorPos>> between; // the record head before and after
    for (const Setting &s : settings) {
        SCOPED_TRACE(s.how);
        ASSERT_TRUE(recordedPast(s.after)) << "the recording does not grow: " << clip->Length();
        const LocatorPos before = clip->Length();
        if (QByteArray(s.how) == "Ctrl+M") {
            QShortcut *key = nullptr;
            for (QShortcut *k : window->findChildren<QShortcut *>())
                if (k->key() == QKeySequence(QStringLiteral("Ctrl+M")) && k->isEnabled())
                    key = k;
            ASSERT_NE(key, nullptr) << "no key Ctrl+M in the recording window";
            emit key->activated();
        } else {
            window->setMarkerButton->click();
        }
        between.emplace_back(before, clip->Length());
    }

    // then each is a row of the marker list, numbered from 1, and the log says so each time,
    ASSERT_TRUE(waitUntil([&] { return window->markerListView->topLevelItemCount() == 2; }))
        << window->markerListView->topLevelItemCount() << " rows";
    ASSERT_EQ(clip->TextMarkers()->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem *row = window->markerListView->topLevelItem(i);
        EXPECT_EQ(row->text(0).trimmed().toStdString(), std::to_string(i + 1));
        EXPECT_EQ(row->text(2).toStdString(), std::to_string(i + 1));
        const LocatorPos at = clip->TextMarkers()->Marker(i)->Locator();
        EXPECT_GE(at, between[std::size_t(i)].first) << "marker " << i + 1;
        EXPECT_LE(at, between[std::size_t(i)].second) << "marker " << i + 1;
    }
    int logged = 0;
    for (const auto &entry : window->log().entries())
        logged += entry.text == QStringLiteral("Marker gesetzt.") && !entry.error;
    EXPECT_EQ(logged, 2);
    // and a row renamed in the list renames its marker.
    window->markerListView->topLevelItem(0)->setText(2, QStringLiteral("Anmoderation"));
    EXPECT_EQ(clip->TextMarkers()->Marker(0)->Text().toStdString(), "Anmoderation");

    // When the recording stops, its file holds both markers as cue points at their places
    // with their names.
    ASSERT_TRUE(recordedPast(72000));
    const std::vector<LocatorPos> places = {clip->TextMarkers()->Marker(0)->Locator(),
                                            clip->TextMarkers()->Marker(1)->Locator()};
    window->stopButton->click();
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &entry : window->log().entries())
            if (entry.text == QStringLiteral("Datei abgeschlossen."))
                return true;
        return false;
    })) << "the file was never closed";
    ASSERT_EQ(clip->RegionCount(), 1);
    const QString file = clip->Region(0)->Filename();
    ASSERT_EQ(clip->Region(0)->Locator(), 0);
    AudioFactory reader;
    ASSERT_EQ(reader.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
    AudioFileHandle f(reader.open(file), false, &reader);
    ASSERT_TRUE(f) << file.toStdString();
    EXPECT_GE(f->Length(), places[1]);
    char buf[256];
    ASSERT_EQ(f->getParam("MarkerCount", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "2");
    const char *names[] = {"Anmoderation", "2"};
    for (int i = 0; i < 2; ++i) {
        const std::string key = "Marker[" + std::to_string(i) + "]";
        ASSERT_EQ(f->getParam(key.c_str(), buf, sizeof buf), 0) << key;
        EXPECT_EQ(QByteArray(buf).toLongLong(), places[std::size_t(i)]) << key;
        ASSERT_EQ(f->getParam((key + ".name").c_str(), buf, sizeof buf), 0) << key;
        EXPECT_STREQ(buf, names[i]) << key;
    }
    // The marker edits stay out of the project's history.
    EXPECT_FALSE(mt->Doc()->ArrangerCmdMgr()->canUndo());
    EXPECT_FALSE(mt->Doc()->ClipBoardCmdMgr()->canUndo());
}
