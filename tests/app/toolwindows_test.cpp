// The main controller's single windows (marker dialog, recording window, undo history),
// the undo and redo drop-downs, the next-window command and the audio import, against
// stand-in windows and the controller holders.

#include "ControllerFixture.h"

#include "app/shell/window/DesktopFit.h"
#include "app/shell/window/ToolWindows.h"
#include "gui/widgets/WheelLineEdit.h"
#include "app/shell/window/UndoRedoPopupMenu.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipRegion.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ClipBoardDoc.h"
#include "file/SampleBuffer.h"
#include "gui/CopyProgress.h"

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTreeWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace rmtest;

// Stand-ins with the windows' object names and signals that note what they are asked.
struct Notes {
    int markerDialogsMade = 0;
    int undoListsMade = 0;
    int recordDialogsMade = 0;
    QStringList calls;
    // RecordStandIn::hasRecording() answers with this flag, so a test can pretend a take is
    // waiting without recording anything.
    bool hasRecording = false;
};

// Derives from the real dialog and notes a call before passing it on. The widgets therefore behave
// as in the program while the test also sees what was asked of them.
class MarkerStandIn : public MTMarkerDialog {
public:
    MarkerStandIn(Notes *notes, QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
        : MTMarkerDialog(parent, name, modal, flags), _notes(notes)
    {
    }
    void setMarker(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index) override
    {
        // The null check on owner picks the word: an empty owner is written as "arrangement", so
        // opening index 0 without one gives "setMarker arrangement 0", and with a track "setMarker
        // owner 0".
        _notes->calls << QStringLiteral("setMarker %1 %2").arg(owner ? "owner" : "arrangement").arg(index);
        MTMarkerDialog::setMarker(owner, list, index);
    }

private:
    // Borrowed from the fixture and never deleted here; the notes have to outlive the window.
    Notes *_notes;
};

// Works like MarkerStandIn. It notes binding and refilling separately, which lets a test tell a
// window that was merely refilled from one that was bound to a command manager again.
class UndoListStandIn : public UndoRedoList {
public:
    UndoListStandIn(Notes *notes, QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
        : UndoRedoList(parent, name, modal, flags), _notes(notes)
    {
    }
    void setCommandManager(CommandManager *manager) override
    {
        _notes->calls << QStringLiteral("setCommandManager");
        UndoRedoList::setCommandManager(manager);
    }
    void update(bool flag) override
    {
        // The bool is formatted as a number, so update(true) is noted as "update 1".
        _notes->calls << QStringLiteral("update %1").arg(flag);
        UndoRedoList::update(flag);
    }

private:
    Notes *_notes;
};

// Notes whether settings came along and when the window was shown, and forwards both calls.
// hasRecording() is the exception: it doesn't ask the base class but answers from the notes.
class RecordStandIn : public RecordDialog {
public:
    RecordStandIn(Notes *notes, const QString &caption, QWidget *parent, const char *name, Qt::WindowFlags flags)
        : RecordDialog(caption, parent, name, flags), _notes(notes)
    {
    }
    void setRecorderSettings(IRecordingHost *controller, RecorderSettings *settings) override
    {
        _notes->calls << QStringLiteral("setRecorderSettings %1").arg(settings ? "set" : "none");
        RecordDialog::setRecorderSettings(controller, settings);
    }
    void showAndActivate() override
    {
        _notes->calls << QStringLiteral("showAndActivate");
        RecordDialog::showAndActivate();
    }
    bool hasRecording() const override { return _notes->hasRecording; }

private:
    Notes *_notes;
};

class ToolWindows : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        ToolWindowFactory f;
        f.markerDialog = [this](QWidget *p, const char *n, bool m, Qt::WindowFlags fl) {
            ++notes.markerDialogsMade;
            return new MarkerStandIn(&notes, p, n, m, fl);
        };
        f.undoRedoList = [this](QWidget *p, const char *n, bool m, Qt::WindowFlags fl) {
            ++notes.undoListsMade;
            return new UndoListStandIn(&notes, p, n, m, fl);
        };
        f.recordDialog = [this](const QString &c, QWidget *p, const char *n, Qt::WindowFlags fl) {
            ++notes.recordDialogsMade;
            return new RecordStandIn(&notes, c, p, n, fl);
        };
        // Setting a factory hands back the one it replaces, which TearDown needs to restore.
        previousWindows = setToolWindowFactory(f);
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        setToolWindowFactory(previousWindows);
    }

