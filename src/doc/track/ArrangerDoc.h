#pragma once
// The arrangement: the ordered tracks of the arranger, its text and CD markers and three
// ducking settings. It observes its tracks and marker lists and passes their changes on.
//
// Threads: only the GUI thread changes the track list; the engine looks tracks up in it
// (Track, indexOfTrack) while it reads them. A small lock guards the vector for those
// lookups; it is held only for the vector operation itself, never across a notification
// or a track read.

#include "basic/DocumentObject.h"
#include "basic/Observer.h"
#include "basic/vnVector.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/TrackDoc.h"

#include <QMutex>

class ArrangerDoc;

class TrackEvent : public Event {
public:
    TrackEvent(int index, const ref_ptr<TrackDoc> &track) : index(index), track(track) {}
    int index;
    ref_ptr<TrackDoc> track;
};
class AddedTrackEvent : public TrackEvent {
    using TrackEvent::TrackEvent;
};
class RemoveTrackEvent : public TrackEvent {
    using TrackEvent::TrackEvent;
};
class RemovedTrackEvent : public TrackEvent {
    using TrackEvent::TrackEvent;
};


// A text-marker list of the arrangement: no owner bounds it; it announces its changes on
// itself and writes itself under its name ("TextMarkerList" or "CDMarkerList").
class ArrangerTextMarkerList : public TextMarkerList {
public:
    ArrangerTextMarkerList(const char *name, ArrangerDoc *arrangement);
    const char *typeName() const override { return _name; }
    ArrangerDoc *Arrangement() const { return _arrangement; }

private:
    const char *_name;
    ArrangerDoc *_arrangement;
};

bool isCDMarkerList(const TextMarkerList *list);

class ArrangerDoc : public DocumentObject, public Observer {
public:
    explicit ArrangerDoc(int trackCount = 0);
    ~ArrangerDoc() override;
    ArrangerDoc(const ArrangerDoc &) = delete;
    ArrangerDoc &operator=(const ArrangerDoc &) = delete;

    void registerUids(UidRegistry *registry) override;
    const char *typeName() const override { return "Arrangement"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;
    ref_ptr<DocumentObject> child(int index) const override;
    ref_ptr<DocumentObject> childAt(int index) const override { return child(index); }
    int childCount() const override { return TrackCount(); }

    int notify(ObservedSubject *subject, Event *event) override;
    using DocumentObject::notify; // as a subject: to its own observers

    // Safe from the engine thread.
    int TrackCount() const;
    ref_ptr<TrackDoc> Track(int i) const;
    int indexOfTrack(const TrackDoc *track) const;
    int indexOfTrack(const ref_ptr<TrackDoc> &track) const { return indexOfTrack(track.get()); }

    int findTrackOfClip(const ClipDoc *clip, int *clipIndex = nullptr) const;
    ref_ptr<ClipDoc> findClipByUid(const Uid &uid, int *trackIndex = nullptr, int *clipIndex = nullptr) const;

    int _addTrack(const ref_ptr<TrackDoc> &track, int index);
    ref_ptr<TrackDoc> insertNewTrack(int index);
    ref_ptr<TrackDoc> _removeTrack(int index);

    const ref_ptr<ArrangerTextMarkerList> &TextMarkers() const { return _textMarkers; }
    const ref_ptr<ArrangerTextMarkerList> &CDMarkers() const { return _cdMarkers; }

    bool DuckingOn() const { return _duckingOn; }
    float DuckingLevel() const { return _duckingLevel; }
    float DuckingLength() const { return _duckingLength; }
    // Stores all three and always announces.
    int setDucking(bool on, float level, float length);

    ref_ptr<ArrangerDoc> clone(const ref_ptr<ArrangerDoc> &target = nullptr) const;

    // Facts for a mixdown of [start, start + length) (length < 0: up to the end of the
    // longest track). Every out-parameter may be null.
    static void mixdownInfo(ref_ptr<ArrangerDoc> arrangement, int32_t start, int32_t length, int *channels,
                            int32_t *maxLength, bool *anySolo, int *clipsInRange, int *silentClips);

    // The arrangement file (root "Arrangement"): null for an empty path or when no
    // arrangement element was reached, else the arrangement as far as it could be read.
    // parseFailure (may be null) gets the parser's words and place when the file is broken.
    static ref_ptr<ArrangerDoc> loadFromFile(const QString &path, QString *parseFailure = nullptr);

private:
    void readTrack(XML::Element &element);

    mutable QMutex _tracksMutex;
    vnMemVector<ref_ptr<TrackDoc>> _tracks;
    ref_ptr<ArrangerTextMarkerList> _textMarkers;
    ref_ptr<ArrangerTextMarkerList> _cdMarkers;
    bool _duckingOn = false;
    float _duckingLevel = -12.0f;
    float _duckingLength = 0.1f;
};
