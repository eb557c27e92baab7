// A track as the "Track" element of the arrangement file, and its copy.

#include "doc/track/TrackDoc.h"

#include "basic/Globals.h"
#include "basic/XmlText.h"
#include "basic/xml/XML.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/LoadErrors.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QCoreApplication>

#include <climits>
#include <memory>

// The base class registers its own uids first, then each placed clip registers its own. A
// placement may have no clip and is then skipped.
void TrackDoc::registerUids(UidRegistry *registry)
{
    MarkerListParent::registerUids(registry);
    for (int i = 0; i < _clips.count(); ++i)
        if (_clips.at(i)->Clip())
            _clips.at(i)->Clip()->registerUids(registry);
}

// The name is written before the placements because read() stores fields as the elements arrive:
// readClipData can then name the track when it reports a dropped placement. Channel count and
// length are not written here.
void TrackDoc::writeContent(XML::Output &out) const
{
    DocumentObject::writeContent(out);
    out.WriteElement("muted", Muted());
    out.WriteElement("ducking", Ducking());
    out.WriteElement("solo", Solo());
    out.WriteElement("gain", double(Gain()));
    out.WriteElement("pan", double(Pan()));
    out.WriteElement("name", toXmlText(_name));
    out.WriteElement("inputDevice", toXmlText(_inputDevice));
    out.WriteElement("outputDevice", toXmlText(_outputDevice));
    out.WriteElement("inputGain", double(InputGain()));
    out.WriteElement("record", Record());
    // Vector order is kept in the file. Of clips A and B, both at locator 48000, A is written
    // first, and on loading B is inserted behind it again.
    for (int i = 0; i < _clips.count(); ++i) {
        out.BeginElement("ClipData");
        _clips.at(i)->writeContent(out);
        out.EndElement();
    }
    TextMarkers()->write(out);
    VolumeMarkers()->write(out);
    PanMarkers()->write(out);
}

void TrackDoc::readClipData(XML::Element &element)
{
    // The unique_ptr owns the placement until it is released to insertSorted, so a dropped
    // placement is freed on return and also when the exception below is thrown.
    auto placement = std::make_unique<TrackClipData>(nullptr, 0);
    placement->read(element);
    const ref_ptr<ClipDoc> &clip = placement->Clip();
    // The range check runs in 64 bits, and the length is added only once the locator is known to
    // be within the limit. Locator 2147483000 with a clip of 1000 samples gives 2147484000, which
    // would wrap in int32_t but compares correctly here.
    const long long locator = placement->readLocator();
    const long long limit = maxTimeLength();
    // A placement without a clip, or one that would start or end outside the positions a
    // track can hold, would be dereferenced or overflow: it is dropped and reported.
    if (clip && locator >= 0 && locator <= limit && locator + clip->Length() <= limit) {
        // Behind placements of the same locator: the file's order is the track's order.
        insertSorted(placement.release(), INT_MAX);
        return;
    }
    const QString text = fillPlaceholders(
        QCoreApplication::translate("doc", "Ladefehler : Eine Clip-Platzierung in Spur '%0' wurde verworfen. %1\n"),
        {_name, QString::number(element.GetLine())});
    // Once the report is accepted, the handler returns normally and the placement is simply left
    // out. Only a refused report raises the exception.
    if (!appendLoadError(text))
        throw ErrorException(-971);
}