    Notes notes;
    ToolWindowFactory previousWindows;
};

// Opens one dialog twice, for two kinds of owner, then follows it through its signals, a detached
// project, hiding and deletion. The steps build on each other, so their order matters.
TEST_F(ToolWindows, MarkerDialogIsMadeOnceAndShowsMidiOnlyForArrangementMarkers)
{
    // Given a track's marker (an owner other than the arrangement)
    MT &mt = make();
    ref_ptr<MarkerListParent> clip = mt.Doc()->Arranger()->Track(0);
    ref_ptr<TextMarkerList> clipMarkers = clip->TextMarkers();
    ASSERT_TRUE(clipMarkers);
    ASSERT_EQ(clipMarkers->_insertMarker(100, QStringLiteral("Einsatz")), 0);

    // When the dialog is opened for the track's marker, then for an arrangement marker
    mt.openMarkerDialog(clip, clipMarkers, 0);
    MTMarkerDialog *dialog = mt.markerDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "markerDialog");
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(dialog->isVisible());
    // isHidden() reads the box's own hidden state and doesn't depend on whether the windows around
    // it are on screen, as isVisible() would.
    EXPECT_TRUE(dialog->findChild<QGroupBox *>("boxMIDIEvents")->isHidden());
    EXPECT_EQ(dialog->markerDescription->text(), "Einsatz");

    // The same list and index are passed as before and just the owner is left empty, so a change
    // in the MIDI box can come from the owner alone.
    mt.openMarkerDialog({}, clipMarkers, 0);

    // Then one dialog serves both, its MIDI box shown for the arrangement's marker
    EXPECT_EQ(notes.markerDialogsMade, 1);
    EXPECT_EQ(mt.markerDialog(), dialog);
    EXPECT_FALSE(dialog->findChild<QGroupBox *>("boxMIDIEvents")->isHidden());
    EXPECT_EQ(notes.calls, QStringList({"setMarker owner 0", "setMarker arrangement 0"}));

    // and its edits reach the box controller
    emit dialog->setMarkerText({}, clipMarkers, 0, QStringLiteral("Neu"));
    emit dialog->setMarkerCommand(clip, clipMarkers, 0, QStringLiteral("90 3c 7f"));
    emit dialog->setMarkerLocator(clip, clipMarkers, 0, 4800);
    emit dialog->deleteMarker(clip, clipMarkers, 0);
    // The last word of a trace line follows the owner that was emitted: "none" for the empty one
    // given with setMarkerText, "set" for the track given with the other three.
    EXPECT_TRUE(trace.contains("box.setMarkerText none"));
    EXPECT_TRUE(trace.contains("box.setMarkerCommand set"));
    EXPECT_TRUE(trace.contains("box.setMarkerLocator set"));
    EXPECT_TRUE(trace.contains("box.deleteMarker set"));

    // Detaching the project unbinds it from the marker
    mt.detachProject(false);
    EXPECT_FALSE(dialog->Owner());
    EXPECT_EQ(dialog->Index(), -1);
    EXPECT_EQ(notes.calls.last(), "setMarker arrangement -1");
    mt.attachProject();

    // OK only hides it; a destroyed dialog is forgotten and made anew
    dialog->buttonOk->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(mt.markerDialog(), dialog);
    // Deleted from outside the controller. markerDialog() has to turn null by itself, otherwise
    // the next openMarkerDialog would work on a freed window.
    delete dialog;
    EXPECT_EQ(mt.markerDialog(), nullptr);
    mt.openMarkerDialog({}, clipMarkers, 0);
    EXPECT_EQ(notes.markerDialogsMade, 2);
}

