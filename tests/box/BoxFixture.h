/*
 * MTBox and MTBoxControl run here against fakes, so that tests can drive them and then read what
 * they asked for. BoxTestHost owns two recording engines, the arranger's host and the counting CD
 * dialog, and hands them out through IBoxHost. BoxFixture links them in a fixed order: form,
 * engine, controller, player, controls. A test then works on the control, calls settle() so that
 * posted events are delivered, and reads the public fields of the fakes. The host has to outlive
 * the controller, which keeps a pointer to it.
 */
#pragma once
// The box over its real form and controllers, with engines that record every call, a host
// that records the effect modes and the preview, and a CD dialog that counts. Shown
// offscreen and active, so that the focus moves as it does for the user.

#include "NullArrangerHost.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "box/IBoxHost.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "control/CdDialogSeam.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEditor.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/interface/EngineInterfaces.h"

#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QStringList>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

// One real-time engine: every call is recorded by name; a call named in failures answers
// that code and changes nothing. stop() leaves the engine playing while stuck is set.
class BoxRecordingEngine : public UIRealtimeEngineInterface, public UIRecordEngineInterface {
public:
    // Names only, in the order of the calls. The arguments are not in the list; some of them are
    // kept in the fields below.
    QStringList calls;
    // An entry stays in force for every later call of that name until the test removes it.
    std::map<QString, int> failures;
    // 1 is playing and 2 is stopped; start() and stop() switch between them.
    int state = 2;
    bool stuck = false;
    ref_ptr<ClipDoc> clip;
    ref_ptr<ArrangerDoc> arrangement;
    int loopMode = 0;
    LocatorPos locator = 0;
    // What PlayLocator() answers. It is separate from locator, which setLocator() stores, so a
    // test moves the play position by writing to this field.
    LocatorPos heard = 0;
    int speedIndex = 1;

