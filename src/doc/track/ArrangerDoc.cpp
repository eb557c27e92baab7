/*
 * Keeps the ordered track list, relays the changes of tracks and marker lists to the arrangement's
 * own observers, and handles copying, mixdown facts and XML. Track insertions and removals pass
 * through _addTrack and _removeTrack, which pair the list change with attaching or detaching and
 * with events. Lookups go through the locked accessors, and notifications go out after the lock is
 * released. Loading builds an empty arrangement and lets read fill it, so a failure partway leaves
 * the part already read.
 */
#include "doc/track/ArrangerDoc.h"

#include "basic/XmlText.h"
#include "basic/startup.h"
#include "basic/sysinfo.h"
#include "basic/xml/XML.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/LoadErrors.h"
#include "file/CanonicalDirs.h"

#include <QCoreApplication>

#include <cstdio>

ArrangerTextMarkerList::ArrangerTextMarkerList(const char *name, ArrangerDoc *arrangement)
    : TextMarkerList(nullptr, false), _name(name), _arrangement(arrangement)
{
    setPostOnSelf(true);
}

bool isCDMarkerList(const TextMarkerList *list)
{
    // The two lists share one class, so the type name is what tells them apart. A null list counts
    // as no CD marker list.
    return list && qstrcmp(list->typeName(), "CDMarkerList") == 0;
}

ArrangerDoc::ArrangerDoc(int trackCount)
{
    for (int i = 0; i < trackCount; ++i)
        insertNewTrack(i);
    _textMarkers = new ArrangerTextMarkerList("TextMarkerList", this);
    _cdMarkers = new ArrangerTextMarkerList("CDMarkerList", this);
    _textMarkers->attach(this);
    _cdMarkers->attach(this);
}

ArrangerDoc::~ArrangerDoc()
{
    // Goes through _removeTrack so that remaining observers see the tracks leave and this object
    // is detached from them; a track may outlive the arrangement through other references.
    while (TrackCount() > 0)
        _removeTrack(0);
    // Detach before releasing: a list that someone else still holds must not notify a destroyed
    // arrangement.
    _textMarkers->detach(this);
    _cdMarkers->detach(this);
    _cdMarkers.release();
    _textMarkers.release();
}

int ArrangerDoc::TrackCount() const
{
    QMutexLocker lock(&_tracksMutex);
    return _tracks.count();
}

ref_ptr<TrackDoc> ArrangerDoc::Track(int i) const
{
    QMutexLocker lock(&_tracksMutex);
    if (i < 0 || i >= _tracks.count())
        return nullptr;
    // The reference is copied while the lock is held, so the caller's track stays alive even if it
    // is removed from the list right afterwards.
    return _tracks.at(i);
}

int ArrangerDoc::indexOfTrack(const TrackDoc *track) const
{
    QMutexLocker lock(&_tracksMutex);
    for (int i = 0; i < _tracks.count(); ++i)
        if (_tracks.at(i).get() == track)
            return i;
    return -1;
}

ref_ptr<DocumentObject> ArrangerDoc::child(int index) const
{
    return ref_ptr<DocumentObject>(Track(index).get());
}

int ArrangerDoc::findTrackOfClip(const ClipDoc *clip, int *clipIndex) const
{
    const int n = TrackCount();
    for (int t = 0; t < n; ++t) {
        const ref_ptr<TrackDoc> track = Track(t);
        // A track asked for by index can be null if the list shrank since the count was taken; it
        // then counts as not containing the clip.
        const int c = track ? track->indexOfClip(clip) : -1;
        if (c >= 0) {
            if (clipIndex)
                *clipIndex = c;
            return t;
        }
    }
    return -1;
}

ref_ptr<ClipDoc> ArrangerDoc::findClipByUid(const Uid &uid, int *trackIndex, int *clipIndex) const
{
    const int n = TrackCount();
    for (int t = 0; t < n; ++t) {
        const ref_ptr<TrackDoc> track = Track(t);
        int c = -1;
        ref_ptr<ClipDoc> clip = track ? track->findClipByUid(uid, &c) : nullptr;
        if (clip) {
            if (trackIndex)
                *trackIndex = t;
            if (clipIndex)
                *clipIndex = c;
            return clip;
        }
    }
    return nullptr;
}

int ArrangerDoc::_addTrack(const ref_ptr<TrackDoc> &track, int index)
{
    if (!track)
        return -945;
    {
        // The block ends the lock before attach and notify. The mutex is not recursive, so an
        // observer that calls TrackCount or Track from the event would otherwise deadlock. An
        // index equal to the count is valid and appends.
        QMutexLocker lock(&_tracksMutex);
        if (index < 0 || index > _tracks.count())
            return -971;
        _tracks.insert(index, track);
    }
    // A track that is already observed is not attached a second time, so its changes are not
    // relayed twice.
    if (!track->isAttached(this))
        track->attach(this);
    ObservedSubject::notify(new AddedTrackEvent(index, track));
    return 0;
}