// Gives both windows the same stored rectangle, so one expected value serves for the two. Sizes of
// zero or below must not be applied, while a position outside the desktop is corrected and then
// used.
TEST_F(ToolWindows, StoredGeometryIsFittedToTheDesktopOrLeftAtTheDefault)
{
    const QSize desktop = desktopSize();
    struct Case {
        const char *what;
        int left, top, width, height;
        bool applied;
    };
    const Case cases[] = {
        {"on the screen", 40, 50, 500, 360, true},
        {"partly off the right edge", desktop.width() + 100, 30, 500, 360, true},
        {"zero width", 40, 50, 0, 200, false},
        {"negative height", 40, 50, 300, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Written before make(), so that the new controller finds the values when it opens its
        // windows.
        settings([&](MTSettings &s) {
            s.markerWinLeft = s.undoWinLeft = c.left;
            s.markerWinTop = s.undoWinTop = c.top;
            s.markerWinWidth = s.undoWinWidth = c.width;
            s.markerWinHeight = s.undoWinHeight = c.height;
        });
        MT &mt = make();
        // No owner, no list and index -1 open the dialog bound to nothing, which is enough to look
        // at its geometry.
        mt.openMarkerDialog({}, {}, -1);
        mt.openUndoRedoList();
        int x = c.left, y = c.top, w = c.width, h = c.height;
        // Changes its four arguments in place, so x, y, w and h become the expected rectangle. For
        // the rejected cases the position isn't looked at again.
        fitToDesktop(x, y, w, h);
        for (QWidget *window : {static_cast<QWidget *>(mt.markerDialog()), static_cast<QWidget *>(mt.undoRedoList())}) {
            if (c.applied) {
                EXPECT_EQ(window->geometry(), QRect(x, y, w, h)) << window->objectName().toStdString();
                // A check that doesn't lean on the values from fitToDesktop: a left edge at
                // desktop width + 100 lies beyond the desktop, so the rectangles can meet only if
                // the window was moved.
                EXPECT_TRUE(QRect(QPoint(0, 0), desktop).intersects(window->geometry()));
            } else {
                EXPECT_GT(window->width(), 0);
                // Negative sizes are raised to 0 for the comparison. If fitToDesktop leaves them
                // alone, the two rejected cases compare against 0 x 200 and 300 x 0, and the
                // window must have some other size.
                EXPECT_NE(window->geometry().size(), QSize(std::max(w, 0), std::max(h, 0)));
            }
        }
        // The local reference mt hides the fixture's member of the same name, hence this->.
        // Destroying the controller here makes the next case start with a new one that meets the
        // new settings; the reference must not be used after this.
        this->mt.reset();
    }
}

TEST_F(ToolWindows, GeometryOfTheWindowsIsStoredAtTeardown)
{
    // Kept in the settings when the layout is not kept per project.
    settings([](MTSettings &s) { s.restoreLayoutFromProject = false; });
    {
        MT &mt = make();
        mt.openMarkerDialog({}, {}, -1);
        mt.markerDialog()->setGeometry(60, 70, 510, 340);
        mt.openUndoRedoList();
        mt.undoRedoList()->setGeometry(80, 90, 530, 360);
        // Destroying the controller is the teardown under test. The block ends right after it, so
        // the dangling reference can't be used by the checks below.
        this->mt.reset();
    }
    // A fresh object loaded from the file, so the values compared were really written out. All
    // eight numbers differ between or within the windows' rectangles, which would expose swapped
    // windows or swapped fields.
    MTSettings s;
    s.load(settingsFilePath());
    EXPECT_EQ(QRect(s.markerWinLeft, s.markerWinTop, s.markerWinWidth, s.markerWinHeight), QRect(60, 70, 510, 340));
    EXPECT_EQ(QRect(s.undoWinLeft, s.undoWinTop, s.undoWinWidth, s.undoWinHeight), QRect(80, 90, 530, 360));
}

// Checks that the window acts on the same command manager as the arrangement, by clicking its
// buttons and reading the manager's counts.
TEST_F(ToolWindows, UndoHistoryFollowsTheArrangementsManager)
{
    MT &mt = make();
    edit(QStringLiteral("Sprecher"));
    mt.openUndoRedoList();
    UndoRedoList *list = mt.undoRedoList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), "undoRedoList");
    EXPECT_EQ(list->windowTitle(), "Undo/Redo-Liste");
    EXPECT_FALSE(list->isModal());
    EXPECT_EQ(list->commandManager(), mt.Doc()->ArrangerCmdMgr());
    EXPECT_EQ(list->list->topLevelItemCount(), 1);

    // Its undo button takes a step; the history shows it as a redo step
    list->undoButton->click();
    EXPECT_EQ(mt.Doc()->ArrangerCmdMgr()->undoCount(), 0);
    mt.updateUndoRedoList(true);
    // An undone step stays in the list: the count is still 1, and the difference is that the item
    // now reports itself as a redo step.
    EXPECT_EQ(list->list->topLevelItemCount(), 1);
    ASSERT_NE(list->item(0), nullptr);
    EXPECT_TRUE(list->item(0)->isRedo());
    list->redoButton->click();
    EXPECT_EQ(mt.Doc()->ArrangerCmdMgr()->undoCount(), 1);

    // Asked for again it refills and stays one window
    notes.calls.clear();
    mt.openUndoRedoList();
    EXPECT_EQ(notes.undoListsMade, 1);
    // The whole list is compared, so this also shows that the second opening didn't bind the
    // command manager again.
    EXPECT_EQ(notes.calls, QStringList({"update 1"}));

    // A hidden history is not refilled
    list->closeButton->click();
    EXPECT_FALSE(list->isVisible());
    // Cleared after the window was closed, so calls made while closing don't count as a refill.
    notes.calls.clear();
    mt.updateUndoRedoList(true);
    EXPECT_TRUE(notes.calls.isEmpty());
}

