#pragma once
// The box's cutter controllers and the plain one it uses until a real cutter controller is
// installed. A cutter controller works on one pane of the box ("clipEditor1" or
// "clipEditor2"): it registers the pane with the focus tracker, keeps the clip it is given
// and answers the common operations. The plain one shows nothing and answers every
// operation with -945. GUI thread only.

#include "box/RackKeeper.h"
#include "control/ControllerInterfaces.h"
#include "control/ICommonControl.h"
#include "doc/setup/EditorSetup.h"
#include "gui/control/TimeViewControl.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class FocusControl;
class ICutterHost;
class QWidget;

// What the box keeps of one cutter controller. object owns the controller; edit and common
// are its two faces (null for none); focusView gives its view the keyboard focus.
struct CutterParts {
    std::unique_ptr<QObject> object;
    IClipEditControl *edit = nullptr;
    ICommonControl *common = nullptr;
    std::function<void()> focusView;
};

// Makes the controller of cutter index (0 or 1) on its pane; host is the box around it.
using CutterControlFactory = std::function<CutterParts(QWidget *pane, int index, ICutterHost *host)>;
// Installs the factory and returns the previous one; without one the box makes CutterStandIns.
CutterControlFactory setCutterControlFactory(CutterControlFactory factory);
CutterParts createCutterControl(QWidget *pane, int index, ICutterHost *host);

// A time control without a view: the kept clip is its document.
class StandInTimeControl : public TimeViewControl {
public:
    ref_ptr<ClipDoc> clip;
    LocatorDiff docLength() const override { return clip ? clip->Length() : 0; }
    bool followPlayback() override { return false; }
    bool fixedHeadScrolling() override { return false; }
    double leadInSeconds() override { return 0; }
    double leadOutSeconds() override { return 0; }
    int playClip(LocatorPos, LoopSettings &) override;
};

class CutterStandIn : public QObject, public IClipEditControl, public ICommonControl {
    Q_OBJECT
public:
    explicit CutterStandIn(QWidget *pane);
    ~CutterStandIn() override;

    QWidget *pane() const { return _pane; }
    // The call names in order, for the tests that follow the forwarding.
    QStringList calls;

    // IClipEditControl.
    void setClip(const ref_ptr<ClipDoc> &clip) override;
    ref_ptr<ClipDoc> Clip() const override { return _clip; }
    IFXRackControl *fxRack() override { return _rack.get(); }
    void showFXRack(bool on) override;
    TimeViewControl *timeControl() override { return &_time; }
    void applySetup(const EditorSetup &setup) override { _setup = setup; }
    bool storeSetup(EditorSetup &setup) override;
    int executeEditorSetupCommand() override { return 0; }

    // ICommonControl.
    bool canChangeSpeed() override { return true; }
    void startPlay() override { calls << QStringLiteral("startPlay"); }
    void stopPlay(bool) override { calls << QStringLiteral("stopPlay"); }
    void resetLocator() override { calls << QStringLiteral("resetLocator"); }
    bool keyAction(int) override { return false; }
    bool midiAction(int, float) override { return false; }
    int editCut() override { return answer("editCut"); }
    int editCopy() override { return answer("editCopy"); }
    int editPaste() override { return answer("editPaste"); }
    int editProperties() override { return answer("editProperties"); }
    int delMarker() override { return answer("delMarker"); }
    int setMarker() override { return answer("setMarker"); }
    int nextMarker() override { return answer("nextMarker"); }
    int prevMarker() override { return answer("prevMarker"); }
    int deleteSelected() override { return answer("deleteSelected"); }
    int zoomIn() override { return answer("zoomIn"); }
    int zoomOut() override { return answer("zoomOut"); }
    int zoomInVert() override { return answer("zoomInVert"); }
    int zoomOutVert() override { return answer("zoomOutVert"); }
    int zoomComplete() override { return answer("zoomComplete"); }
    int jumpToLocator() override { return answer("jumpToLocator"); }
    int zoom300s() override { return answer("zoom300s"); }
    int zoom60s() override { return answer("zoom60s"); }
    int zoom30s() override { return answer("zoom30s"); }
    int zoom10s() override { return answer("zoom10s"); }
    int zoom2s() override { return answer("zoom2s"); }
    int setLocatorToSelectionStart() override { return answer("setLocatorToSelectionStart"); }
    int setLocatorToSelectionEnd() override { return answer("setLocatorToSelectionEnd"); }
    int setLocatorToStart() override { return answer("setLocatorToStart"); }
    int setLocatorToEnd() override { return answer("setLocatorToEnd"); }
    int setSelectionStartToLocator() override { return answer("setSelectionStartToLocator"); }
    int setSelectionEndToLocator() override { return answer("setSelectionEndToLocator"); }
    int scrollLeft() override { return answer("scrollLeft"); }
    int scrollRight() override { return answer("scrollRight"); }
    int scrollUp() override { return answer("scrollUp"); }
    int scrollDown() override { return answer("scrollDown"); }
    int clearSelection() override { return answer("clearSelection"); }
    int selectAll() override { return answer("selectAll"); }
    int selectIncludeLoopMode() override { return answer("selectIncludeLoopMode"); }
    int selectExcludeLoopMode() override { return answer("selectExcludeLoopMode"); }
    int selectNoLoopMode() override { return answer("selectNoLoopMode"); }
    int SelectionToClipboard() override { return answer("SelectionToClipboard"); }
    int SelectionToTake() override { return answer("SelectionToTake"); }
    int SelectionToDB() override { return answer("SelectionToDB"); }
    int SelectionToFile() override { return answer("SelectionToFile"); }

public slots:
    // Gives the pane the keyboard focus as a window activation does.
    void setFocusToView();

private:
    int answer(const char *call);

    QPointer<QWidget> _pane;
    ref_ptr<ClipDoc> _clip;
    EditorSetup _setup;
    StandInTimeControl _time;
    std::unique_ptr<RackKeeper> _rack;
    std::unique_ptr<FocusControl> _focus;
};
