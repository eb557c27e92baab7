#pragma once
// The controller of one cutter pane. The box creates two, the first for cutter 1. Each shows
// one clip (or none) in its pane, turns the view's gesture requests into commands on the
// arrangement's command manager (so cutter edits share the arrangement's undo history and
// journal, and one gesture is one undo step), implements the editors' common operations,
// and observes the shown clip: the observer only sets flags, the box's UI tick applies them,
// so a burst of clip events costs one caption refresh. What it needs of the box and the
// main controller it reaches through ICutterHost. GUI thread only.
//
// The sources are split by subject: MTClipEditControl.cpp (construction, clip, observer,
// timer, focus, caption, setup), MTClipEditControlCommon.cpp (the common operations and the
// cutter's global actions), MTClipEditControlEdit.cpp (the edit requests) and
// MTClipEditControlMenus.cpp (context and template menus).

#include "basic/UserInterface.h"
#include "control/ControllerInterfaces.h"
#include "control/ICommonControl.h"
#include "gui/control/ClipEditControl.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class FXRackControl;
class ClipEditor;
class ColorSettings;
class FocusControl;
class ICutterHost;
class MTClipEdit;
class MTClipEditor;
class QHBoxLayout;
class QWidget;
class TrackClipData;

class MTClipEditControl : public ClipEditControl, public IClipEditControl, public ICommonControl {
    Q_OBJECT
public:
    // The global cutter actions, in the order of the hot-key table.
    enum GlobalAction {
        ActSelectToStart = 0,
        ActSelectToEnd,
        ActAddRegion,
        ActMuteSelection,
        ActDuplicateSelection,
        ActEditNoCurve,
        ActEditVolCurve,
        ActEditPanCurve,
        ActSelectionToTakeAsk,
        GlobalActionCount
    };
    // The entries of the pane's own menus that run no action.
    enum MenuId {
        MenuUnskip = 1,
        MenuMarkRegion = 2,
        MenuEditMarker = 1,
        MenuGeneralMarkRegion = 1,
        MenuClipProperties = 2,
        MenuCurveLinear = 0,
        MenuCurveLog = 1,
        MenuCurveCosine = 6,
        MenuResetNode = 100,
        MenuRemoveNode = 101,
    };

    // index: 0 for the box's first cutter, 1 for the second. The form is not owned.
    MTClipEditControl(ICutterHost *host, MTClipEditor *form, int index);
    ~MTClipEditControl() override;

    int cutterIndex() const { return _index; }
    MTClipEditor *form() const { return _form; }
    MTClipEdit *clipEdit() const;
    bool isFocused() const;
    // The global cutter actions (shared by both controllers; null before registration).
    static QAction *globalAction(int which);
    static bool globalActionsEnabled();
    // The German text of a global cutter action.
    static QString globalActionText(int which);
    // Runs this controller's slot of a global cutter action.
    void runCutterAction(int which);
    QToolBar *paneToolBar() const { return _toolBar; }
    QAction *paneVolAction() const { return _volAction; }
    QAction *panePanAction() const { return _panAction; }
    LocatorPos playStartLocator() const { return _playStart; }
    // Caption refreshes done by the timer so far (the flags' coalescing shows in it).
    int captionRefreshes() const { return _captionRefreshes; }
    bool hasFXRack() const { return _rackLayout != nullptr; }
    QWidget *fxRackForm() const { return _rackForm; }
    QString fxRackHeader() const { return _rackHeader; }

    // ---- TimeViewControl / ClipEditControl ----
    void doSetLocator(LocatorPos pos) override;
    void updateTimeTexts() override;
    bool followPlayback() override;
    bool fixedHeadScrolling() override;
    double leadInSeconds() override { return leadOutSeconds(); }
    double leadOutSeconds() override;
    void refreshMarkers() override {}
    float normalizeLevel() override;
    int volumeRampLength() override;
    int preRollSamples() override;
    double yRange() override;
    double yViewStart() override;
    double yViewEnd() override;
    double yViewLength() override;
    void emitYViewChanged(LocatorPos start, LocatorDiff length) override;
    CommandManager *CmdMgr() override;
    int notify(ObservedSubject *subject, Event *event) override;