// Emits aboutToShow by hand to have the menus fill themselves without popping up, then triggers
// their entries directly. The counts of the command manager tell how many steps each choice took.
TEST_F(ToolWindows, UndoDropDownListsStepsAndTakesSeveralAtOnce)
{
    // Given two undoable steps
    MT &mt = make();
    edit(QStringLiteral("Eins"));
    edit(QStringLiteral("Zwei"));
    CommandManager *mgr = mt.Doc()->ArrangerCmdMgr();
    ASSERT_EQ(mgr->undoCount(), 2);

    UndoRedoPopupMenu *undo = mt.undoPopupMenu();
    UndoRedoPopupMenu *redo = mt.redoPopupMenu();
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);

    // The drop-downs sit on the tool buttons, held back 500 ms
    for (auto [action, menu] : {std::pair{mt.editUndoAction, undo}, std::pair{mt.editRedoAction, redo}}) {
        // The menu and the popup mode belong to the button the toolbar made for the action, not to
        // the action, so the button has to be looked up first.
        auto *button = qobject_cast<QToolButton *>(mt.editToolbar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->menu(), menu);
        EXPECT_EQ(button->popupMode(), QToolButton::DelayedPopup);
        // The button is passed to its own style as the widget asked about, because a style may
        // give a delay for this button that differs from its general one.
        EXPECT_EQ(button->style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, button), 500);
    }

    // When the undo menu opens it lists both steps, a separator and the history
    emit undo->aboutToShow();
    const QList<QAction *> items = undo->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), mgr->undoText(0));
    EXPECT_EQ(items[1]->text(), mgr->undoText(1));
    EXPECT_EQ(items[0]->data().toInt(), 0);
    // The data holds the step's index counted from 0, so choosing an entry takes index + 1 steps:
    // entry 1 undoes two.
    EXPECT_EQ(items[1]->data().toInt(), 1);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Kommandoliste...");
    EXPECT_EQ(items[3]->data().toInt(), 100);

    // and without redo steps the redo menu holds only the separator and the history
    emit redo->aboutToShow();
    ASSERT_EQ(redo->actions().size(), 2);
    EXPECT_TRUE(redo->actions()[0]->isSeparator());
    EXPECT_EQ(redo->actions()[1]->text(), "Kommandoliste...");

    // Choosing the second item undoes two steps, and the actions follow
    items[1]->trigger();
    EXPECT_EQ(mgr->undoCount(), 0);
    EXPECT_EQ(mgr->redoCount(), 2);
    // Called here so that the enabled states are read after a refresh and don't depend on when the
    // controller would do one itself.
    mt.updateUndoRedoActions();
    EXPECT_FALSE(mt.editUndoAction->isEnabled());
    EXPECT_TRUE(mt.editRedoAction->isEnabled());

    // Redo through its menu, asking for more than there is, takes what there is
    redo->execute(9);
    EXPECT_EQ(mgr->undoCount(), 2);
    EXPECT_EQ(mgr->redoCount(), 0);

    // "Kommandoliste..." opens the undo history
    emit undo->aboutToShow();
    // The entry is fetched again after the menu was refilled, because the actions read earlier may
    // have been replaced. The history is the last one whatever the number of steps.
    undo->actions().last()->trigger();
    ASSERT_NE(mt.undoRedoList(), nullptr);
    EXPECT_TRUE(mt.undoRedoList()->isVisible());
}

