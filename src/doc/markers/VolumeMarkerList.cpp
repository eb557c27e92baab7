/*
 * Evaluates a volume envelope, multiplies audio blocks and display columns by it, edits its nodes
 * and reads and writes them as XML. The evaluation rests on walkSegments, which cuts a range into
 * pieces between neighbouring nodes and leaves the maths of a piece to VolumeMarker::apply.
 * VolumeAt, gainRange and the applying methods take the reader lock, while valueAtUnlocked and
 * walkColumns expect their caller to hold it. The node setters check and change under the writer
 * lock, release it and then call markersChanged. Loading inserts nodes through the same method as
 * editing.
 */
#include "doc/markers/VolumeMarkerList.h"

#include "basic/XmlText.h"
#include "basic/log.h"
#include "basic/numtext.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "doc/command/LoadErrors.h"
#include "doc/markers/ReadFailures.h"
#include "file/SampleBuffer.h"

#include <QCoreApplication>
#include <cfloat>
#include <cmath>
#include <vector>

VolumeMarkerList::VolumeMarkerList(MarkerListParent *parent) : MarkerList<VolumeMarker>(parent, true) {}

void VolumeMarkerList::markersChanged(int from, int to)
{
    if (!_parent)
        return;
    // The channel update runs before the events go out. Both ends count, so from == to posts one
    // event.
    _parent->updateChannels(this, from, to);
    for (int i = from; i <= to; ++i)
        _parent->notify(new VolumeMarkerChangedEvent(i, ref_ptr<VolumeMarkerList>(this)));
}

int VolumeMarkerList::curveTypeAt(int32_t pos) const
{
    // Searching for pos + 1 and stepping back gives the last node at or before pos: with nodes at
    // 100 and 200, position 100 finds the first and 99 finds none. INT32_MAX is searched as it is,
    // since adding 1 would overflow.
    const int i = markerLowerBound(pos == INT32_MAX ? pos : pos + 1) - 1;
    return i >= 0 ? _markers.at(i)->Type() : defaultCurveType();
}

float VolumeMarkerList::valueAtUnlocked(int32_t pos) const
{
    // A sample of 1.0 goes through the same walk as audio, so what comes back is the factor
    // itself. Where the walk covers no frame, as at the owner's length, it stays 1.0.
    float sample = 1.0f;
    float *channel = &sample;
    const int rc = walkSegments(pos, 1, [&](const VolumeMarker *l, const VolumeMarker *r, int32_t p, int32_t n) {
        return l->apply(r, pos + p, n, &channel, p, 1, FLT_MAX);
    });
    return rc == 0 ? sample : 0.0f;
}

float VolumeMarkerList::VolumeAt(int32_t pos) const
{
    // Outside the owner the answer is 0, where valueAtUnlocked would give 1.0.
    if (pos < 0 || pos >= parentLength())
        return 0.0f;
    MarkerReadLocker lock(_lock);
    return valueAtUnlocked(pos);
}

void VolumeMarkerList::gainRange(int32_t start, int32_t len, float &min, float &max,
                                 const ref_ptr<VolumeMarkerList> &other) const
{
    const ref_ptr<VolumeMarkerList> held(other); // kept for the whole evaluation
    // The part before 0 is cut off: start -100 with len 300 becomes start 0 with len 200. A range
    // ending at or before 0 sees only the gain before the owner.
    if (start < 0) {
        len += start;
        if (len <= 0) {
            min = max = gainBefore();
            return;
        }
        start = 0;
    }
    const int32_t length = parentLength();
    if (start > length) {
        min = max = gainAfter();
        return;
    }
    if (len <= 0) {
        min = max = 1.0f;
        return;
    }
    if (int64_t(start) + len > length)
        len = length - start;

    MarkerReadLocker lock(_lock);
    auto v = [&](int32_t x) { return VolumeAt(x) * (held ? held->VolumeAt(x) : 1.0f); };
    min = max = v(start);
    auto take = [&](int32_t x) {
        const float value = v(x);
        min = std::min(min, value);
        max = std::max(max, value);
    };
    // A curve runs from its left gain to its right one, so this envelope's extremes are looked for
    // at the first frame, the last frame and the nodes between. The other list only contributes
    // its factor at these same positions.
    if (len > 1) {
        take(start + len - 1);
        for (int i = markerLowerBound(start); i < Count() && _markers.at(i)->Locator() < int64_t(start) + len; ++i)
            take(_markers.at(i)->Locator());
    }
}