ref_ptr<TrackDoc> ArrangerDoc::insertNewTrack(int index)
{
    ref_ptr<TrackDoc> track(new TrackDoc);
    if (_addTrack(track, index) != 0)
        return nullptr;
    return track;
}

ref_ptr<TrackDoc> ArrangerDoc::_removeTrack(int index)
{
    const ref_ptr<TrackDoc> track = Track(index);
    if (!track)
        return nullptr;
    // Sent while the track is still in the list, so observers can look it up at this index. They
    // may also change the list, which is why the position is checked again under the lock before
    // removal.
    ObservedSubject::notify(new RemoveTrackEvent(index, track));
    {
        QMutexLocker lock(&_tracksMutex);
        if (index >= _tracks.count() || _tracks.at(index) != track)
            return nullptr; // an observer changed the list under us
        _tracks.removeAt(index);
    }
    // Stay attached while the same track still stands elsewhere in the list; detach with its last
    // occurrence.
    if (indexOfTrack(track.get()) < 0 && track->isAttached(this))
        track->detach(this);
    ObservedSubject::notify(new RemovedTrackEvent(index, track));
    return track;
}

int ArrangerDoc::notify(ObservedSubject *subject, Event *event)
{
    // Wraps the child's event together with its sender, so observers of the arrangement learn of
    // changes inside tracks and marker lists without attaching to them.
    return ObservedSubject::notify(new ChildChangedEvent(event, subject));
}

int ArrangerDoc::setDucking(bool on, float level, float length)
{
    _duckingOn = on;
    _duckingLevel = level;
    _duckingLength = length;
    ObservedSubject::notify(new DuckingChangedEvent);
    return 0;
}

void ArrangerDoc::registerUids(UidRegistry *registry)
{
    DocumentObject::registerUids(registry);
    _textMarkers->registerUids(registry);
    _cdMarkers->registerUids(registry);
    const int n = TrackCount();
    for (int t = 0; t < n; ++t)
        Track(t)->registerUids(registry);
}

ref_ptr<ArrangerDoc> ArrangerDoc::clone(const ref_ptr<ArrangerDoc> &target) const
{
    ref_ptr<ArrangerDoc> a = target ? target : ref_ptr<ArrangerDoc>(new ArrangerDoc(0));
    const int n = TrackCount();
    // Inserting at t puts the copies ahead of tracks the target already has: two source tracks
    // cloned into a target holding X give copy 0, copy 1, X.
    for (int t = 0; t < n; ++t)
        a->_addTrack(Track(t)->clone(), t);
    _textMarkers->copyTo(*a->_textMarkers);
    _cdMarkers->copyTo(*a->_cdMarkers);
    // Written directly rather than through setDucking, so no DuckingChangedEvent goes out for the
    // copy.
    a->_duckingOn = _duckingOn;
    a->_duckingLevel = _duckingLevel;
    a->_duckingLength = _duckingLength;
    return a;
}

void ArrangerDoc::mixdownInfo(ref_ptr<ArrangerDoc> arrangement, int32_t start, int32_t length, int *channels,
                              int32_t *maxLength, bool *anySolo, int *clipsInRange, int *silentClips)
{
    int ch = 0;
    int32_t longest = 0;
    bool solo = false;
    int inRange = 0, silent = 0;
    // A null arrangement counts as one without tracks and reports zero channels, zero length and
    // no solo.
    const int n = arrangement ? arrangement->TrackCount() : 0;
    for (int t = 0; t < n; ++t) {
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        longest = std::max(longest, track->Length());
        int c = track->Channels();
        // A mono track panned off centre sounds different left and right, so it needs a stereo
        // mixdown.
        if (c == 1 && track->Pan() != 0.0f)
            c = 2;
        ch = std::max(ch, c);
        solo = solo || track->Solo();
    }
    // With a longest track of 1000 and start 200 the length becomes 800, so the range ends at
    // 1000.
    if (length < 0)
        length = longest - start;
    if (clipsInRange || silentClips) {
        // Summed in 64 bits, because start plus length can exceed the 32-bit range. The clip ends
        // below are computed the same way.
        const int64_t end = int64_t(start) + length;
        for (int t = 0; t < n; ++t) {
            const ref_ptr<TrackDoc> track = arrangement->Track(t);
            // Needs the solo state of the whole arrangement, hence the separate second pass: a
            // solo on the last track silences the first one too.
            const bool trackSilent = track->Muted() || (solo && !track->Solo());
            for (int i = 0; i < track->ClipCount(); ++i) {
                const TrackClipData *p = track->clipData(i);
                if (!p->Clip())
                    continue;
                const int64_t s = p->Locator();
                const int64_t e = s + p->Clip()->Length();
                // Both ranges are half-open. For start 100 and length 50, a clip ending at 100 or
                // starting at 150 is outside, while one covering 149 to 160 counts.
                if (!(s < end && e > start))
                    continue;
                ++inRange;
                if (trackSilent || p->Muted())
                    ++silent;
            }
        }
    }
    if (channels)
        *channels = ch;
    if (maxLength)
        *maxLength = longest;
    if (anySolo)
        *anySolo = solo;
    if (clipsInRange)
        *clipsInRange = inRange;
    if (silentClips)
        *silentClips = silent;
    arrangement.release();
}

