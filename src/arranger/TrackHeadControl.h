#pragma once
// The head of one arranger track: shows the track's state, follows it by observing the
// track, and turns every edit in the head into a signal of its column, which the arranger
// control runs as undoable track commands. The head never changes the track itself.

#include "arranger/TrackHead.h"
#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

class TrackHeadScrollView;

class TrackHeadControl : public TrackHead, public Observer {
    Q_OBJECT
public:
    TrackHeadControl(TrackHeadScrollView *owner, int trackIndex, QWidget *parent = nullptr,
                     const char *name = nullptr);
    ~TrackHeadControl() override;

    void setTrack(const ref_ptr<TrackDoc> &track);
    const ref_ptr<TrackDoc> &track() const { return _track; }
    int trackIndex() const { return _trackIndex; }
    void refresh();

    int notify(ObservedSubject *subject, Event *event) override;

    // The entries of the clip list, the input and the output menus (as they open).
    std::vector<MenuItem> clipMenu() const;
    std::vector<MenuItem> streamMenu(bool input) const;

public slots:
    void setName(const QString &name);
    void setMute(bool on);
    void setSolo(bool on);
    void setGain(int value);
    void setPan(int value);
    void setRecord(bool on);
    void setRecordGain(int value);
    void trackInputActivated(int n);
    void trackOutputActivated(int n);
    void trackInputClicked();
    void trackOutputClicked();
    void endRecordGain();
    void startRecordGain();
    void startGain();
    void endGain();
    void startPan();
    void endPan();
    void sampleCountClicked() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The track of this head's number in the owner's arrangement, looked up anew for
    // every request.
    ref_ptr<TrackDoc> ownerTrack() const;
    void streamClicked(bool input);

    TrackHeadScrollView *_owner;
    int _trackIndex;
    ref_ptr<TrackDoc> _track;
};