    // ---- IClipEditControl (IEditorSetup) ----
    void setClip(const ref_ptr<ClipDoc> &clip) override;
    ref_ptr<ClipDoc> Clip() const override { return ClipEditControl::Clip(); }
    IFXRackControl *fxRack() override;
    void showFXRack(bool on) override;
    TimeViewControl *timeControl() override { return this; }
    void applySetup(const EditorSetup &setup) override;
    bool storeSetup(EditorSetup &setup) override;
    int executeEditorSetupCommand() override;

    // ---- ICommonControl ----
    bool canChangeSpeed() override { return true; }
    void startPlay() override;
    void stopPlay(bool resetLocator) override;
    void resetLocator() override;
    bool keyAction(int id) override;
    bool midiAction(int, float) override { return false; }
    int editCut() override;
    int editCopy() override;
    int editPaste() override;
    int editProperties() override;
    int delMarker() override;
    int setMarker() override;
    int nextMarker() override;
    int prevMarker() override;
    int deleteSelected() override;
    int zoomIn() override;
    int zoomOut() override;
    int zoomInVert() override;
    int zoomOutVert() override;
    int zoomComplete() override;
    int jumpToLocator() override;
    int zoom300s() override { return zoomSeconds(300); }
    int zoom60s() override { return zoomSeconds(60); }
    int zoom30s() override { return zoomSeconds(30); }
    int zoom10s() override { return zoomSeconds(10); }
    int zoom2s() override { return zoomSeconds(2); }
    int setLocatorToSelectionStart() override;
    int setLocatorToSelectionEnd() override;
    int setLocatorToStart() override;
    int setLocatorToEnd() override;
    int setSelectionStartToLocator() override;
    int setSelectionEndToLocator() override;
    int scrollLeft() override;
    int scrollRight() override;
    int scrollUp() override;
    int scrollDown() override;
    int clearSelection() override;
    int selectAll() override;
    int selectIncludeLoopMode() override { return selectLoopMode(2); }
    int selectExcludeLoopMode() override { return selectLoopMode(1); }
    int selectNoLoopMode() override { return selectLoopMode(0); }
    // The selection (the whole clip without one) as a copy in the pool, a take, a database
    // entry or a file (MTClipEditControlTake.cpp).
    int SelectionToClipboard() override;
    int SelectionToTake() override;
    int SelectionToDB() override;
    int SelectionToFile() override;
    // A take rendered from the selection; asCutter always asks and only offers to put the
    // take back in place of the selection.
    int _SelectionToTake(bool asCutter);

    // A copy of [start, start + length) of the clip as a new clip made on a private command
    // manager (length 0 or less: the whole clip); null when any step fails.
    ref_ptr<ClipDoc> rangeCopy(LocatorPos start, LocatorDiff length) const;
    // The loop button's tool tip for its current state.
    QString loopToolTip() const;

public slots:
    void setEditor(const ColorSettings &colors);
    void timer();
    void setFocusToView();
    void displayFocus(bool focused);
    void focusChanged(bool focused);
    void snapMarkerChanged(bool on);
    int showAreaOfInterest();
    void setAxisView(double start, double length);
    void updateClipProperties();
    int setClipTitle(const QString &title);
    int setGainByText(const QString &text);
    int setPanByText(const QString &text);
    int setPan(int value);
    void startGain();
    void endGain();
    void startPan();
    void endPan();
    void clickedStopButton();
    void setEditLocator(LocatorPos pos);

