#pragma once
// The generic controller of one clip shown in a clip view. It holds and observes the clip
// and turns the view's gestures and the editor's commands into undoable edits: every edit
// runs through CmdMgr(), as a rule inside one named command group so that it is one undo
// step, and then moves the locators, selection and view so that the result is in sight.
// The clip editor derives its controller from it and supplies its settings and the command
// manager. GUI thread only.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "control/ControlBase.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/XFadeDoc.h"
#include "gui/control/TimeViewControl.h"

#include <QString>

#include <memory>
#include <vector>

class CommandGroup;
class MarkerListParent;

// A result code handed back by reference through a signal.
using ErrorCode = int;
// A linear gain factor (1.0 unity) and the curve type of an envelope node.
using GainType = float;
using CurveTypeValue = int;

class ClipEditControl : public TimeViewControl, public ControlBase {
    Q_OBJECT
public:
    ClipEditControl();
    ~ClipEditControl() override;

    LocatorDiff docLength() const override;
    int playClip(LocatorPos start, LoopSettings &settings) override;

    virtual void refreshMarkers() = 0;
    virtual float normalizeLevel() = 0;
    virtual int volumeRampLength() = 0;
    virtual int preRollSamples() = 0;
    virtual double yRange() = 0;
    virtual double yViewStart() = 0;
    virtual double yViewEnd() = 0;
    virtual double yViewLength() = 0;
    virtual void emitYViewChanged(LocatorPos start, LocatorDiff length);
    // Records the editor's view state as an undoable setup command; nothing here.
    virtual int executeEditorSetupCommand() { return 0; }

    CommandManager *CmdMgr() override = 0;
    int notify(ObservedSubject *subject, Event *event) override;

    const ref_ptr<ClipDoc> &Clip() const { return _clip; }
    void setClip(ref_ptr<ClipDoc> clip);
    int delMarker(ref_ptr<MarkerListParent> parent, LocatorPos loc);
    int newMarker(ref_ptr<MarkerListParent> parent, LocatorPos loc);
    void showClipGain(float gain);
    // The largest absolute display value of the clip range (16-bit scale) with the clip's
    // gain, envelopes and fades applied; 0 without clip or when nothing can be read.
    int peakLevel(LocatorPos start, LocatorDiff length);
    int openGroupCount() const { return int(_openGroups.size()); }

public slots:
    int startCommandGroup(const QString &name);
    void endCommandGroup() { endCommandGroup(false); }
    void endCommandGroup(bool cancel);
    int clear();
    int addMarker();
    int deleteMarker();
    int fadeIn();
    int fadeOut();
    int removeVolumeNodes();
    int skipInner();
    int skipOuter();
    int Unskip();
    int editClip(ref_ptr<const ClipDoc> clip);
    int addClip(LocatorPos pos, ref_ptr<const ClipDoc> clip);
    void setLocatorNextMarker() {}
    void setLocatorPreviousMarker() {}
    int insertVolumeMarker(LocatorPos start, GainType gain, CurveTypeValue ct);
    int moveVolumeMarkers(int idxfrom, int idxto, LocatorDiff byl, GainType byv);
    int removeVolumeMarkers(int idxfrom, int idxto);
    int setVolumeMarkerType(int idx, CurveTypeValue ct) { return setVolumeMarkerType(idx, ct, -1); }
    int setVolumeMarkerType(int idx, CurveTypeValue ct, int idxTo);
    int normalize();
    int trimRightRegion(LocatorPos pos, LocatorDiff samples);
    int trimLeftRegion(LocatorPos pos, LocatorDiff samples);
    int setXFadeOut(uint idx, LocatorDiff len);
    int setXFadeIn(uint idx, LocatorDiff len);
    int setXFadeEqualPower(uint idx, bool val);
    int setXFadeCenter(uint idx, double x, double y);
    int setXFade(uint idx, const XFadeDoc &xf);
    int clipInner();
    void setYView(LocatorPos start, LocatorDiff length) { emitYViewChanged(start, length); }
    int setGain(int value);

signals:
    void YViewChanged(LocatorPos start, LocatorDiff length);
    void ClipGain(int position);
    void ClipGainText(const QString &text);
    void addInnerClip(ref_ptr<ClipDoc> clip, LocatorPos start, LocatorDiff length, bool flag, ErrorCode &rc);

protected:
    // The x view around p after an edit that changed the clip's length.
    void xViewAround(LocatorPos p, int64_t newLength);
    // -945 without clip or manager, -971 for a region index beyond the clip's regions.
    int checkRegion(uint idx);
    int changeXFade(uint idx, const QString &group, const XFadeDoc &xf);

    ref_ptr<ClipDoc> _clip;
    bool _settingGain = false;
    std::vector<std::unique_ptr<CommandGroup>> _openGroups;
};