int VolumeMarkerList::applyVolume(int32_t start, int32_t len, SampleBuffer &buffer, int32_t offset, int channels) const
{
    MarkerReadLocker lock(_lock);
    if (Count() == 0 && gainBefore() == 1.0f && gainAfter() == 1.0f)
        return 0;
    float **data = buffer.data();
    // p counts from start, so it shifts the envelope position and the buffer index alike. An error
    // ends the walk, but pieces before it are already multiplied.
    const int rc = walkSegments(start, len, [&](const VolumeMarker *l, const VolumeMarker *r, int32_t p, int32_t n) {
        return l->apply(r, start + p, n, data, offset + p, channels, FLT_MAX);
    });
    if (rc != 0)
        readfailures::envelope().count(rc); // the engine's path: counted, logged elsewhere
    return rc;
}

int VolumeMarkerList::applyVolume(int32_t start, int32_t len, SampleBuffer &buffer, int32_t offset, int channels,
                                  EnvelopeCursor &cursor) const
{
    // An edit holds the list for a few node changes: a short spin covers most of them, and
    // a reader in the middle of playback never sleeps on the editing thread.
    constexpr int kTries = 64;
    bool locked = false;
    for (int i = 0; i < kTries && !locked; ++i)
        locked = _lock.tryLockRead();
    if (!locked) {
        if (cursor.end != start) {
            // Nothing to continue from (the first block, or after a jump): wait.
            _lock.lockRead();
        } else {
            // Holds the gain the envelope had where the previous block ended, so the level does
            // not jump at the block border.
            if (cursor.gain != 1.0f) {
                float **data = buffer.data();
                for (int c = 0; c < channels; ++c)
                    for (int32_t i = 0; i < len; ++i)
                        data[c][offset + i] *= cursor.gain;
            }
            // Moving end while keeping gain lets the next block continue as well if the edit is
            // still running: with end at 512, a held block of 512 frames leaves it at 1024.
            cursor.end = start + len;
            return 0;
        }
    }
    // The lock was taken by hand in one of two ways; this releases it on each return below.
    struct Unlock {
        const MarkerLockWord &word;
        ~Unlock() { word.unlockRead(); }
    } unlock{_lock};
    cursor.end = start + len;
    if (Count() == 0 && gainBefore() == 1.0f && gainAfter() == 1.0f) {
        cursor.gain = 1.0f;
        return 0;
    }
    float **data = buffer.data();
    const int rc = walkSegments(start, len, [&](const VolumeMarker *l, const VolumeMarker *r, int32_t p, int32_t n) {
        return l->apply(r, start + p, n, data, offset + p, channels, FLT_MAX);
    });
    // Must be read before the lock is released, and without locking again. It is the gain a
    // following block falls back on.
    cursor.gain = valueAtUnlocked(start + len);
    if (rc != 0)
        readfailures::envelope().count(rc);
    return rc;
}

// Spreads steps over columns with an integer remainder, so no rounding error builds up. With
// denominator 4, numerator 10 and remainder 0, the first column takes 3 steps and leaves 2, the
// second takes 2 and leaves 0: 2.5 on average. k advances by 2 per step, and samplesPerStep is
// multiplied by k.
int VolumeMarkerList::walkColumns(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                  int32_t offset, int32_t start, int samplesPerStep, float *factors) const
{
    const int64_t length = parentLength();
    int64_t k = 0;
    // Keeps the loop below from running forever and the division from meeting zero; the caller
    // then scales no column.
    if (stepDenominator <= 0)
        return 0;
    while (stepRemainder < 0) {
        stepRemainder += stepDenominator;
        k += 2;
    }
    float factor = 0.0f;
    for (int i = 0; i < columnCount; ++i) {
        const int64_t first = int64_t(offset) + start + int64_t(samplesPerStep) * k;
        int64_t n = 0;
        stepRemainder -= stepNumerator;
        if (stepRemainder < 0) {
            n = (int64_t(-stepRemainder) + stepDenominator - 1) / stepDenominator;
            stepRemainder += int(n * stepDenominator);
            k += 2 * n;
        }
        if (first >= length) {
            // The walk reached the implied end node: the rest keep the last factor.
            for (int j = i; j < columnCount; ++j)
                factors[j] = factor;
            return columnCount;
        }
        // A column that takes no step of its own repeats the factor of the one before.
        if (n > 0) {
            const int64_t span = 2 * n * samplesPerStep;
            float best = valueAtUnlocked(int32_t(std::max<int64_t>(first, 0)));
            for (int m = markerLowerBound(int32_t(std::max<int64_t>(first, 0)));
                 m < Count() && _markers.at(m)->Locator() < first + span; ++m) {
                // A node may sit exactly at the length, where valueAtUnlocked would return 1.0
                // whatever its gain.
                if (_markers.at(m)->Locator() < length)
                    best = std::max(best, valueAtUnlocked(_markers.at(m)->Locator()));
            }
            factor = best;
        }
        factors[i] = factor;
    }
    return columnCount;
}