// Shows the menu on screen where the test above fills it unseen. Its picture is stored if
// RM_PICTURE_DIR names a folder; without it the test still checks visibility and width.
TEST_F(ToolWindows, DropDownMenuPicture)
{
    MT &mt = make();
    edit(QStringLiteral("Eins"));
    edit(QStringLiteral("Zwei"));
    mt.show();
    UndoRedoPopupMenu *undo = mt.undoPopupMenu();
    auto *button = qobject_cast<QToolButton *>(mt.editToolbar->widgetForAction(mt.editUndoAction));
    // popup() takes global coordinates and returns at once, unlike exec(), so the events have to
    // be worked off before the menu can be grabbed.
    undo->popup(button->mapToGlobal(QPoint(0, button->height())));
    settle();
    ASSERT_TRUE(undo->isVisible());
    const QImage image = undo->grab().toImage();
    EXPECT_GT(image.width(), 40);
    const QString out = QString::fromUtf8(qgetenv("RM_PICTURE_DIR"));
    if (!out.isEmpty()) {
        EXPECT_TRUE(image.save(out + "/undo-dropdown.png"));
    }
    undo->hide();
}

// Follows the window through one life: made, shown again, handing over clips, blocking a project
// flow, closed. The raw pointer dialog is valid up to the close and must not be used after it.
TEST_F(ToolWindows, RecordingWindowDeletesItselfAndGivesBackTheProjectActions)
{
    MT &mt = make();
    mt.openRecordDialog();
    RecordDialog *dialog = mt.recordDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "recordDialog");
    EXPECT_EQ(dialog->windowTitle(), "Aufnahme");
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    // The order counts: the settings are handed over before the window is shown.
    EXPECT_EQ(notes.calls, QStringList({"setRecorderSettings set", "showAndActivate"}));

    // Asked for again it is shown again, not made again
    mt.openRecordDialog();
    EXPECT_EQ(notes.recordDialogsMade, 1);

    // Its hand-overs reach the pool and the arranger
    ref_ptr<ClipDoc> clip(new ClipDoc);
    emit dialog->addToClipBoard(clip, true, false);
    emit dialog->addToArrangement(clip, 480);
    emit dialog->dropToArrangement(clip);
    emit dialog->startStopArrangement();
    for (const char *line : {"pool.addClip set", "arranger.dropRecordClip set", "arranger.addDropClip set",
                             "arranger.startStop set"}) {
        // Looks just for the presence of each line. It proves neither their order nor which of the
        // four signals led to which line.
        EXPECT_TRUE(trace.contains(line)) << line;
    }

    // A waiting recording stops a project flow
    notes.hasRecording = true;
    // The result is -938 and one message when a recording waits, and 0 when none does, as the call
    // near the end shows with the window gone.
    EXPECT_EQ(mt._testOpenRecord(QStringLiteral("Projekt öffnen")), -938);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].message.title, "Projekt öffnen");
    EXPECT_TRUE(dialogs.calls()[0].message.text.startsWith("Es gibt noch eine Aufnahme, die nicht abgelegt wurde."));
    // Lowered again so that the close below doesn't meet a waiting recording.
    notes.hasRecording = false;

    // Closing it deletes it and enables the project actions again
    mt.enableProjectActions(false);
    ASSERT_FALSE(mt.fileOpenAction->isEnabled());
    dialog->close();
    // With WA_DeleteOnClose Qt defers the deletion to the event loop, so recordDialog() can be
    // expected to be null only after the events have run.
    settle();
    EXPECT_EQ(mt.recordDialog(), nullptr);
    EXPECT_TRUE(mt.fileOpenAction->isEnabled());
    EXPECT_EQ(mt._testOpenRecord(QStringLiteral("Projekt öffnen")), 0);
    mt.openRecordDialog();
    EXPECT_EQ(notes.recordDialogsMade, 2);
}

TEST_F(ToolWindows, NextWindowWithOnlyTheMainWindowChangesNothing)
{
    MT &mt = make();
    mt.show();
    mt.activateWindow();
    settle();
    // May be null if the platform activates no window; the comparison after focusNextWindow holds
    // for that case too.
    QWidget *before = QApplication::activeWindow();
    mt.focusNextWindow();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), before);
    EXPECT_TRUE(mt.isVisible());
}

