#pragma once
// The whole editor for a table of its entries: the main controller with the program's own
// controllers over a player that only keeps its state, WAV files made by sox, a stand-in
// DIGAS database, and scripted dialogs. What an entry did is read from a picture of the
// program taken before and after it: the undo histories, the questions and windows, the
// files below the home folder, the settings, and what the editors, tool bars and transport
// show.

#include "ControllerFixture.h"
#include "DatabasePeer.h"

#include "app/shell/window/ToolWindows.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "box/ClipBoardControl.h"
#include "box/ClipBoardView.h"
#include "box/ClipList.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "control/ClipRing.h"
#include "control/RecordingTransport.h"
#include "cutter/MTClipEditControl.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/view/TimeViewBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QSlider>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QToolBar>

namespace menutest {

constexpr int kRate = 48000;

// What an entry may do. A row names the kinds of which at least one must be seen.
enum Effect : unsigned {
    Journal = 1,  // a step of an undo history, done or taken back
    Window = 2,   // a question, a chooser, a form, a window of its own shown or closed
    File = 4,     // a file below the home folder written or removed
    Setting = 8,  // a value of the settings
    View = 16,    // what the editors, the pool, the tool bars or the transport show
    Project = 32, // another project in the window
    Disabled = 64, // cannot be chosen
    // The empty project only: nothing to act on, which the Parts answer with a code; the
    // entry must then change nothing.
    Idle = 128,
};

inline QString effectNames(unsigned e)
{
    static const char *const names[] = {"Journal", "Window", "File", "Setting", "View", "Project", "Disabled", "Idle"};
    QStringList out;
    for (int i = 0; i < 8; ++i)
        if (e & (1u << i))
            out << QString::fromLatin1(names[i]);
    return out.isEmpty() ? QStringLiteral("nothing") : out.join('|');
}

// A player that plays nothing: started it plays until stopped.
class StatePlayer : public RecordingEngine {
public:
    int start() override
    {
        state = 1;
        return 0;
    }
    int stop() override
    {
        state = 2;
        return 0;
    }
};

class PlayingEngine : public rmtest::FakeEngine {
public:
    using rmtest::FakeEngine::FakeEngine;
    UIRealtimeEngineInterface *UIEngine(int index) override { return index == 0 ? &main : index == 1 ? &preview : nullptr; }
    StatePlayer main, preview;
};

struct Snapshot {
    std::vector<int> history;
    int dialogCalls = 0;
    QStringList windows;
    QStringList files;
    QByteArray settings;
    QStringList view;
    const void *doc = nullptr;
    QString projectDir;
};

class MenuEntryFixture : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        database = std::make_unique<rmtest::DatabasePeer>(home);
        setControllerSetFactory({});
        setProjectEngineFactory([this](MT *) {
            auto e = std::make_unique<PlayingEngine>(&trace);
            playing = e.get();
            return e;
        });
        ASSERT_TRUE(database->start(600));
        settings([this](MTSettings &s) {
            rmtest::DatabasePeer::configure(s);
            s.ExportDir = home.file("Export");
            s.askForTakeName = false;
            s.lastMergeTakeAnswer = 2;
            s.restoreLayoutFromProject = false;
            // The database manager program exists, so that its entry can raise the database.
            s.dbmPath = rmtest::binDir() + "/rmpeer-digas";
        });
        speech = sox("Sprache.wav", {"synth", "4", "sine", "300", "vol", "0.3"});
        music = sox("Musik.wav", {"synth", "10", "sine", "440", "vol", "0.3"});
        watchdog.setInterval(300);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            // An event loop of its own runs only in a modal dialog or menu outside the dialog
            // seam: noted, and ended so the test goes on.
            QWidget *w = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::activeModalWidget();
            // (A conversation with the database waits in a loop of its own: no window.)
            if (QThread::currentThread()->loopLevel() == 0 || !w)
                return;
            strayModals << QString::fromLatin1(w->metaObject()->className()) + " " + w->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else if (w)
                w->close();
        });
        watchdog.start();
    }
    void TearDown() override
    {
        watchdog.stop();
        mt.reset();
        database.reset();
        ControllerFixture::TearDown();
    }

    QString sox(const QString &name, const QStringList &chain)
    {
        const QString p = home.file(name);
        const auto r = rmtest::run("sox", QStringList{"-n", "-r", "48000", "-b", "16", "-c", "1", p} + chain);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return p;
    }

    // The window as the user first sees it: the empty project of the first start.
    void startEditor()
    {
        make();
        mt->resize(1400, 900);
        mt->show();
        QApplication::setActiveWindow(mt.get());
        settle();
    }

    // A saved project of sixteen tracks: speech on the first at 0, music on the second
    // from 1 s, both also in the pool; a text marker at 2 s.
    void makeProject()
    {
        projectDir = home.file("Beitrag 1") + "/";
        ASSERT_EQ(mt->createNew(projectDir, ProjectConfig{kRate, 16}), 0);
        const std::pair<QString, int> placed[] = {{speech, 0}, {music, kRate}};
        for (int t = 0; t < 2; ++t) {
            ref_ptr<ClipDoc> clip;
            ASSERT_EQ(pool()->addClipFromFile(placed[t].first, QFileInfo(placed[t].first).baseName(), false, &clip,
                                              false),
                      0);
            ASSERT_EQ(arranger()->insertClip(clip, t, placed[t].second), 0);
        }
        ASSERT_EQ(mt->Doc()->Arranger()->TrackCount(), 16);
        ASSERT_EQ(mt->fileSave(), 0);
        settle();
    }

    MTBoxControl *box() const { return mt->MTCtrl(); }
    MTArrangerControl *arranger() const { return box()->arrangerControl(); }
    MTClipEditControl *cutter(int i) const { return dynamic_cast<MTClipEditControl *>(box()->cutter(i)); }
    MTClipBoardControl *pool() const { return dynamic_cast<MTClipBoardControl *>(mt->ClipBoardControl()); }
    ref_ptr<ClipDoc> arrangementClip(int track) const
    {
        const ref_ptr<TrackDoc> t = mt->Doc()->Arranger()->Track(track);
        return t && t->ClipCount() > 0 ? t->Clip(0) : nullptr;
    }

    // ---- the picture ----
    Snapshot snapshot()
    {
        Snapshot s;
        for (CommandManager *m : {mt->Doc()->ArrangerCmdMgr(), mt->Doc()->ClipBoardCmdMgr(), mt->Doc()->ThirdCmdMgr()}) {
            s.history.push_back(m ? m->undoCount() : -1);
            s.history.push_back(m ? m->redoCount() : -1);
        }
        s.dialogCalls = int(dialogs.calls().size());
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu *>(w))
                s.windows << QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
        s.windows.sort();
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            // Display data comes as views draw, journals with every step: neither is a file
            // an entry makes.
            if (p.endsWith(".rdd") || p.endsWith(".log") || p.contains("/run/") || p == home.file("peer.log"))
                continue;
            const QFileInfo f(p);
            s.files << QStringLiteral("%1 %2 %3").arg(p).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
        }
        s.files.sort();
        const QString copy = scratch.file("settings.pjxset");
        QFile::remove(copy);
        mt->Settings()->save(copy);
        s.settings = rmtest::readAll(copy);
        s.view = viewState();
        s.doc = mt->Doc().get();
        s.projectDir = mt->Doc()->ProjectDir();
        return s;
    }

    QStringList viewState()
    {
        QStringList v;
        QWidget *form = mt->centralWidget();
        for (TimeViewBase *t : form->findChildren<TimeViewBase *>())
            v << QStringLiteral("time %1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                     .arg(t->objectName())
                     .arg(t->viewStart())
                     .arg(t->viewLength())
                     .arg(t->locator())
                     .arg(t->editLocator())
                     .arg(t->selStart())
                     .arg(t->selLength())
                     .arg(t->yViewStart())
                     .arg(t->yViewLength())
                     .arg(int(t->isVisible()));
        for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
            if (b->objectName().isEmpty() || b->objectName().contains("margin"))
                continue;
            const auto *p = qobject_cast<Q2PixmapButton *>(b);
            v << QStringLiteral("button %1 %2 %3 %4")
                     .arg(b->objectName())
                     .arg(int(b->isChecked()))
                     .arg(p ? p->pixmapState() : -1)
                     .arg(int(b->isVisible()));
        }
        for (QLineEdit *e : form->findChildren<QLineEdit *>())
            v << "edit " + e->objectName() + " " + e->text();
        for (QSlider *s : form->findChildren<QSlider *>())
            v << QStringLiteral("slider %1 %2").arg(s->objectName()).arg(s->value());
        for (QSplitter *s : form->findChildren<QSplitter *>()) {
            QStringList sizes;
            for (int n : s->sizes())
                sizes << QString::number(n);
            v << "splitter " + s->objectName() + " " + sizes.join(',') + QStringLiteral(" %1").arg(int(s->isVisible()));
        }
        for (QWidget *w : form->findChildren<QWidget *>())
            if (w->objectName().endsWith("Frame") && !w->objectName().isEmpty())
                v << QStringLiteral("frame %1 %2").arg(w->objectName()).arg(int(w->isVisible()));
        for (TimeViewBase *t : form->findChildren<TimeViewBase *>())
            if (t->property("editVolMarker").isValid())
                v << QStringLiteral("curves %1 %2 %3")
                         .arg(t->objectName())
                         .arg(int(t->property("editVolMarker").toBool()))
                         .arg(int(t->property("editPanMarker").toBool()));
        if (auto *list = form->findChild<ClipBoardView *>(QStringLiteral("clipBoard")); list && list->board()) {
            ClipDocList selected;
            list->board()->selectedClips(selected);
            v << QStringLiteral("pool selected %1").arg(selected.count());
        }
        QStringList ring;
        for (int i = 0; i < box()->Ring().count(); ++i)
            ring << (box()->Ring().clip(i) ? box()->Ring().clip(i)->Title() : QString("-"));
        v << "ring " + ring.join(',');
        for (QAction *a : mt->findChildren<QAction *>())
            if (a->isCheckable())
                v << QStringLiteral("toggle %1 %2").arg(a->objectName().isEmpty() ? a->text() : a->objectName()).arg(int(a->isChecked()));
        for (QToolBar *b : mt->findChildren<QToolBar *>())
            v << QStringLiteral("toolbar %1 %2").arg(b->windowTitle()).arg(int(b->isVisible()));
        v << QStringLiteral("icons %1").arg(mt->iconSize().width());
        v << QStringLiteral("window %1 %2").arg(int(mt->isVisible())).arg(int(mt->isMaximized()));
        v << QStringLiteral("box %1 %2 %3 %4 ring %5 focus %6")
                 .arg(box()->focusedPane())
                 .arg(box()->playState())
                 .arg(box()->speedMode())
                 .arg(box()->LoopMode())
                 .arg(box()->Ring().count())
                 .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        if (playing)
            v << QStringLiteral("players %1 %2 %3").arg(playing->main.state).arg(playing->preview.state).arg(playing->main.speedIndex);
        if (ArrangerEdit *view = arranger()->tracks()) {
            v << QStringLiteral("tracks %1 %2").arg(view->trackViewStart()).arg(view->trackViewLength());
            QStringList selected;
            for (int i = 0; i < view->selectedClips().count(); ++i)
                selected << view->selectedClips().at(i)->Title();
            v << "selected " + selected.join(',') + " duck " + (view->duckClip() ? view->duckClip()->Title() : QString())
                     + QStringLiteral(" otone %1 loop %2").arg(view->otoneTrack()).arg(arranger()->loopMode());
        }
        for (int i = 0; i < 2; ++i)
            if (MTClipEditControl *c = cutter(i))
                v << QStringLiteral("cutter %1 %2 %3 %4 %5")
                         .arg(i)
                         .arg(c->Clip() ? c->Clip()->Title() : QString("-"))
                         .arg(c->Locator())
                         .arg(c->SelectionStart())
                         .arg(c->SelectionLength());
        if (auto *list = form->findChild<ClipBoardView *>(QStringLiteral("clipBoard")); list && list->board())
            for (int i = 0; i < list->board()->rowCount(); ++i)
                if (const ClipListItem *row = list->board()->row(i); row->isShown())
                    v << "poolrow " + row->titleText();
        return v;
    }

    // Takes back what the entry left that would stand in the next one's way.
    void restore(const Snapshot &before);

    std::unique_ptr<rmtest::DatabasePeer> database;
    PlayingEngine *playing = nullptr;
    rmtest::TempDir scratch;
    QTimer watchdog;
    QStringList strayModals;
    QString speech, music, projectDir;
};

} // namespace menutest