int VolumeMarkerList::applyToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                         float **columns, int channelCount, int32_t offset, int32_t start,
                                         int samplesPerStep) const
{
    // Also keeps a negative count from turning into a huge vector size.
    if (columnCount <= 0)
        return 0;
    std::vector<float> factors(std::size_t(columnCount), 0.0f);
    int done;
    {
        // Only the factors need the lock; the columns are multiplied after its release, which
        // keeps an editor's wait short.
        MarkerReadLocker lock(_lock);
        done = walkColumns(stepDenominator, stepNumerator, stepRemainder, columnCount, offset, start, samplesPerStep,
                           factors.data());
    }
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < done; ++i)
            columns[c][i] *= factors[std::size_t(i)];
    return done;
}

int VolumeMarkerList::_insertVolumeMarker(int32_t pos, float gain, int type)
{
    // A node of a type no curve knows would fail every read of its segment with -950, and
    // the clip would fall silent from there on: refused here, as the file reader replaces it.
    if (!acceptsCurveType(type))
        return -971;
    auto *m = new VolumeMarker;
    m->setGain(gain);
    m->setType(type);
    m->_setLocator(pos);
    return insertImpl(m);
}

int VolumeMarkerList::_setVolumeMarkerLocator(int idx, int32_t pos)
{
    // The checks belong inside the lock, since the count and the neighbours could change before
    // it. Locators must stay strictly ascending for the binary search: between nodes at 100 and
    // 300, 101 to 299 are accepted.
    MarkerWriteLocker lock(_lock);
    if (idx < 0 || idx >= Count())
        return -971;
    if (pos < 0 || pos > parentLength())
        return -988;
    if (idx > 0 && pos <= _markers.at(idx - 1)->Locator())
        return -988;
    if (idx + 1 < Count() && pos >= _markers.at(idx + 1)->Locator())
        return -988;
    _markers.at(idx)->_setLocator(pos);
    // Released first, so that code reached by the notification can lock the list itself.
    lock.unlock();
    markersChanged(idx, idx);
    return 0;
}

namespace {
// Shared body of the field setters; word must be the lock of the same list. The notification goes
// through the virtual markersChanged, so a temporary list can still suppress it.
template <class Set>
int setField(VolumeMarkerList &list, MarkerLockWord const &word, int idx, Set set)
{
    MarkerWriteLocker lock(word);
    if (idx < 0 || idx >= list.Count())
        return -971;
    set(list.Marker(idx));
    lock.unlock();
    list.markersChanged(idx, idx);
    return 0;
}
} // namespace

int VolumeMarkerList::_setVolumeMarkerGain(int idx, float gain)
{
    return setField(*this, _lock, idx, [&](VolumeMarker *m) { m->setGain(gain); });
}

int VolumeMarkerList::_setVolumeMarkerType(int idx, int type)
{
    if (!acceptsCurveType(type))
        return -971;
    return setField(*this, _lock, idx, [&](VolumeMarker *m) { m->setType(type); });
}

// The sign picks the direction of the bend and 0 leaves the curve alone: halfway along a linear
// segment, 0.5 turns the fraction 0.5 into 0.25 and -0.5 turns it into 0.75.
int VolumeMarkerList::_setVolumeMarkerStretchHor(int idx, float stretch)
{
    return setField(*this, _lock, idx, [&](VolumeMarker *m) { m->setStretchHor(stretch); });
}

int VolumeMarkerList::_setVolumeMarkerStretchVer(int idx, float stretch)
{
    return setField(*this, _lock, idx, [&](VolumeMarker *m) { m->setStretchVer(stretch); });
}

int VolumeMarkerList::markerRange(int32_t pos, int32_t len, int &first, int &last) const
{
    first = last = -1;
    const int i = markerLowerBound(pos);
    int j = i;
    // Both ends are included, and the sum is 64 bits wide to avoid overflow: nodes at 100, 200 and
    // 300 with pos 100 and len 100 give 0 and 1.
    while (j < Count() && int64_t(_markers.at(j)->Locator()) <= int64_t(pos) + len)
        ++j;
    if (j > i) {
        first = i;
        last = j - 1;
    }
    return 0;
}

