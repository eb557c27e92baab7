/*
 * Lets tests drive two cutter controllers without the main program. The controllers call
 * FakeCutterHost, which answers from public fields and writes what it was asked into its log.
 * Clips handed to the pool end in FakePool, and renders go through a ScriptedTakeTools that reads
 * its answers from, and records into, the host's TakeToolsScript. A test therefore sets fields
 * first, acts on a controller or its view, and then reads logs and lists. The fixture fills the
 * host before it builds the controllers, and takes them down before the widgets and clips they
 * work on.
 */
#pragma once
// A cutter controller on a real pane over a sweep made by sox, with a real command manager
// whose journal lies in a temporary project folder, a host that records what the cutter
// asks of the box, scripted dialogs, and the settings and project folders of the template
// functions pointed into temporary folders.

#include "doc/ClipTestFiles.h"
#include "gui/control/FakePlayer.h"

#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/vunoSettings.h"
#include "control/ClipRing.h"
#include "control/ControllerInterfaces.h"
#include "control/FXMergeTools.h"
#include "control/ICutterHost.h"
#include "control/ITakeTools.h"
#include "control/settings/MTSettings.h"
#include "doc/actions/ClipActions.h"
#include "cutter/MTClipEdit.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFormat.h"
#include "gui/templates/Templates.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace cuttertest {

// The pool as a cutter hands it clips and take files: a file becomes a clip over the whole
// file made on the pool's own manager, kept in order with how it was asked for.
class FakePool : public IClipBoardControl {
public:
    void setCmdMgr(CommandManager *) override {}
    // Callers get null here although the pool has a manager; tests reach that one through the mgr
    // field.
    CommandManager *CmdMgr() const override { return nullptr; }
    void setDoc(const ref_ptr<ClipBoardDoc> &) override {}
    void uneditClip(const ref_ptr<ClipDoc> &) override {}
    void timer() override {}
    int addClip(const ref_ptr<const ClipDoc> &clip, bool showProperties, bool clearTakeFlag) override
    {
        // A set failure code is returned before anything is recorded, so a refused clip shows up
        // neither in clips nor in log.
        if (failWith)
            return failWith;
        // The cast only drops const to fit the list: the entry is the caller's own object and not
        // a copy, so tests can compare identity. A null clip is kept as a null entry and logged
        // with length -1. A clip of 4800 frames with both flags off logs "addClip 4800 0 0".
        clips.push_back(ref_ptr<ClipDoc>(const_cast<ClipDoc *>(clip.get())));
        log << QString("addClip %1 %2 %3").arg(clip ? clip->Length() : -1).arg(int(showProperties)).arg(int(clearTakeFlag));
        return 0;
    }
    int addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip) override
    {
        // Without a title the path takes its place, so the log line shows the path.
        return addClipFromFile(path, path, false, &clip, false);
    }
    int addClipFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &clip) override
    {
        return addClipFromFile(path, title, false, &clip, false);
    }
    int addClipFromFile(const QString &path, const QString &title, bool showProperties, ref_ptr<ClipDoc> *out,
                        bool isTake) override
    {
        if (failWith)
            return failWith;
        ref_ptr<ClipDoc> c(new ClipDoc);
        // If the region can't be added, the new clip is dropped: the caller's clip stays
        // untouched, and nothing is listed or logged.
        if (const int r = AddRegion(&mgr, c, 0, path, 0, -1); r != 0)
            return r;
        c->setTitle(title);
        clips.push_back(c);
        // Callers that don't need the clip may pass null.
        if (out)
            *out = c;
        log << QString("addClipFromFile %1 %2 %3").arg(title).arg(int(showProperties)).arg(int(isTake));
        return 0;
    }
    int addTakesFromClip(const ref_ptr<ClipDoc> &) override { return 0; }
    int removeClipboardClip(const ref_ptr<ClipDoc> &) override { return 0; }
    void applyColors(const ColorSettings &) override {}

    CommandManager mgr;
    std::vector<ref_ptr<ClipDoc>> clips;
    QStringList log;
    // Any value but 0 makes the adding calls return it, and it stays in force until the test sets
    // it back.
    int failWith = 0;
};