// ---- audio import ----

// The pool holder, noting whether the progress window was up while it imported.
class WatchedPool : public ClipBoardHolder {
public:
    // Takes the address of a pointer because the pool is created while the controller is still
    // being made. The pointer is filled in later by AudioImport::start(), and addClipFromFile
    // reads it at the time of each import.
    WatchedPool(MT **mt, QStringList *trace) : ClipBoardHolder(QStringLiteral("pool"), trace), _mt(mt) {}
    int addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip) override
    {
        QDialog *window = *_mt ? (*_mt)->progressWindow() : nullptr;
        // Noted before the base class imports, so the entry tells the state at the start of that
        // file. There is one entry per call: the window's title, or "none" if it is missing or
        // hidden.
        progressUp.append(window && window->isVisible() ? window->windowTitle() : QStringLiteral("none"));
        return ClipBoardHolder::addClipFromFile(path, clip);
    }
    QStringList progressUp;

private:
    MT **_mt;
};

// Counts the progress windows ("tp") that are shown anywhere in the application.
class ProgressWatch : public QObject {
public:
    // A filter on the application object sees the events of the widgets before they do, so the
    // window is counted without the test having to know it beforehand.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == "tp")
            ++shown;
        // Returning false lets the event go on to its receiver; the watch must not swallow the
        // show event it counts.
        return false;
    }
    int shown = 0;
};

class AudioImport : public ToolWindows {
protected:
    void SetUp() override
    {
        ToolWindows::SetUp();
        // The skip leaves this SetUp at once, so what follows isn't set up. TearDown runs all the
        // same and must cope with that.
        if (!haveTool("sox"))
            GTEST_SKIP() << "sox is not installed";
        ASSERT_EQ(fab.loadFormatLibrary(binDir() + "/wavefile.so"), 0);
        setControllerSetFactory([this] {
            ControllerSet set = makeControllerHolders(&trace, withRacks);
            // The plain pointer is taken before ownership moves into the set. Afterwards the pool
            // belongs to the controllers and this pointer is good only as long as they live.
            auto p = std::make_unique<WatchedPool>(&mtPointer, &trace);
            pool = p.get();
            set.pool = std::move(p);
            return set;
        });
        // A clock that stands still: the elapsed time seen by CopyProgress is zero, however fast
        // the machine copies. TearDown removes it, since it is shared beyond this fixture.
        CopyProgress::clock = [] { return qint64(1000); };
    }
    void TearDown() override
    {
        CopyProgress::clock = nullptr;
        ToolWindows::TearDown();
    }

    // The pool learns of the controller here, after make() has built both.
    MT &start()
    {
        MT &mt = make();
        mtPointer = &mt;
        return mt;
    }

