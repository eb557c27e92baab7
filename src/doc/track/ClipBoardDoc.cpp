/*
 * Keeps the ordered clip pool, announces its edits, relays changes of its clips and loads or saves
 * the pool as XML. Edits work on indexes, and the pool observes a clip as long as it holds at
 * least one entry of it. Loading appends clips through insertClip, so they are attached like any
 * other, and a pool is handed out only after its element was read completely.
 */
#include "doc/track/ClipBoardDoc.h"

#include "basic/xml/XML.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/TrackEvents.h"
#include "file/CanonicalDirs.h"

ClipBoardDoc::ClipBoardDoc() = default;

ClipBoardDoc::~ClipBoardDoc()
{
    // Someone still listening sees every clip leave as an edit would take it out.
    if (observerCount() > 0) {
        // Index 0 is removed repeatedly because the following clips move up after each removal.
        while (ClipCount() > 0)
            removeClip(0);
        return;
    }
    // Nobody can hear the events: one pass instead of a search of the whole pool per clip.
    for (const ref_ptr<ClipDoc> &clip : _clips)
        clip->detach(this);
    _clips.clear();
}

ref_ptr<ClipDoc> ClipBoardDoc::clipAt(int i) const
{
    if (i < 0 || i >= _clips.count())
        return nullptr;
    return _clips.at(i);
}

ref_ptr<DocumentObject> ClipBoardDoc::child(int index) const
{
    return ref_ptr<DocumentObject>(clipAt(index).get());
}

int ClipBoardDoc::indexOf(const ClipDoc *clip) const
{
    for (int i = 0; i < _clips.count(); ++i)
        if (_clips.at(i).get() == clip)
            return i;
    return -1;
}

int ClipBoardDoc::insertClip(int index, const ref_ptr<ClipDoc> &clip)
{
    if (!clip)
        return -945;
    if (index < 0 || index > _clips.count())
        return -971;
    _clips.insert(index, clip);
    // The same clip may be pooled twice; it is observed once.
    if (!clip->isAttached(this))
        clip->attach(this);
    ObservedSubject::notify(new AddedClipEvent(index, clip));
    return 0;
}

ref_ptr<ClipDoc> ClipBoardDoc::removeClip(int index)
{
    const ref_ptr<ClipDoc> clip = clipAt(index);
    if (!clip)
        return nullptr;
    // Goes out before the removal, so observers still find the clip at this index. As they may
    // edit the pool in response, the position is checked again afterwards.
    ObservedSubject::notify(new RemoveClipEvent(index, clip));
    if (index >= _clips.count() || _clips.at(index) != clip)
        return nullptr; // an observer changed the pool under us
    _clips.removeAt(index);
    // Another entry of the same clip keeps the pool attached; the last one to go ends the
    // observation.
    if (indexOf(clip.get()) < 0 && clip->isAttached(this))
        clip->detach(this);
    return clip;
}

int ClipBoardDoc::moveClip(int from, int to)
{
    if (from < 0 || from >= _clips.count() || to < 0 || to > _clips.count())
        return -971;
    if (from == to)
        return 0;
    const ref_ptr<ClipDoc> clip = _clips.at(from);
    _clips.removeAt(from);
    // Removing the clip shifts later gaps down by one. In A B C D, moving from 1 to 3 leaves A C D
    // and inserts B at 2, giving A C B D: B lands before D, as gap 3 asked.
    _clips.insert(to > from ? to - 1 : to, clip);
    // The event carries to as the caller gave it, counted before the removal, not the final index.
    // Moving to from + 1 keeps the order but is still announced.
    ObservedSubject::notify(new ClipMovedEvent(from, to, 0, clip->uid()));
    return 0;
}

int ClipBoardDoc::notify(ObservedSubject *subject, Event *event)
{
    ObservedSubject::notify(new ChildChangedEvent(event, subject));
    return 0;
}

void ClipBoardDoc::registerUids(UidRegistry *registry)
{
    DocumentObject::registerUids(registry);
    for (int i = 0; i < _clips.count(); ++i)
        _clips.at(i)->registerUids(registry);
}

void ClipBoardDoc::writeContent(XML::Output &out) const
{
    DocumentObject::writeContent(out);
    for (int i = 0; i < _clips.count(); ++i)
        _clips.at(i)->write(out);
}

void ClipBoardDoc::read(XML::Element &element)
{
    element.Process({uidHandler(), XML::Handler("*", [this](XML::Element &e) {
                         // The element name selects the clip type. Names without a reader are
                         // passed over, and a reader that yields no clip adds nothing, so the pool
                         // holds no null entries.
                         const ClipReader reader = clipReaderFor(e.GetName());
                         if (!reader)
                             return;
                         const ref_ptr<ClipDoc> clip = reader(e);
                         if (clip)
                             insertClip(ClipCount(), clip);
                     })});
}

ref_ptr<ClipBoardDoc> ClipBoardDoc::loadFromFile(const QString &path, QString *parseFailure)
{
    if (path.isEmpty())
        return nullptr;
    // Stays null until a pool has been read to its end; the handler fills a local pool first, so
    // an exception inside read discards the partial one.
    ref_ptr<ClipBoardDoc> result;
    // Thousands of regions name the same few directories.
    const CanonicalDirScope directories;
    try {
        XML::FileInputStream stream(path);
        XML::Input input(stream);
        input.Process({XML::Handler("Clipboard", [&result](XML::Element &e) {
            ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
            pool->read(e);
            result = pool;
        })});
    } catch (const XML::ParseException &e) {
        reportParseError(e);
        if (parseFailure)
            *parseFailure = parseFailureText(e);
        return result; // set only when the pool element was read to its end
    } catch (const XML::FileException &) {
        return nullptr;
    } catch (const ErrorException &) {
        return nullptr;
    }
    return result;
}