// What the host's take-file dialog answers and what the takes asked of the merge tools.
struct TakeToolsScript {
    QString dir;                  // the project folder takes go to
    QString filePath;             // the take-file dialog's answer (empty: cancelled)
    int fileChannelMode = -1;     // and its channel choice
    std::vector<int> fxModes;     // every setFXMode
    std::vector<double> ratios;   // every setTempoRatio
    QStringList asked;            // every askTakeFileName: "channels length fxIfEffects"
    bool none = false;            // the program makes no merge tools
    IMergeController *progress = nullptr; // the renders' progress display (none: no cancel)
};

// Real renders through the effect merge (no effect stack, the script's progress); the take-file
// dialog answered from the script.
class ScriptedTakeTools : public FXMergeTools, public ITakeTools {
public:
    // The progress display is read once, here, so a test must set it before the tools are
    // requested. The script is held by reference and has to outlive the tools; what they record
    // can still be read there after they are gone.
    explicit ScriptedTakeTools(TakeToolsScript &script) : FXMergeTools(script.progress, nullptr), _script(script) {}
    MergeTools &tools() override { return *this; }
    // The mode is only noted and not passed on to the merge, unlike the tempo ratio below, which
    // is noted and also applied.
    void setFXMode(int mode) override { _script.fxModes.push_back(mode); }
    void setTempoRatio(double ratio) override
    {
        _script.ratios.push_back(ratio);
        FXMergeTools::setTempoRatio(ratio);
    }
    // Logs for example "2 48000 1" for a stereo source of 48000 frames with effect mode 1. The
    // channel choice and the format are filled in even when the answer is an empty path, so a
    // caller must go by the returned path to detect a cancel.
    QString askTakeFileName(int sourceChannels, int &channelMode, LocatorPos length, AudioFormat &format,
                            int fxModeIfEffects) override
    {
        _script.asked << QString("%1 %2 %3").arg(sourceChannels).arg(length).arg(fxModeIfEffects);
        channelMode = _script.fileChannelMode;
        // -1 gives a file of two channels, any other choice a mono file.
        format.channels = channelMode == -1 ? 2 : 1;
        return _script.filePath;
    }
    QString takeDir() override { return _script.dir; }

private:
    TakeToolsScript &_script;
};

class FakeCutterHost : public ICutterHost {
public:
    MTSettings &settings() override { return s; }
    CommandManager *arrangerCmdMgr() override { return mgr; }
    IPlayer *player() override { return &fakePlayer; }
    ClipRing &clipRing() override { return ring; }
    void setPlaybackCutter(int cutter) override { log << QString("setPlaybackCutter %1").arg(cutter); }
    void syncLocatorFromCutter(int cutter, LocatorPos pos) override
    {
        log << QString("syncLocatorFromCutter %1 %2").arg(cutter).arg(pos);
    }
    bool isArrangerVisible() override { return arrangerVisible; }
    // Also raises the flag, so that a later isArrangerVisible() agrees with the restored state.
    void restoreArranger() override
    {
        log << "restoreArranger";
        arrangerVisible = true;
    }
    bool cutterFocused(int cutter) override
    {
        // An index other than 0 or 1, or a cutter that has not been entered yet, counts as not
        // focused.
        return cutter >= 0 && cutter < 2 && cutters[cutter] && cutters[cutter]->isFocused();
    }
    QAction *setupHotKeyAction(const CutterHotKeyAction &a, QObject *receiver, const char *slot) override
    {
        // Every request is recorded, including those answered with an existing action.
        registrations.push_back(a);
        // Actions are shared by text: when both cutters register the same one they get a single
        // QAction, so its shortcut does not become ambiguous in Qt. The key of the first
        // registration stays.
        QAction *&action = globals[a.text];
        if (!action) {
            action = new QAction(a.text, &owner);
            action->setShortcut(QKeySequence(a.defaultKey));
            action->setToolTip(a.text);
        }
        // The string form is needed because the slot arrives as text. UniqueConnection keeps a
        // repeated registration of the same receiver and slot from running the slot twice per
        // trigger, while a second receiver is still connected.
        QObject::connect(action, SIGNAL(triggered()), receiver, slot, Qt::UniqueConnection);
        return action;
    }
    QAction *boxAction(const QString &text) override
    {
        // Made at the first request and then reused. Triggering it only logs "box " and the text,
        // which lets a test see that a box action was reached.
        QAction *&a = box[text];
        if (!a) {
            a = new QAction(text, &owner);
            a->setToolTip(text + " (Box)");
            QObject::connect(a, &QAction::triggered, &owner, [this, text] { log << "box " + text; });
        }
        return a;
    }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    // The clip is not placed in arr; the call is logged and the clip kept in inserted. Clip length
    // 4800 on track 1 at 96000 with the title Jingle gives "insertClip 1 96000 4800 Jingle". Only
    // a null title is left out; an empty one still adds the space.
    int insertClipIntoArranger(const ref_ptr<ClipDoc> &clip, int track, LocatorPos pos, const QString &title) override
    {
        log << QString("insertClip %1 %2 %3").arg(track).arg(pos).arg(clip ? clip->Length() : -1)
                   + (title.isNull() ? QString() : " " + title);
        inserted.push_back(clip);
        return 0;
    }
    std::unique_ptr<ITakeTools> takeTools() override
    {
        if (take.none)
            return nullptr;
        // Each request makes new tools on the same script, so the records of several renders add
        // up in order.
        return std::make_unique<ScriptedTakeTools>(take);
    }
    IClipBoardControl *clipBoard() override { return &pool; }
    // Appends the suffix without looking for clashes, so a title that went through the host can be
    // recognised.
    QString uniqueName(const QString &title) override { return title + " (1)"; }
    void clipProperties(const ref_ptr<ClipDoc> &clip, bool focusTitle) override
    {
        log << QString("clipProperties %1 %2").arg(clip ? clip->Title() : QString()).arg(int(focusTitle));
    }
    void openMarkerDialog(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &, int index) override
    {
        log << QString("openMarkerDialog %1").arg(index);
    }
    void updateSpeedControls() override {}
    void loadDefaultXFade() override { log << "loadDefaultXFade"; }