    // Records the call first and looks for a failure afterwards, so refused calls show up in the
    // list too. The callers change their state only when this returns 0.
    int call(const char *name)
    {
        calls << QLatin1String(name);
        const auto it = failures.find(QLatin1String(name));
        return it == failures.end() ? 0 : it->second;
    }
    int start() override
    {
        const int r = call("start");
        if (r == 0)
            state = 1;
        return r;
    }
    int stop() override
    {
        const int r = call("stop");
        // While stuck is set, the call still reports success but the state stays at playing, as
        // with an engine that has not come to rest yet.
        if (r == 0 && !stuck)
            state = 2;
        return r;
    }
    int setInnerRange(LocatorPos, LocatorDiff) override { return call("setInnerRange"); }
    int setOuterRange(LocatorPos, LocatorDiff) override { return call("setOuterRange"); }
    int setLoopMode(int mode) override
    {
        const int r = call("setLoopMode");
        if (r == 0)
            loopMode = mode;
        return r;
    }
    int LoopMode() override { return loopMode; }
    LocatorPos PlayLocator(int) override { return heard; }
    int setLocator(LocatorPos pos) override
    {
        const int r = call("setLocator");
        if (r == 0)
            locator = pos;
        return r;
    }
    int setArrangement(ref_ptr<ArrangerDoc> arr) override
    {
        const int r = call("setArrangement");
        if (r == 0)
            arrangement = arr;
        return r;
    }
    int setExclusiveTrack(ref_ptr<TrackDoc>) override { return call("setExclusiveTrack"); }
    int setClip(ref_ptr<ClipDoc> c, LocatorPos) override
    {
        const int r = call("setClip");
        if (r == 0)
            clip = c;
        return r;
    }
    int setClipGain(float) override { return 0; }
    int setClipReadFlags(int) override { return 0; }
    int setChannelMask(uint32_t, uint32_t) override { return 0; }
    ref_ptr<ClipDoc> Clip() override { return clip; }
    ref_ptr<ArrangerDoc> Arrangement() override { return arrangement; }
    void setMuteArmedTracks(bool) override {}
    bool MuteArmedTracks() override { return false; }
    int State() override { return state; }
    int setMonitorInput(bool) override { return call("setMonitorInput"); }
    int setSpeedIndex(int index) override
    {
        const int r = call("setSpeedIndex");
        if (r == 0)
            speedIndex = index;
        return r;
    }
    int SpeedIndex() override { return speedIndex; }
    float speeds[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Not recorded in calls; a test reads speeds instead. An entry outside 0 to 3 is ignored and
    // still answers 0, and Speed() gives 1.0 for it.
    int setSpeed(int entry, float factor) override
    {
        if (entry >= 0 && entry < 4)
            speeds[entry] = factor;
        return 0;
    }
    float Speed(int entry) override { return entry >= 0 && entry < 4 ? speeds[entry] : 1.0f; }
    int setBlockProcessor(IBlockProcessor *) override { return 0; }
    int TrackLevel(int, LevelInfos &) override { return -991; }
    int ClipLevel(LevelInfos &) override { return 0; }
    // The output meters' readings the next ticks get.
    LevelInfos output;
    int OutputLevel(LevelInfos &out) override
    {
        // Copies the whole reading that the test has put into output, so the same values come back
        // on each tick until they are changed.
        out = output;
        return 0;
    }
    int resetMargins() override { return call("resetMargins"); }
    int setTimeStretch(TimeStretchInterface *) override { return 0; }
    int setRecordFile(ref_ptr<WritableClipDoc>, LocatorPos) override { return 0; }
    int setRecordRange(LocatorPos, LocatorDiff) override { return 0; }
    int startRecord(int) override { return 0; }
    int stopRecord() override { return call("stopRecord"); }
    int pause() override { return 0; }
    int resume() override { return 0; }
};

class BoxArrangerHost : public NullArrangerHost {
public:
    // Borrowed pointers that the fixture sets; the engine belongs to BoxTestHost and the player is
    // the box controller.
    BoxRecordingEngine *engine = nullptr;
    IPlayer *player_ = nullptr;
    // Two different players: this one is the engine itself, while boxPlayer() is the controller
    // that sits above it.
    UIRealtimeEngineInterface *player() override { return engine; }
    IPlayer *boxPlayer() override { return player_; }
    // The main controller hands the arranger's locator to the box's cutters.
    std::function<void(LocatorPos)> cutterSync;
    void syncCutterLocators(LocatorPos pos) override
    {
        // Most tests set no callback, and calling an empty std::function would throw.
        if (cutterSync)
            cutterSync(pos);
    }
    // The CD dialog the arranger's remove/up/down act through while it is open.
    ICdDialog *openDialog = nullptr;
    ICdDialog *openCdDialog() override { return openDialog; }
};

// Counts what the box asks of the CD dialog.
class BoxCountingCdDialog : public ICdDialog {
public:
    QWidget widget_;
    int opens = 0;
    // Both openFor() and setLocator() append here, so a test interested in later moves has to
    // clear the list after opening.
    QList<LocatorPos> locators;
    ref_ptr<ArrangerDoc> bound;
    void openFor(const ref_ptr<ArrangerDoc> &arrangement, LocatorPos locator) override
    {
        ++opens;
        bound = arrangement;
        locators << locator;
    }
    void setArrangement(const ref_ptr<ArrangerDoc> &arrangement) override { bound = arrangement; }
    void setLocator(LocatorPos pos) override { locators << pos; }
    void timer() override {}
    QWidget *widget() override { return &widget_; }
    // The track actions asked of the dialog, in order.
    QList<int> trackActions;
    int selectedTrackAction(TrackAction action) override
    {
        trackActions << int(action);
        return 0;
    }
};

class BoxTestHost : public IBoxHost {
public:
    MTSettings s;
    // Index 0 is also given to the arranger's host in SetUp(). Index 1 is the one whose state
    // decides whether a preview is running.
    BoxRecordingEngine engines[2];
    BoxArrangerHost arrangerHost_;
    std::unique_ptr<BoxCountingCdDialog> cd;
    QList<int> fxModes;
    ref_ptr<FXStackDoc> stacks[3];
    int previewStops = 0;