bool VolumeMarkerList::acceptsValue(float value) const
{
    // Negative values pass; VolumeMarker::apply clamps their factors to 0.
    return std::isfinite(value);
}

void VolumeMarkerList::writeContent(XML::Output &out) const
{
    DocumentObject::writeContent(out);
    writeMarkers(out);
}

namespace {

// A real read as text, so that a value the file should never hold can be named in the
// load report.
struct RealText {
    QString text;
    bool present = false;
};

void readRealText(XML::Element &element, void *target)
{
    auto *t = static_cast<RealText *>(target);
    t->text = element.GetText().trimmed();
    // Tells a missing element, which silently takes its default, from an unusable one, which is
    // reported.
    t->present = true;
}

} // namespace

void VolumeMarkerList::readNode(XML::Element &element)
{
    int locator = 0;
    int type = defaultCurveType();
    RealText gainText, hor, ver;
    element.Process({XML::Handler("Locator", &locator, 0, 0), XML::Handler("Gain", readRealText, &gainText),
                     XML::Handler("Type", &type, 0, 0), XML::Handler("StretchHor", readRealText, &hor),
                     XML::Handler("StretchVer", readRealText, &ver)});
    const QString owner = _parent ? _parent->Title() : QString();
    // Counted only for a report: the reader is still where this node ended.
    auto line = [&element] { return element.GetInput().GetLine(); };
    auto real = [&](const RealText &t, const char *name, float def, bool (*valid)(const VolumeMarkerList &, float)) {
        if (!t.present)
            return def;
        bool ok = false;
        const double d = stringToDouble(t.text, &ok); // C locale whatever the user's
        const float f = float(d);
        // Finiteness is tested after narrowing: 1e40 is a valid double but becomes infinite as a
        // float.
        if (ok && std::isfinite(f) && valid(*this, f))
            return f;
        reportReplacedValue(owner, t.text, QString::fromLatin1(name), line());
        return def;
    };
    const float gain = real(gainText, "Gain", 1.0f, [](const VolumeMarkerList &l, float v) { return l.acceptsValue(v); });
    const float stretchHor = real(hor, "StretchHor", 0.0f, [](const VolumeMarkerList &, float) { return true; });
    const float stretchVer = real(ver, "StretchVer", 0.0f, [](const VolumeMarkerList &, float) { return true; });
    // Replaced before the insertion, which would refuse the type and so end the loading of the
    // whole list.
    if (!acceptsCurveType(type)) {
        reportReplacedValue(owner, QString::number(type), QStringLiteral("Type"), line());
        type = defaultCurveType();
    }
    const int idx = _insertVolumeMarker(locator, gain, type);
    if (idx < 0)
        throw ErrorException(idx);
    // Set on the node directly, so loading a stretch posts no further change events.
    _markers.at(idx)->setStretchHor(stretchHor);
    _markers.at(idx)->setStretchVer(stretchVer);
}

void VolumeMarkerList::read(XML::Element &element)
{
    // The first failure ends the list, but nodes read before it stay.
    try {
        element.Process({uidHandler(), XML::Handler("VolumeMarker", [this](XML::Element &e) { readNode(e); })});
    } catch (const ErrorException &) {
        reportListFailure(element);
    } catch (const XML::ParseException &) {
        reportListFailure(element);
    }
}

void VolumeMarkerList::reportListFailure(XML::Element &element)
{
    const QString msg = fillPlaceholders(
        QCoreApplication::translate("doc", "Ladefehler '%0': Eine Lautstärkekurve konnte nicht vollständig geladen werden. %1\n"),
        {_parent ? _parent->Title() : QString(), QString::number(element.GetInput().GetLine())});
    // If the report does not take the message, the exception carries the failure on to the caller
    // of read.
    if (!appendLoadError(msg))
        throw ErrorException(-971);
}

TmpVolumeMarkerList::TmpVolumeMarkerList(MarkerListParent *parent) : VolumeMarkerList(parent) {}

TmpVolumeMarkerList::TmpVolumeMarkerList() : VolumeMarkerList(nullptr)
{
    // The base is built before _ownParent exists, so it starts with no parent and gets this one
    // afterwards. _ownParent keeps the object alive for _parent.
    _ownParent = new SimpleMarkerListParent(kUnboundedLength);
    _parent = _ownParent.get();
}

TmpVolumeMarkerList::~TmpVolumeMarkerList() = default;

void TmpVolumeMarkerList::markersChanged(int from, int to)
{
    // Otherwise neither the channel update nor the events happen.
    if (_parent && _parent->SecondVolumeList().get() == this)
        VolumeMarkerList::markersChanged(from, to);
}