    MTSettings s;
    // Not owned; the fixture points it at its own manager before the controllers are made.
    CommandManager *mgr = nullptr;
    guitest::FakePlayer fakePlayer;
    ClipRing ring;
    ref_ptr<ArrangerDoc> arr;
    bool arrangerVisible = true;
    MTClipEditControl *cutters[2] = {nullptr, nullptr};
    // Parent of the actions in both maps, which are deleted with it; the maps hold plain pointers.
    QObject owner;
    std::map<QString, QAction *> globals;
    std::map<QString, QAction *> box;
    std::vector<CutterHotKeyAction> registrations;
    QStringList log;
    FakePool pool;
    TakeToolsScript take;
    std::vector<ref_ptr<ClipDoc>> inserted;
};

class CutterControlFixture : public cliptest::ClipFixture {
public:
    void SetUp() override
    {
        ClipFixture::SetUp();
        // A skip in the base only leaves the base's SetUp, so without this check the rest would
        // still run.
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
        // The old paths are read before they are replaced, so that TearDown can put them back.
        _oldSettings = settingsFilePath();
        _oldProject = currentProjectDir();
        setSettingsFilePath(settingsDir.file("mtsettings.pjxset"));
        setCurrentProjectDir(projectDir.path() + "/");
        setTemplateSaveGlobal(true);
        previousDialogs = setUserDialogs(&dialogs);
        sweep = dir.file("sweep.wav");
        ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", sweep, "synth", "10", "sine",
                                      "200-4000", "gain", "-6"})
                      .exitCode,
                  0);
        host.mgr = &mgr;
        // 10 seconds at 48000 frames are the 480000 frames of the sweep; the length given to sox
        // and this one must change together.
        clip = clipOver(sweep, 10 * 48000, "Sweep");
        host.arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(2));
        // Placed directly on the track and before the journal starts, so the placement is not a
        // step of the manager. Frame 0 of the clip lies at 48000 in the arrangement.
        ASSERT_EQ(host.arr->Track(0)->_addClip(clip, 48000), 0);
        ASSERT_EQ(mgr.startLogging(projectDir.file("arranger.log"), host.arr.get(), false), 0);

        top = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(top.get());
        for (int i = 0; i < 2; ++i) {
            pane[i] = new MTClipEditor(top.get(), i == 0 ? "clipEditor1" : "clipEditor2");
            pane[i]->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(pane[i]);
            control[i] = std::make_unique<MTClipEditControl>(&host, pane[i], i);
            // Entered only after construction, so cutterFocused() answers false for a cutter while
            // its constructor runs.
            host.cutters[i] = control[i].get();
        }
        outside = new QLineEdit(top.get());
        outside->setObjectName("outside");
        layout->addWidget(outside);
        top->resize(900, 900);
        top->show();
        // The result is kept and not asserted, since a platform may refuse to activate the window;
        // tests that depend on focus can look at it.
        activated = QTest::qWaitForWindowActive(top.get());
        // Only the first cutter gets the clip; the second starts without one.
        c().setClip(clip);
        focus(0);
    }
    void TearDown() override
    {
        // The controllers go first because they were given the panes, which are children of top
        // and are deleted with it.
        for (auto &p : control)
            p.reset();
        top.reset();
        mgr.clear();
        clip = nullptr;
        host.arr = nullptr;
        // The audio files close through the factory: every clip goes before it does.
        host.ring.clear();
        host.pool.clips.clear();
        host.pool.mgr.clear();
        host.inserted.clear();
        setUserDialogs(previousDialogs);
        setSettingsFilePath(_oldSettings);
        setCurrentProjectDir(_oldProject);
        ClipFixture::TearDown();
    }

    static ref_ptr<ClipDoc> clipOver(const QString &path, int frames, const QString &title)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        // EXPECT, because ASSERT can't be used in a function that returns a value. After a failure
        // the clip still comes back, but without its region.
        EXPECT_EQ(c->_insertRegion(0, path, 0, frames), 0);
        c->setTitle(title);
        return c;
    }

    // The view's gesture frame around one request, through the real connections.
    template <class F>
    void gesture(const QString &name, F request)
    {
        emit view().startCommandGroup(name);
        // Runs between the two signals, so its commands fall into the group. An ASSERT failing
        // inside the request leaves only the request, and the group is still closed.
        request();
        emit view().endCommandGroup(false);
    }
    // Cuts [at, at + len) so that the clip has two regions with a boundary at at.
    void cutAt(LocatorPos at, LocatorDiff len)
    {
        // Works on the first cutter. The range must start after the clip's first frame and end
        // before its last one, or nothing remains on one side and there is no boundary.
        c().setSelection(at, len);
        ASSERT_EQ(c().deleteSelected(), 0);
    }
    // Gives the entries of a scripted menu call, counted from 0, or of the latest one for a
    // negative number. Separators appear as "-", so a test can compare the whole layout. If no
    // menu was opened the list is empty.
    QStringList menuTexts(int call = -1) const
    {
        const auto menus = dialogs.callsOf(ScriptedUserDialogs::CallKind::Menu);
        QStringList texts;
        if (menus.empty())
            return texts;
        // A reference into menus, which therefore has to stay alive until the loop is done.
        const auto &m = call < 0 ? menus.back().menu : menus.at(size_t(call)).menu;
        for (const MenuItem &i : m)
            texts << (i.separator ? QStringLiteral("-") : i.text);
        return texts;
    }

    MTClipEditControl &c(int i = 0) { return *control[i]; }
    MTClipEdit &view(int i = 0) { return *pane[i]->clipEdit; }

    // The keyboard focus into the view of a cutter (or, for -1, out of both).
    void focus(int i)
    {
        if (i < 0) {
            outside->setFocus(Qt::OtherFocusReason);
        } else {
            view(i).setFocus(Qt::OtherFocusReason);
        }
        // Lets pending events, focus changes among them, be handled before the test goes on.
        QApplication::processEvents();
    }

    rmtest::TempDir settingsDir;
    // Declared before the manager and so destroyed after it, since the manager's journal lies in
    // this folder.
    rmtest::TempDir projectDir;
    ScriptedUserDialogs dialogs;
    IUserDialogs *previousDialogs = nullptr;
    QString sweep;
    CommandManager mgr;
    FakeCutterHost host;
    ref_ptr<ClipDoc> clip;
    std::unique_ptr<QWidget> top;
    QWidget *outside = nullptr;
    // Owned by top as their parent widget; the pointers are no longer valid once top is reset.
    MTClipEditor *pane[2] = {nullptr, nullptr};
    std::unique_ptr<MTClipEditControl> control[2];
    bool activated = false;

private:
    QString _oldSettings;
    QString _oldProject;
};

} // namespace cuttertest