    MTSettings *settings() override { return &s; }
    UIRealtimeEngineInterface *engine(int index) override
    {
        // Only 0 and 1 exist; any other index gets null.
        return index == 0 || index == 1 ? &engines[index] : nullptr;
    }
    void setFXMode(int mode) override { fxModes << mode; }
    // which is used directly as an index and has to be 0, 1 or 2.
    ref_ptr<FXStackDoc> fxStack(int which) override { return stacks[which]; }
    bool previewRunning() override { return engines[1].state == 1; }
    void stopPreview() override
    {
        // Sets the state directly and not through stop(), so the engine's call list stays as it
        // was and stuck has no effect. The counter is what tells a test about it.
        ++previewStops;
        engines[1].state = 2;
    }
    IArrangerHost *arrangerHost() override { return &arrangerHost_; }
    // A real dialog a test installs instead of the counting one.
    ICdDialog *installedCd = nullptr;
    ICdDialog *cdDialog(bool create) override
    {
        // An installed dialog is returned even when create is false. Otherwise the counting dialog
        // is made on the first request with create set, and until then the answer is null.
        if (installedCd)
            return installedCd;
        if (!cd && create)
            cd = std::make_unique<BoxCountingCdDialog>();
        return cd.get();
    }
    QAction *layoutAction(int) override { return nullptr; }
    // The main window's menus and tool bars the key table fills, made on first use.
    std::map<QString, std::unique_ptr<QMenu>> menus;
    std::map<QString, std::unique_ptr<QToolBar>> toolBars;
    QMenu *hotKeyMenu(const QString &title) override
    {
        // The lookup adds an empty entry for a new title, which is filled once. Asking again with
        // the same title gives the same menu, and the host keeps ownership.
        std::unique_ptr<QMenu> &m = menus[title];
        if (!m)
            m = std::make_unique<QMenu>(title);
        return m.get();
    }
    QToolBar *hotKeyToolBar(const QString &title) override
    {
        std::unique_ptr<QToolBar> &t = toolBars[title];
        if (!t)
            t = std::make_unique<QToolBar>(title);
        return t.get();
    }
    bool db = false;
    bool dbAvailable() override { return db; }
    int topLevelSwitches = 0;
    void focusNextTopLevel() override { ++topLevelSwitches; }
};

class BoxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The master gain is the program's one global; a test before may have moved it.
        Globals::AudioConfig().setOutputGain(1.0);
        box = std::make_unique<MTBox>();
        box->setSettings(&host.s);
        // The arranger's host needs its engine before the controller is built with this host. The
        // player can only follow afterwards, since it is the controller itself.
        host.arrangerHost_.engine = &host.engines[0];
        control = std::make_unique<MTBoxControl>(&host, box.get());
        host.arrangerHost_.player_ = control.get();
        control->createControls();
        // A fixed size gives the splitters real widths to divide, which the layout tests read and
        // set.
        box->resize(1400, 1000);
        box->show();
        QApplication::setActiveWindow(box.get());
        // Waits for the window to become active and gives false if that does not happen in time.
        // SetUp() does not fail then; tests that depend on the focus check active themselves.
        active = QTest::qWaitForWindowActive(box.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The controller goes first because it works on the box through a plain pointer. The
        // events left over are handled before the next test starts.
        control.reset();
        box.reset();
        QApplication::processEvents();
    }
    // An arrangement with tracks, bound.
    ref_ptr<ArrangerDoc> bindTracks(int tracks = 2)
    {
        ref_ptr<ArrangerDoc> arr(new ArrangerDoc(tracks));
        // Takes the same way as the program, through the controller's setDoc(), so the arranger
        // control is bound with it.
        control->setDoc(arr);
        QApplication::processEvents();
        return arr;
    }
    void focusCutter(int index)
    {
        // index counts the cutters from 0, whereas focusedPane() answers index + 1 afterwards.
        box->cutterPane(index)->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void focusOutside()
    {
        // The pool's filter line belongs to no pane.
        if (QWidget *edit = box->findChild<QWidget *>(QStringLiteral("filterEdit")))
            edit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Gives null if the cutter's object is not a CutterStandIn, because qobject_cast checks the
    // type at run time.
    CutterStandIn *standIn(int index) { return qobject_cast<CutterStandIn *>(control->cutterObject(index)); }
    void settle() { QApplication::processEvents(); }

    // Declared before the box and the controller, and so destroyed after them.
    BoxTestHost host;
    std::unique_ptr<MTBox> box;
    std::unique_ptr<MTBoxControl> control;
    bool active = false;
};