    // Edit requests of the view.
    int moveRegionTo(LocatorPos destination, LocatorPos start, LocatorDiff length);
    int setFadeInLength(LocatorDiff length);
    int setFadeOutLength(LocatorDiff length);
    int setFadeInType(int type);
    int setFadeOutType(int type);
    int setFadeInStretch(float hor, float ver);
    int setFadeOutStretch(float hor, float ver);
    int insertPanMarker(LocatorPos start, GainType value, CurveTypeValue curve);
    int movePanMarkers(int from, int to, LocatorDiff byLocator, GainType byValue);
    int setPanMarkerType(int idx, CurveTypeValue curve) { return setPanMarkerType(idx, curve, -1); }
    int setPanMarkerType(int idx, CurveTypeValue curve, int to);
    int removePanMarkers(int from, int to);
    int removePanNodes();
    int moveTextMarker(int index, LocatorPos position, int &newIndex);
    int markRegion(LocatorPos position);
    int selectToStart();
    int selectToEnd();
    int muteSelection();
    int duplicateSelection();
    int addRegion();
    void editPanCurve(bool on);
    void editVolCurve(bool on);
    void editNoCurve();
    void toogleEditPanCurve();
    void toogleEditVolCurve();
    void LoopButtonClicked();
    // The global action "Zeitbereich in Cutter zusammenführen".
    int SelectionToTakeAsk();

    // Menus of the view.
    int openSelectionMenu();
    int openRegionBorderMenu(LocatorPos position);
    int openMarkerMenu();
    int openMenu();
    int openXFadeMenu();
    int openVolumeMarkerMenu(uint index);
    int openPanMarkerMenu(uint index);
    int openFadeInMenu() { return openFadeMenu(false); }
    int openFadeOutMenu() { return openFadeMenu(true); }
    int openFadeMenu(bool out);

    void startPlayFromView() { startPlay(); }
    void stopPlayFromView(bool reset) { stopPlay(reset); }

signals:
    void AxisViewChanged(double start, double length);

private:
    // Switches all nine global actions and remembers the state for both controllers.
    static void enableGlobalActions(bool on);
    // The controller that goes takes the program-wide action pointers with it.
    static void forgetGlobalActions();
    void connectView();
    void setupWidgets();
    void applyFocusColors(const ColorSettings &colors, bool focused);
    void registerActions();
    void buildToolBar();
    // The stretches of the default fade template of that side, applied before a first fade.
    int applyDefaultFadeStretch(bool out);
    int zoomSeconds(int seconds);
    int selectLoopMode(int state);
    void setLoopState(int state);
    void setPlayButtonState();
    bool playingHere() const;
    void pointerFollow(LocatorPos c, LocatorPos start, LocatorDiff length);
    int nodeMenu(uint index, bool pan);
    // Menu helpers: a box or cutter action as an entry whose id refers to the action.
    void addActionItem(std::vector<MenuItem> &menu, std::vector<QAction *> &actions, QAction *action,
                       bool onlyEnabled = false);
    void addBoxItem(std::vector<MenuItem> &menu, std::vector<QAction *> &actions, const QString &text,
                    bool onlyEnabled = false);
    int runMenu(const std::vector<MenuItem> &menu, const std::vector<QAction *> &actions);
    bool ringHoldsClip() const;
    // The effect stack a take of this cutter renders with: 2 the first cutter's, 3 the second's.
    int takeFXChoice() const;
    int replaceRangeByTake(const QString &fname, LocatorPos start, bool selected);
    int placeTake(const QString &fname, int target, LocatorPos start);
    QWidget *viewWidget() const;

    ICutterHost *_host;
    MTClipEditor *_form;
    int _index;
    LocatorPos _playStart = 0;
    std::unique_ptr<FocusControl> _focus;
    bool _lengthChanged = false;
    bool _propertiesChanged = false;
    bool _attaching = false;
    int _captionRefreshes = 0;

    QHBoxLayout *_rackLayout = nullptr;
    QWidget *_rackForm = nullptr;
    std::unique_ptr<FXRackControl> _rackControl;
    QString _rackHeader;

    QPointer<QToolBar> _toolBar;
    QPointer<QAction> _paneCopies[4];
    QPointer<QAction> _volAction;
    QPointer<QAction> _panAction;
};

// Base first: the menu ids of a box action entry start here.
constexpr int kCutterActionMenuBase = 10000;
