#pragma once
// The controller of the editor box. It owns the three pane controllers (the arranger and
// the two cutters), binds the arrangement to them, is the editor's one player (engine 0 of
// the application engine) and forwards the common edit operations to the pane that holds
// the keyboard focus, the arranger when none does. It keeps the clip ring the panes share.
// GUI thread only.

#include "box/CutterStandIn.h"
#include "control/ClipRing.h"
#include "control/ControllerInterfaces.h"
#include "control/IBoxActions.h"
#include "control/ICommonControl.h"
#include "control/IHotKeyActionSetup.h"
#include "control/ICutterHost.h"
#include "control/IPlayer.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

class IBoxHost;
class MTArrangerControl;
class MTBox;

class MTBoxControl : public QObject,
                     public IBoxControl,
                     public IPlayer,
                     public ICutterHost,
                     public IBoxActions,
                     public IHotKeyActionSetup {
    Q_OBJECT
public:
    MTBoxControl(IBoxHost *host, MTBox *box);
    ~MTBoxControl() override;

    // Makes the arranger's and both cutters' controllers; once, right after construction.
    void createControls();

    MTBox *Box() const { return _box; }
    ClipRing &Ring() { return _ring; }
    MTArrangerControl *arrangerControl() const { return _arranger.get(); }
    const ref_ptr<ArrangerDoc> &Doc() const { return _doc; }
    // The cutter controller's object (0 or 1); null before createControls.
    QObject *cutterObject(int index) const;
    ICommonControl *cutterCommon(int index) const;
    // How often a colour template changed the application palette.
    int paletteInstalls() const { return _paletteInstalls; }
    // The cutter that last announced its playback (-1 none yet).
    int playbackCutter() const { return _playbackCutter; }
    // The focused pane: 0 arranger (also when none holds the focus), 1 cutter 1, 2 cutter 2.
    int focusedPane() const;

    // ---- ICommandUser, IBoxControl ----
    void setCmdMgr(CommandManager *manager) override { _mgr = manager; }
    CommandManager *CmdMgr() const override { return _mgr; }
    // One without tracks binds as none and empties the clip ring.
    void setDoc(const ref_ptr<ArrangerDoc> &arrangement) override;
    IArrangerControl *arranger() override;
    IClipEditControl *cutter(int index) override;
    IFXRackControl *masterRack() override;
    int playState() const override { return _playState; }
    void timer() override;
    void deleteMarker(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index) override;
    void setMarkerText(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index,
                       const QString &text) override;
    void setMarkerCommand(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index,
                          const QString &command) override;
    void setMarkerLocator(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index,
                          LocatorPos pos) override;
    void enableRecord(bool on) override;
    void applyColors(const ColorSettings &colors) override;
    void showMasterFXRack(bool on) override;
    void showSpeedFrame(bool on) override;
    // Enables the box's database action (and so the panes' tool bars and menus that show it).
    void enableDBAction(bool on) override;

    // ---- IPlayer ----
    int setSpeedMode(int mode) override;
    LocatorPos playPosition() override { return _playPosition; }
    int LoopMode() override;
    int speedMode() override { return _speedMode; }
    int playState() override { return _playState; }
    PlayingDoc playingDoc() override;
    UIRealtimeEngineInterface *Engine() override;

    // The focused pane's common operations; the arranger's when none holds the focus.
    ICommonControl *focusControl() const;
    bool isArrangerVisible() const;

    // ---- ICutterHost ----
    MTSettings &settings() override;
    CommandManager *arrangerCmdMgr() override;
    IPlayer *player() override { return this; }
    ClipRing &clipRing() override { return _ring; }
    void setPlaybackCutter(int cutter) override { _playbackCutter = cutter; }
    // The arranger's locator and the other cutter follow cutter's locator (pos within its
    // clip); nothing moves back to the cutter.
    void syncLocatorFromCutter(int cutter, LocatorPos pos) override;
    bool isArrangerVisible() override { return static_cast<const MTBoxControl *>(this)->isArrangerVisible(); }
    bool cutterFocused(int cutter) override { return focusedPane() == cutter + 1; }
    QAction *setupHotKeyAction(const CutterHotKeyAction &action, QObject *receiver, const char *slot) override;
    QAction *boxAction(const QString &text) override;
    ref_ptr<ArrangerDoc> arrangement() override { return _doc; }
    int insertClipIntoArranger(const ref_ptr<ClipDoc> &clip, int track, LocatorPos pos,
                               const QString &title) override;
    std::unique_ptr<ITakeTools> takeTools() override;
    IClipBoardControl *clipBoard() override;
    QString uniqueName(const QString &title) override;
    void clipProperties(const ref_ptr<ClipDoc> &clip, bool focusTitle) override;
    void openMarkerDialog(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list,
                          int index) override;
    void updateSpeedControls() override;
    void loadDefaultXFade() override;

    // ---- the key and MIDI tables (IBoxActions, IHotKeyActionSetup) ----
    // The settings the tables register in; the host's unless set.
    void setSettings(MTSettings *settings) override { _tableSettings = settings; }
    // id < 0 registers the box's entries, then the arranger's and both cutters'; id >= 0 runs
    // the key entry id: the box's own first, then the focused pane's. True when one ran.
    bool keyAction(int id) override;
    bool midiAction(int id, float value);
    void midiAction(int id, double value) override { (void)midiAction(id, float(value)); }
    bool setupHotKeyAction(int id, const HotKeyActionEntry &entry, QPointer<QAction> &slot, QObject *receiver,
                           const char *member) override;
    QObject *boxReceiver() override { return this; }
    bool dbAvailable() override;
    // Every action the tables made, in the order of their making.
    QList<QAction *> hotKeyActions() const;

signals:
    void update();
    void LocatorChanged(LocatorPos pos);

public slots:
    int playClip(ref_ptr<ClipDoc> clip, LocatorPos start, LoopSettings &settings) override;
    int playArranger(LocatorPos start, LoopSettings &settings) override;
    int stop(bool resetLocator) override;
    void startStop();
    void resetLocator();
    // The arranger's track recording on or off.
    void RecordStartStop();

    // The master meter and peak read-out, the master gain slider and field, and the
    // cutters' locators following the arranger's (pos in the arrangement).
    void resetMargin();
    void masterGainChanged(int value);
    void masterGainTextChanged(const QString &text);
    void syncCutterLocators(LocatorPos pos);

    void editClip(ref_ptr<ClipDoc> clip);
    void openCDDialog();
    void selectAllInClipboard();
    void deselectAllInClipboard();
    void focusNextWindow();
    void maximizeOrRestoreFocusWindow();
    void restoreArranger() override;
    void FocusFilter();
    void ClearFilter() override;
    void openRecordDialog();

    // Forwarded to the focused pane, in the order of the box's table.
    virtual int editCut();
    virtual int editCopy();
    virtual int editPaste();
    virtual int editProperties();
    virtual int setMarker();
    virtual int delMarker();
    virtual int nextMarker();
    virtual int prevMarker();
    virtual int deleteSelected();
    virtual int zoomIn();
    virtual int zoomOut();
    virtual int zoomInVert();
    virtual int zoomOutVert();
    virtual int zoomComplete();
    virtual int jumpToLocator();
    virtual int zoom300s();
    virtual int zoom60s();
    virtual int zoom30s();
    virtual int zoom10s();
    virtual int zoom2s();
    virtual int setLocatorToSelectionStart();
    virtual int setLocatorToSelectionEnd();
    virtual int setLocatorToStart();
    virtual int setLocatorToEnd();
    virtual int setSelectionStartToLocator();
    virtual int setSelectionEndToLocator();
    virtual int scrollLeft();
    virtual int scrollRight();
    virtual int scrollUp();
    virtual int scrollDown();
    virtual int clearSelection();
    virtual int selectAll();
    virtual int selectIncludeLoopMode();
    virtual int selectExcludeLoopMode();
    virtual int selectNoLoopMode();
    virtual int SelectionToClipboard();
    virtual int SelectionToTake();
    virtual int SelectionToDB();
    virtual int SelectionToFile();

private:
    MTSettings *tableSettings() const;
    bool boxKeyAction(int id);
    bool boxMidiAction(int id, float value);
    void registerBoxActions();
    // The speed keys on the focused pane; true when the entry was one of them.
    void speedStep(bool up);
    void speedMode(int mode, bool askPane);
    void leaveTextField();
    void setMonitorFader(float value);
    void faderStartStop(float value);
    // The CD dialog's track requests to the arranger's CD slots.
    void connectCdTrackRequests(QObject *dialog);
    // The CD dialog's track buttons answer the keys of the box's actions for the same
    // CD-track commands, now and after the keys change.
    void shareCdTrackKeys(QWidget *dialog);
    int _play(LocatorPos start, const LoopSettings &loop);
    void connectLevelWidgets();
    // Cutter index's locator at pos of the arrangement, when its clip lies on a track.
    void syncCutter(int index, LocatorPos pos);
    int stopPreviewIfRunning();
    void focusCutter(int index);
    void focusArranger();
    template <typename Op> int forward(Op op);

    IBoxHost *_host;
    MTBox *_box;
    CommandManager *_mgr = nullptr;
    ClipRing _ring;
    ref_ptr<ArrangerDoc> _doc;
    std::unique_ptr<MTArrangerControl> _arranger;
    CutterParts _cutters[2];
    int _nextCutter = 0;
    int _speedMode = 1;
    int _playState = 0;
    LocatorPos _playPosition = 0;
    int _playbackCutter = -1;
    int _paletteInstalls = 0;
    bool _cdConnected = false;
    bool _dbAction = false;
    bool _syncing = false;
    MTSettings *_tableSettings = nullptr;
    // The box's action entries, in table order.
    std::vector<QPointer<QAction>> _boxActions;
    // The cutters' global actions by their German text, in the order of their making.
    QHash<QString, QPointer<QAction>> _cutterActions;
    QList<QPointer<QAction>> _madeActions;
};
