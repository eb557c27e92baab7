#pragma once
// Sorted, owning storage shared by text-marker lists and envelopes: locators strictly
// increase along the list; a bounded list keeps every locator in [0, the owner's length].
// The GUI thread changes a list (through commands) under the writer lock; the engine's
// threads read under the reader lock.

#include "basic/DocumentObject.h"
#include "basic/vnVector.h"
#include "doc/markers/MarkerLock.h"

#include <cstdint>

class MarkerListParent;

inline constexpr int32_t kUnboundedLength = 0x7FFFFFFE;

template <class T>
class MarkerList : public DocumentObject {
public:
    MarkerList(MarkerListParent *parent, bool bounded) : _parent(parent), _bounded(bounded) {}

    // Announces the markers whose indexes lie in [from, to] on the owner.
    virtual void markersChanged(int from, int to) = 0;

    int Count() const { return _markers.count(); }
    T *Marker(int i) const { return _markers.at(i); }
    MarkerListParent *Parent() const { return _parent; }
    bool isBounded() const { return _bounded; }
    const MarkerLockWord &lockWord() const { return _lock; }

    // The first index whose locator is at least pos; Count() when none.
    int markerLowerBound(int32_t pos) const
    {
        const int n = Count();
        if (n == 0)
            return 0;
        if (_markers.at(n - 1)->Locator() < pos)
            return n;
        int lo = 0, hi = n - 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (_markers.at(mid)->Locator() < pos)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    bool hasMarkerIn(int32_t pos, int32_t len) const
    {
        MarkerReadLocker lock(_lock);
        return hasMarkerInUnlocked(pos, len);
    }
    bool hasMarkerInUnlocked(int32_t pos, int32_t len) const
    {
        const int i = markerLowerBound(pos);
        return i < Count() && int64_t(_markers.at(i)->Locator()) < int64_t(pos) + len;
    }

    int indexOfMarkerAt(int32_t pos) const
    {
        MarkerReadLocker lock(_lock);
        return indexOfMarkerAtUnlocked(pos);
    }
    int indexOfMarkerAtUnlocked(int32_t pos) const
    {
        const int i = markerLowerBound(pos);
        return (i < Count() && _markers.at(i)->Locator() == pos) ? i : -1;
    }

    int32_t markerAfter(int32_t pos) const
    {
        const int i = markerLowerBound(pos == INT32_MAX ? pos : pos + 1);
        if (i < Count())
            return _markers.at(i)->Locator();
        return parentLength();
    }
    int32_t markerBefore(int32_t pos) const
    {
        const int i = markerLowerBound(pos);
        return i > 0 ? _markers.at(i - 1)->Locator() : 0;
    }

    void clear()
    {
        MarkerWriteLocker lock(_lock);
        _markers.clear();
    }

    // The owner's length; the unbounded length without owner.
    int32_t parentLength() const;

protected:
    // Shift of every marker at or after start; the codes of the text and volume lists.
    int moveMarkersImpl(int32_t start, int32_t distance)
    {
        MarkerWriteLocker lock(_lock);
        const int64_t len = parentLength();
        if (_bounded) {
            const int64_t target = int64_t(start) + distance;
            if (start < 0 || start > len || target < 0 || target > len)
                return -971;
        }
        const int n = Count();
        if (n == 0 || distance == 0 || _markers.at(n - 1)->Locator() < start)
            return 0;
        if (distance < 0 && hasMarkerInUnlocked(start + distance, -distance))
            return -960;
        if (distance > 0 && _bounded && int64_t(_markers.at(n - 1)->Locator()) + distance > len)
            return -961;
        const int first = markerLowerBound(start);
        for (int i = first; i < n; ++i)
            _markers.at(i)->_setLocator(_markers.at(i)->Locator() + distance);
        lock.unlock();
        markersChanged(first, n - 1);
        return 0;
    }

    // Inserts a made marker in order; deletes it and answers -988 on an occupied locator.
    int insertImpl(T *marker)
    {
        MarkerWriteLocker lock(_lock);
        const int32_t pos = marker->Locator();
        if (_bounded && (pos < 0 || pos > parentLength())) {
            delete marker;
            return -971;
        }
        const int idx = markerLowerBound(pos);
        if (idx < Count() && _markers.at(idx)->Locator() == pos) {
            delete marker;
            return -988;
        }
        _markers.insert(idx, marker);
        lock.unlock();
        markersChanged(idx, idx);
        return idx;
    }

    int removeImpl(int idx)
    {
        MarkerWriteLocker lock(_lock);
        if (idx < 0 || idx >= Count())
            return -971;
        _markers.remove(idx);
        lock.unlock();
        markersChanged(idx, idx);
        return 0;
    }

    void copyMarkersTo(MarkerList<T> &target) const
    {
        if (&target == this)
            return;
        MarkerReadLocker read(_lock);
        MarkerWriteLocker write(target._lock);
        target._markers.clear();
        target._bounded = _bounded;
        target._markers.reserve(Count());
        for (int i = 0; i < Count(); ++i)
            target._markers.append(_markers.at(i)->copy());
    }

    void writeMarkers(XML::Output &out) const
    {
        for (int i = 0; i < Count(); ++i)
            _markers.at(i)->write(out);
    }

    MarkerLockWord _lock;
    MarkerListParent *_parent;
    vnPtrVector<T> _markers;
    bool _bounded;
};