void ArrangerDoc::writeContent(XML::Output &out) const
{
    // The user, computer and version elements describe who wrote the file; read has no handler for
    // them.
    out.WriteElement("user", toXmlText(userName()));
    out.WriteElement("computer", toXmlText(computerName()));
    out.WriteElement("version", toXmlText(versionString()));
    DocumentObject::writeContent(out);
    out.WriteElement("duckingOn", _duckingOn);
    out.WriteElement("duckingLevel", double(_duckingLevel));
    out.WriteElement("duckingLength", double(_duckingLength));
    const int n = TrackCount();
    for (int t = 0; t < n; ++t) {
        out.BeginElement("Track");
        Track(t)->writeContent(out);
        out.EndElement();
    }
    _textMarkers->write(out);
    _cdMarkers->write(out);
}

void ArrangerDoc::readTrack(XML::Element &element)
{
    // The empty track joins the list before its content is read, so file order becomes track order
    // and a track whose reading fails stays with what it got. Observers receive the added event
    // while it is still empty.
    const ref_ptr<TrackDoc> track = insertNewTrack(TrackCount());
    if (track)
        track->read(element);
}

void ArrangerDoc::read(XML::Element &element)
{
    const XML::Handler handlers[] = {
        uidHandler(),
        XML::Handler("duckingLength", &_duckingLength, 0.0f, 0.0f),
        XML::Handler("duckingLevel", &_duckingLevel, 0.0f, 0.0f),
        XML::Handler("duckingOn", &_duckingOn),
        XML::Handler("Track", [this](XML::Element &e) { readTrack(e); }),
        XML::Handler("TextMarkerList", [this](XML::Element &e) { _textMarkers->read(e); }),
        XML::Handler("CDMarkerList", [this](XML::Element &e) { _cdMarkers->read(e); }),
    };
    // A failure anywhere below ends the reading of the arrangement with one reported line;
    // what was read before it stays.
    bool failed = false;
    QString reason;
    try {
        element.Process(handlers);
    } catch (const ErrorException &) {
        failed = true;
    } catch (const XML::ParseException &e) {
        failed = true;
        // The file itself is broken: the parser's words say how (cut short, nested without
        // end), which the line number alone does not.
        reason = e.GetMessage();
    }
    if (failed) {
        // The line is taken from the input where reading stopped. The parser's reason is added
        // when there is one; other errors report the line alone.
        const QString line = QString::number(element.GetInput().GetLine());
        const QString text = reason.isEmpty()
            ? fillPlaceholders(QCoreApplication::translate(
                                   "doc", "Ladefehler : Der Arranger konnte nicht vollständig geladen werden. %0\n"),
                               {line})
            : fillPlaceholders(QCoreApplication::translate(
                                   "doc", "Ladefehler : Der Arranger konnte nicht vollständig geladen werden. %0 (%1)\n"),
                               {line, reason});
        appendLoadError(text);
    }
}

ref_ptr<ArrangerDoc> ArrangerDoc::loadFromFile(const QString &path, QString *parseFailure)
{
    if (path.isEmpty())
        return nullptr;
    ref_ptr<ArrangerDoc> result;
    auto readRoot = [&result](XML::Element &e) {
        // Assigned before reading, so the arrangement is returned even if an exception ends the
        // parsing later.
        result = new ArrangerDoc(0);
        result->read(e);
    };
    // Thousands of regions name the same few directories.
    const CanonicalDirScope directories;
    try {
        XML::FileInputStream stream(path);
        XML::Input input(stream);
        input.Process({XML::Handler("Arrangement", readRoot)});
    } catch (const XML::ParseException &e) {
        reportParseError(e);
        if (parseFailure)
            *parseFailure = parseFailureText(e);
    } catch (const XML::FileException &) {
    } catch (const ErrorException &) {
    }
    return result;
}