    // A mono sine of frames frames at 48 kHz.
    QString sine(const QString &path, int frames)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // In sox the suffix s makes the duration a count of samples, so 4800 gives a tenth of a
        // second at 48 kHz. -D turns dithering off, which would add noise to the samples.
        const ProcessResult r = run("sox", {"-D", "-n", "-r", "48000", "-c", "1", "-b", "16", path, "synth",
                                            QString("%1s").arg(frames), "sine", "440"});
        EXPECT_EQ(r.exitCode, 0);
        return path;
    }

    // Lengths and folders differ on purpose of the checks: 4800, 9600 and 2400 frames tell which
    // file a clip came from, and the last file's own folder shows which directory is remembered.
    // The cut goes through a second file because redirecting onto the source would empty it before
    // it is read.
    QStringList threeFilesSecondDamaged()
    {
        const QString a = sine(home.file("Aufnahmen/Anfang.wav"), 4800);
        const QString b = sine(home.file("Aufnahmen/Mitte.wav"), 9600);
        const QString c = sine(home.file("Weitere/Ende.take.wav"), 2400);
        // The middle one keeps only the first 20 bytes of its header.
        const ProcessResult r = run("sh", {"-c", QString("head -c 20 '%1' > '%1.cut' && mv '%1.cut' '%1'").arg(b)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(QFileInfo(b).size(), 20);
        return {a, b, c};
    }

    WatchedPool *pool = nullptr;
    MT *mtPointer = nullptr;
};

// The damaged file stands in the middle, so the third clip shows that the import went on after the
// failure.
TEST_F(AudioImport, DamagedFileIsReportedAndTheOthersArrive)
{
    MT &mt = start();
    const QStringList files = threeFilesSecondDamaged();
    dialogs.answerPaths(files);
    ProgressWatch watch;

    // The result is 1 although two files arrive: a failure stays visible in the return value.
    EXPECT_EQ(mt.importAudioFiles(false), 1);
    EXPECT_EQ(watch.shown, 1);

    // The chooser was asked as the import asks
    ASSERT_GE(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].kind, ScriptedUserDialogs::CallKind::OpenFiles);
    EXPECT_EQ(dialogs.calls()[0].caption, QString::fromUtf8("Audiodateien auswählen"));
    EXPECT_TRUE(dialogs.calls()[0].filter.endsWith(";;Alle Dateien (*.*)"));
    EXPECT_TRUE(dialogs.calls()[0].filter.contains("*.wav"));
    // One warning, naming the damaged file
    ASSERT_EQ(dialogs.calls().size(), 2u);
    const MessageRequest &warning = dialogs.calls()[1].message;
    EXPECT_EQ(warning.kind, MessageKind::Warning);
    EXPECT_EQ(warning.title, "Audio Import");
    EXPECT_EQ(warning.text, QString("Fehler beim Importieren der Datei %1.").arg(files[1]));
    EXPECT_EQ(warning.buttons, QStringList({"Abbruch"}));

    // Two clips, titled by the names up to the last dot, each with its file's length
    const ref_ptr<ClipBoardDoc> poolDoc = mt.Doc()->ClipBoard();
    ASSERT_EQ(poolDoc->ClipCount(), 2);
    EXPECT_EQ(poolDoc->clipAt(0)->Title(), "Anfang");
    // The third file takes index 1, so the failed one leaves no gap. Its name has two dots and
    // loses just the part after the last one.
    EXPECT_EQ(poolDoc->clipAt(1)->Title(), "Ende.take");
    EXPECT_EQ(poolDoc->clipAt(0)->Region(0)->Length(), 4800);
    EXPECT_EQ(poolDoc->clipAt(1)->Region(0)->Length(), 2400);
    EXPECT_EQ(mt.Doc()->ClipBoardCmdMgr()->undoText(0), "Clip aus Datei importieren");
    EXPECT_TRUE(trace.contains("box.ClearFilter set"));

    // The progress window was up throughout and is gone now; the folder is the last file's
    EXPECT_EQ(pool->progressUp, QStringList({"Datei kopieren...", "Datei kopieren...", "Datei kopieren..."}));
    EXPECT_TRUE(!mt.progressWindow() || !mt.progressWindow()->isVisible());
    // absolutePath() ends without a slash, while the setting is kept with one.
    EXPECT_EQ(mt.Settings()->ImportedAudioDir, QFileInfo(files[2]).absolutePath() + "/");
}

TEST_F(AudioImport, ImportedSamplesAreTheFilesOwn)
{
    MT &mt = start();
    const QString file = sine(home.file("Aufnahmen/Ton.wav"), 480);
    dialogs.answerPaths({file});
    ASSERT_EQ(mt.importAudioFiles(false), 0);
    ASSERT_EQ(mt.Doc()->ClipBoard()->ClipCount(), 1);
    ClipRegion *region = mt.Doc()->ClipBoard()->clipAt(0)->Region(0);
    SampleBuffer got(1, 480);
    ASSERT_EQ(region->readSamples(0, 480, got, 0), 480);
    // sox's sine at 440 Hz starts at 0 and reaches its first crest a quarter period in.
    EXPECT_NEAR(got.channel(0)[0], 0.0f, 1e-3f);
    // At 48 kHz a 440 Hz period is 48000 / 440, about 109.1 frames. A quarter is about 27.3, so
    // frame 27 lies next to the crest; three quarters are about 81.8, so frame 82 lies next to the
    // trough.
    EXPECT_GT(got.channel(0)[27], 0.95f);
    EXPECT_LT(got.channel(0)[82], -0.95f);
}

