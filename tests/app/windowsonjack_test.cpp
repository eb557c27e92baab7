// Tool windows of the running editor on the JACK dummy server, as a user works them: the
// recording window's "Marker setzen" (the button, Ctrl+M) sets markers while it records,
// which show in its list and its log and end up as cue points in the recorded file, read
// back through the format plug-in.

#include "RealEngineFixture.h"

#include "doc/clip/WritableClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFile.h"
#include "gui/QPixmapButton.h"
#include "recording/RecordDialog.h"
#include "support/OwnProcess.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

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