void TrackDoc::read(XML::Element &element)
{
    // The parsing handlers need plain variables to write to, while the fields are atomics, so each
    // value goes through a local. The locals start with the current values, and a field whose
    // element is absent stays as it was. The lambdas hold them by reference, so they must live
    // until Process returns.
    bool muted = Muted(), ducking = Ducking(), solo = Solo(), record = Record();
    float gain = Gain(), pan = Pan(), inputGain = InputGain();
    // The fields are stored as each element is read: a placement reported as dropped
    // names the track that the file named before it.
    const XML::Handler handlers[] = {
        uidHandler(),
        XML::Handler("muted", [&](XML::Element &e) {
            XML::Handler h("muted", &muted);
            h.invoke(e, nullptr);
            _muted.store(muted, std::memory_order_relaxed);
        }),
        XML::Handler("ducking", [&](XML::Element &e) {
            XML::Handler("ducking", &ducking).invoke(e, nullptr);
            _ducking.store(ducking, std::memory_order_relaxed);
        }),
        XML::Handler("solo", [&](XML::Element &e) {
            XML::Handler("solo", &solo).invoke(e, nullptr);
            _solo.store(solo, std::memory_order_relaxed);
        }),
        XML::Handler("gain", [&](XML::Element &e) {
            XML::Handler("gain", &gain, 0.0f, 0.0f).invoke(e, nullptr);
            _gain.store(gain, std::memory_order_relaxed);
        }),
        XML::Handler("pan", [&](XML::Element &e) {
            XML::Handler("pan", &pan, 0.0f, 0.0f).invoke(e, nullptr);
            _pan.store(pan, std::memory_order_relaxed);
        }),
        XML::Handler("name", readXmlText, &_name),
        XML::Handler("inputDevice", readXmlText, &_inputDevice),
        XML::Handler("outputDevice", readXmlText, &_outputDevice),
        XML::Handler("inputGain", [&](XML::Element &e) {
            XML::Handler("inputGain", &inputGain, 0.0f, 0.0f).invoke(e, nullptr);
            _inputGain.store(inputGain, std::memory_order_relaxed);
        }),
        XML::Handler("record", [&](XML::Element &e) {
            XML::Handler("record", &record).invoke(e, nullptr);
            _record.store(record, std::memory_order_relaxed);
        }),
        XML::Handler("ClipData", [this](XML::Element &e) { readClipData(e); }),
        XML::Handler("TextMarkerList", [this](XML::Element &e) { TextMarkers()->read(e); }),
        XML::Handler("VolumeMarkerList", [this](XML::Element &e) { VolumeMarkers()->read(e); }),
        XML::Handler("PanMarkerList", [this](XML::Element &e) { PanMarkers()->read(e); }),
    };
    element.Process(handlers);
}

// Copies into target when one is given, otherwise into a new track. Placements already in target
// are not removed, yet its length and channel count are replaced by this track's, so target should
// come without placements.
ref_ptr<TrackDoc> TrackDoc::clone(const ref_ptr<TrackDoc> &target) const
{
    ref_ptr<TrackDoc> t = target ? target : ref_ptr<TrackDoc>(new TrackDoc);
    VolumeMarkers()->copyTo(*t->VolumeMarkers());
    PanMarkers()->copyTo(*t->PanMarkers());
    TextMarkers()->copyTo(*t->TextMarkers());
    // Walking in order and inserting with INT_MAX keeps the order at equal locators: with A and B
    // both at 1000, B lands behind A, where rank 0 would put it in front. A clip that cannot be
    // copied or placed is skipped and the rest go on.
    for (int i = 0; i < _clips.count(); ++i) {
        const TrackClipData *p = _clips.at(i);
        if (!p->Clip())
            continue;
        const ref_ptr<ClipDoc> copy = p->Clip()->clone(nullptr, nullptr, false);
        if (!copy || t->_addClip(copy, p->Locator(), INT_MAX) != 0)
            continue;
        // _addClip returns a status, not a position, so the new placement is looked up by its clip
        // before the settings are copied to it.
        const int idx = t->indexOfClip(copy.get());
        if (idx >= 0)
            p->copyParams(*t->_clips.at(idx));
    }
    // Stored straight into the fields rather than through the setters, so these assignments
    // announce nothing to observers.
    t->_muted.store(Muted(), std::memory_order_relaxed);
    t->_solo.store(Solo(), std::memory_order_relaxed);
    t->_ducking.store(Ducking(), std::memory_order_relaxed);
    t->_gain.store(Gain(), std::memory_order_relaxed);
    t->_pan.store(Pan(), std::memory_order_relaxed);
    t->_name = _name;
    // Taken from this track instead of being recounted from the copies, and stored after the loop
    // so that inserting clips cannot change them afterwards.
    t->_channels.store(Channels(), std::memory_order_relaxed);
    t->_length.store(Length(), std::memory_order_relaxed);
    t->_outputDevice = _outputDevice;
    t->_inputDevice = _inputDevice;
    t->_inputGain.store(InputGain(), std::memory_order_relaxed);
    t->_record.store(Record(), std::memory_order_relaxed);
    return t;
}