TEST_F(AudioImport, CancelledChooserChangesNothing)
{
    MT &mt = start();
    const QString before = mt.Settings()->ImportedAudioDir;
    dialogs.answerPaths({});
    ProgressWatch watch;
    // Cancelling is no failure: the result is 0, and the single dialog call noted below is the
    // chooser itself, with no message after it.
    EXPECT_EQ(mt.importAudioFiles(true), 0);
    EXPECT_EQ(watch.shown, 0);
    EXPECT_EQ(mt.Settings()->ImportedAudioDir, before);
    EXPECT_TRUE(pool->progressUp.isEmpty());
    EXPECT_EQ(mt.progressWindow(), nullptr);
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(mt.Doc()->ClipBoard()->ClipCount(), 0);
}

// The clips pass through the pool on their way, so its count is back at 0 at the end, and the
// arranger holder has received them in the order chosen.
TEST_F(AudioImport, IntoTheArrangementTheClipsLeaveThePool)
{
    MT &mt = start();
    const QString a = sine(home.file("Aufnahmen/Eins.wav"), 4800);
    const QString b = sine(home.file("Aufnahmen/Zwei.wav"), 2400);
    dialogs.answerPaths({a, b});
    EXPECT_EQ(mt.importAudioFiles(true), 0);
    EXPECT_EQ(mt.Doc()->ClipBoard()->ClipCount(), 0);
    const auto &dropped = box().arrangerHolder().dropClips;
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0]->Title(), "Eins");
    EXPECT_EQ(dropped[1]->Title(), "Zwei");
}

TEST_F(AudioImport, ClipTheArrangerRefusesStaysInThePool)
{
    // Given an arranger that takes no drops (no arrangement bound)
    MT &mt = start();
    // Set after start(), because the holder doesn't exist before the controller is made.
    box().arrangerHolder().hasArrangement = false;
    const QString a = sine(home.file("Aufnahmen/Eins.wav"), 4800);
    dialogs.answerPaths({a});

    // When the file is imported into the arrangement
    mt.importAudioFiles(true);

    // Then the clip is not lost: it stays in the pool
    EXPECT_TRUE(box().arrangerHolder().dropClips.empty());
    ASSERT_EQ(mt.Doc()->ClipBoard()->ClipCount(), 1);
    EXPECT_EQ(mt.Doc()->ClipBoard()->clipAt(0)->Title(), "Eins");
}

} // namespace

namespace {

// One controller serves all the cases, so clips from earlier rounds remain. The checks therefore
// compare with the count taken before each import.
TEST_F(AudioImport, WhatIsNoAudioIsWarnedAboutAndTheLoopGoesOn)
{
    struct Case {
        const char *what;
        // Prepares the case's input in the given folder and returns the path to offer; for the
        // vanished file it returns a path that was never created.
        std::function<QString(const QString &dir)> make;
    };
    const Case cases[] = {
        {"a text file", [](const QString &dir) {
             const QString p = dir + "/Notizen.wav";
             writeAll(p, "Nur Text, keine Audiodaten.\n");
             return p;
         }},
        {"an empty file", [](const QString &dir) {
             const QString p = dir + "/Leer.wav";
             writeAll(p, QByteArray());
             return p;
         }},
        {"a file that is gone", [](const QString &dir) { return dir + "/Verschwunden.wav"; }},
        {"a folder", [](const QString &dir) {
             QDir(dir).mkpath("Ordner.wav");
             return dir + "/Ordner.wav";
         }},
    };
    MT &mt = start();
    const QString good = sine(home.file("Gut/Gut.wav"), 960);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = home.file(QString("Fall%1").arg(n++));
        QDir().mkpath(dir);
        const QString bad = c.make(dir);
        // Drops the calls of the round before, so that call 0 is this round's chooser and call 1
        // its warning.
        dialogs.clear();
        // The bad path comes first, so the one new clip can arrive only if the loop continues past
        // the failure.
        dialogs.answerPaths({bad, good});
        const int before = mt.Doc()->ClipBoard()->ClipCount();

        EXPECT_EQ(mt.importAudioFiles(false), 1);

        ASSERT_EQ(dialogs.calls().size(), 2u);
        EXPECT_EQ(dialogs.calls()[1].message.text, QString("Fehler beim Importieren der Datei %1.").arg(bad));
        EXPECT_EQ(mt.Doc()->ClipBoard()->ClipCount(), before + 1);
    }
}

} // namespace
