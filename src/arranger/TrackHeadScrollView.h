#pragma once
// The column of track heads left of the arranger view, one head per track, each as high
// as one arranger track. The column never scrolls on its own: a scroll request becomes
// trackHeadsMoving, the arranger moves its track view, and the column follows through
// setTrackGeometry, so the heads always stand beside their tracks.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "basic/types.h"
#include "gui/view/FakeScrollView.h"
#include "gui/view/RepaintScheduler.h"

#include <QStringList>
#include <memory>
#include <vector>

class TrackHeadControl;

class TrackHeadScrollView : public FakeScrollView, public Observer, public RepaintScheduler {
    Q_OBJECT
public:
    using GainType = float;

    explicit TrackHeadScrollView(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~TrackHeadScrollView() override;

    void setArrangement(const ref_ptr<ArrangerDoc> &arrangement);
    const ref_ptr<ArrangerDoc> &arrangement() const { return _arrangement; }
    void setTrackCount(int n);
    void setTrackGeometry(int y, int h);
    void setInputNames(const QStringList &names);
    void setOutputNames(const QStringList &names);
    const QStringList &inputNames() const { return _inputNames; }
    const QStringList &outputNames() const { return _outputNames; }
    void endActions();
    bool anySolo() const;
    int trackHeight() const { return _trackHeight; }
    int headCount() const { return int(_heads.size()); }
    TrackHeadControl *head(int i) const;

    void setContentsPos(int x, int y) override;
    int notify(ObservedSubject *subject, Event *event) override;
    void repaintNow() override;

    QSize sizeHint() const override { return QSize(24, 24); }
    QSize minimumSizeHint() const override { return QSize(24, 24); }

signals:
    void setTrackName(ref_ptr<TrackDoc> track, const QString &name);
    void setTrackMute(ref_ptr<TrackDoc> track, bool on);
    void setTrackSolo(ref_ptr<TrackDoc> track, bool on);
    void setTrackGain(ref_ptr<TrackDoc> track, float gain);
    void setTrackPan(ref_ptr<TrackDoc> track, float pan);
    void setTrackRecord(ref_ptr<TrackDoc> track, bool on);
    void setTrackInput(ref_ptr<TrackDoc> track, const QString &name);
    void setTrackOutput(ref_ptr<TrackDoc> track, const QString &name);
    void setTrackRecordGain(ref_ptr<TrackDoc> track, float gain);
    void startCommandGroup(const QString &name);
    void endCommandGroup(bool rollBack);
    void trackHeadsMoving(int x, int y);
    void trackHeadsResized();
    void setLocator(LocatorPos pos);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebind();

    std::vector<std::unique_ptr<TrackHeadControl>> _heads;
    QStringList _inputNames;
    QStringList _outputNames;
    ref_ptr<ArrangerDoc> _arrangement;
    int _trackHeight = 40;
    bool _internalScroll = false;
};
