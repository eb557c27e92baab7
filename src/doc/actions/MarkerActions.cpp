/*
 * Edits text markers and volume nodes over half-open locator ranges, and searches sets of text
 * marker lists around a position. CopyMarkers hands each list pair to the two narrower copy
 * functions, while SkipMarkers is RemoveMarkers followed by MoveMarkers. Edits stop at the first
 * nonzero code, so commands already executed stay in place until the caller's group undoes them.
 * ImportMarkerFromFile instead writes straight into a list, and the searches change nothing.
 */
#include "doc/actions/MarkerActions.h"

#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/MarkerListParent.h"
#include "doc/commands/markers/MoveMarkersCommand.h"
#include "doc/commands/markers/MoveVolumeMarkersCommand.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/AudioFile.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Returns from the enclosing function on a nonzero code. The call is evaluated once, and the
// do/while wrapper lets the macro stand as the single statement of an unbraced loop or if.
#define MA_CHECK(text, call)                  \
    do {                                      \
        const int ma_rc_ = (call);            \
        if (ma_rc_ != 0) {                    \
            RM_LOG_FAILURE(text, ma_rc_);     \
            return ma_rc_;                    \
        }                                     \
    } while (0)

namespace {

constexpr LocatorPos kNoLocator = 0x7FFFFFFF;

// A copy that lands outside 32 bits would wrap to some other place; the list refuses
// every place past its owner's end, so such a target is sent as the largest one.
LocatorPos targetOf(LocatorPos p, LocatorPos start, LocatorPos dstpos)
{
    // The sum is formed in 64 bits before clamping. A marker at 150 copied from start 100 to 1000
    // lands on 1050; one at 2000000000 copied from 0 to 1000000000 would give 3000000000 and
    // becomes 2147483647.
    const int64_t t = int64_t(p) - start + dstpos;
    return LocatorPos(t < INT32_MIN ? INT32_MIN : t > INT32_MAX ? INT32_MAX : t);
}

// The nodes of a list that lie in [start, end) as they are now: copying into the same
// list must not see the copies it makes.
struct NodeCopy {
    LocatorPos locator;
    float gain;
    int type;
};

struct TextCopy {
    LocatorPos locator;
    QString text;
};

// An integer parameter text as written by the format plug-ins; false when it is not one.
bool parseInteger(const char *text, long long &value)
{
    char *end = nullptr;
    value = std::strtoll(text, &end, 10);
    // The number must reach the end of the text: "12" passes, "12a" stops early and fails, and an
    // empty text fails because end never leaves the start.
    return end != text && *end == '\0';
}

} // namespace

// Volume lists are paired by index, driven by the source's count, and a pair with a null side is
// skipped.
int CopyMarkers(CommandManager *cmdmgr, const ref_ptr<MarkerListParent> &src, LocatorPos start, LocatorDiff length,
                const ref_ptr<MarkerListParent> &dst, LocatorPos dstpos)
{
    if (!cmdmgr || !src || !dst)
        return rc::INVALID_ARGUMENT;
    // A negative length means up to the source's end: with a source length of 1000 and start 300
    // it becomes 700.
    if (length < 0)
        length = src->Length() - start;
    for (int v = 0; v < src->VolumeListCount(); ++v)
        MA_CHECK("CopyVolumeMarkers( cmdmgr, src->VolumeList( v ), start, length, dst->VolumeList( v ), dstpos )",
                 CopyVolumeMarkers(cmdmgr, src->VolumeList(v), start, length, dst->VolumeList(v), dstpos));
    MA_CHECK("CopyTextMarkers( cmdmgr, src->TextMarkers(), start, length, dst->TextMarkers(), dstpos )",
             CopyTextMarkers(cmdmgr, src->TextMarkers(), start, length, dst->TextMarkers(), dstpos));
    return rc::OK;
}

int CopyTextMarkers(CommandManager *cmdmgr, const ref_ptr<TextMarkerList> &tmlist, LocatorPos start,
                    LocatorDiff length, const ref_ptr<TextMarkerList> &tmlistd, LocatorPos dstpos)
{
    // A null list on either side means nothing to copy. This is tested before the manager, so even
    // a null manager gives OK then.
    if (!tmlist || !tmlistd)
        return rc::OK;
    if (!cmdmgr)
        return rc::INVALID_ARGUMENT;
    const int64_t end = rangeEnd(start, length);
    std::vector<TextCopy> copies;
    // Relies on the list being ordered by locator: the scan begins at the first marker at or after
    // start and may stop at the first one at or past end.
    for (int i = tmlist->markerLowerBound(start); i < tmlist->Count() && tmlist->Marker(i)->Locator() < end; ++i)
        copies.push_back({tmlist->Marker(i)->Locator(), tmlist->Marker(i)->Text()});
    for (const TextCopy &c : copies)
        MA_CHECK("cmdmgr->executeCommand( new AddMarkerCommand( tmlistd, p - start + dstpos, "
                 "tmlist->Marker( i )->Text() ) )",
                 cmdmgr->executeCommand(new AddMarkerCommand(tmlistd, targetOf(c.locator, start, dstpos), c.text),
                                        true));
    return rc::OK;
}

int CopyVolumeMarkers(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vmlist, LocatorPos start,
                      LocatorDiff length, const ref_ptr<VolumeMarkerList> &vmlistd, LocatorPos dstpos)
{
    if (!vmlist || !vmlistd)
        return rc::OK;
    if (!cmdmgr)
        return rc::INVALID_ARGUMENT;
    const int64_t end = rangeEnd(start, length);
    std::vector<NodeCopy> copies;
    for (int i = vmlist->markerLowerBound(start); i < vmlist->Count() && vmlist->Marker(i)->Locator() < end; ++i) {
        const VolumeMarker *m = vmlist->Marker(i);
        copies.push_back({m->Locator(), m->Gain(), m->Type()});
    }
    for (const NodeCopy &c : copies)
        MA_CHECK("cmdmgr->executeCommand( new AddVolumeMarkerCommand( vmlistd, p - start + dstpos, "
                 "vmlist->Marker( i )->Gain(), vmlist->Marker( i )->Type() ) )",
                 cmdmgr->executeCommand(
                     new AddVolumeMarkerCommand(vmlistd, targetOf(c.locator, start, dstpos), c.gain, c.type), true));
    return rc::OK;
}

// Each list present gets one command that covers its markers from start on; null lists are
// skipped. If a later list fails, the earlier ones are already shifted.
int MoveMarkers(CommandManager *cmdmgr, const ref_ptr<MarkerListParent> &doc, LocatorPos start,
                LocatorDiff distance)
{
    if (!cmdmgr || !doc)
        return rc::INVALID_ARGUMENT;
    for (int v = 0; v < doc->VolumeListCount(); ++v) {
        const ref_ptr<VolumeMarkerList> vmlist = doc->VolumeList(v);
        if (!vmlist)
            continue;
        MA_CHECK("cmdmgr->executeCommand( new MoveVolumeMarkersCommand( vmlist, start, distance ) )",
                 cmdmgr->executeCommand(new MoveVolumeMarkersCommand(vmlist, start, distance), true));
    }
    const ref_ptr<TextMarkerList> tmlist = doc->TextMarkers();
    if (tmlist)
        MA_CHECK("cmdmgr->executeCommand( new MoveMarkersCommand( tmlist, start, distance ) )",
                 cmdmgr->executeCommand(new MoveMarkersCommand(tmlist, start, distance), true));
    return rc::OK;
}

int RemoveMarkers(CommandManager *cmdmgr, const ref_ptr<MarkerListParent> &doc, LocatorPos start,
                  LocatorDiff length)
{
    if (!cmdmgr || !doc)
        return rc::INVALID_ARGUMENT;
    const LocatorDiff docLength = doc->Length();
    if (length < 0)
        length = docLength - start;
    // A node may sit exactly on the end (the length itself is a valid place); a range that
    // reaches the end takes it along.
    int64_t end = rangeEnd(start, length);
    // With a document length of 1000, removing 400 from 600 gives end 1000, raised to 1001 so that
    // a node at 1000 passes the strict comparison below.
    if (end == docLength)
        ++end;
    for (int v = 0; v < doc->VolumeListCount(); ++v) {
        const ref_ptr<VolumeMarkerList> vmlist = doc->VolumeList(v);
        if (!vmlist)
            continue;
        // The index stays fixed because each removal slides the next marker into its place;
        // advancing it would skip markers. Count is read again on each pass for the same reason.
        const int i = vmlist->markerLowerBound(start);
        while (i < vmlist->Count() && vmlist->Marker(i)->Locator() < end)
            MA_CHECK("cmdmgr->executeCommand( new RemoveVolumeMarkerCommand( vmlist, i ) )",
                     cmdmgr->executeCommand(new RemoveVolumeMarkerCommand(vmlist, i), true));
    }
    const ref_ptr<TextMarkerList> tmlist = doc->TextMarkers();
    if (tmlist) {
        const int i = tmlist->markerLowerBound(start);
        while (i < tmlist->Count() && tmlist->Marker(i)->Locator() < end)
            MA_CHECK("cmdmgr->executeCommand( new RemoveMarkerCommand( tmlist, i ) )",
                     cmdmgr->executeCommand(new RemoveMarkerCommand(tmlist, i), true));
    }
    return rc::OK;
}

int SkipMarkers(CommandManager *cmdmgr, const ref_ptr<MarkerListParent> &doc, LocatorPos start,
                LocatorDiff length)
{
    if (!cmdmgr || !doc)
        return rc::INVALID_ARGUMENT;
    if (length < 0)
        length = doc->Length() - start;
    // Removal has to come first. Cutting 100 at 200 moves a marker from 300 to 200, inside the
    // range, where a later removal would delete it too.
    MA_CHECK("RemoveMarkers( cmdmgr, doc, start, length )", RemoveMarkers(cmdmgr, doc, start, length));
    if (rangeEnd(start, length) < doc->Length())
        MA_CHECK("MoveMarkers( cmdmgr, doc, start+length, -length )",
                 MoveMarkers(cmdmgr, doc, start + length, -length));
    return rc::OK;
}

// Reads the count from MarkerCount, then for each index a required position from Marker[i] and an
// optional name from Marker[i].name. An error part way returns at once and keeps the markers
// inserted before it.
int ImportMarkerFromFile(const ref_ptr<TextMarkerList> &tmlist, AudioFile *file)
{
    if (!tmlist || !file)
        return rc::INVALID_ARGUMENT;
    char buf[128];
    if (file->getParam("MarkerCount", buf, sizeof(buf)) != 0)
        return rc::OK;
    long long n = 0;
    if (!parseInteger(buf, n) || n < 1)
        return rc::OK;
    const int fileRate = file->SampleRate();
    const int projectRate = sampleRate();
    for (long long i = 0; i < n; ++i) {
        char mbuf[64];
        std::snprintf(mbuf, sizeof(mbuf), "Marker[%lld]", i);
        const int r = file->getParam(mbuf, buf, sizeof(buf));
        if (r != 0) {
            RM_LOG_FAILURE("file->getParam( mbuf, buf, sizeof( buf ) )", r);
            return r;
        }
        long long position = 0;
        if (!parseInteger(buf, position))
            return rc::INVALID_ARGUMENT;
        // Multiplies before dividing to keep precision: position 44100 in a 44100 Hz file becomes
        // 48000 in a 48000 Hz project. A file rate of zero or less leaves the position as it is.
        if (fileRate > 0 && fileRate != projectRate)
            position = position * projectRate / fileRate;
        // Checked in 64 bits, before the narrowing cast below could wrap the value.
        if (position < INT32_MIN || position > INT32_MAX)
            return rc::INVALID_ARGUMENT;

        std::snprintf(mbuf, sizeof(mbuf), "Marker[%lld].name", i);
        QString text;
        // buf can be reused because the position has already been parsed out of it. The name is
        // cut to 32 UTF-16 units.
        if (file->getParam(mbuf, buf, sizeof(buf)) == 0)
            text = QString::fromUtf8(buf).left(32);
        if (text.isEmpty())
            text = QString::number(i + 1);
        if (tmlist->_insertMarker(LocatorPos(position), text) < 0)
            return rc::INVALID_ARGUMENT;
    }
    return rc::OK;
}

MarkerRef findNearestMarker(const TextMarkerLists &lists, LocatorPos pos, LocatorDiff maxDist)
{
    MarkerRef result;
    // Starts one step outside the allowed distance: for pos 100 and maxDist 10 it is 111, so a
    // marker at 90 wins and one at 111 does not. This needs maxDist of zero or more. On equal
    // distance the marker met first stays.
    int64_t best = int64_t(pos) + maxDist + 1;
    for (const ref_ptr<TextMarkerList> &list : lists) {
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            const int64_t loc = list->Marker(i)->Locator();
            if (std::llabs(loc - pos) < std::llabs(best - pos)) {
                result = MarkerRef(i, list);
                best = loc;
            }
        }
    }
    return result;
}

MarkerRef findNextMarker(const TextMarkerLists &lists, LocatorPos pos)
{
    MarkerRef result;
    LocatorPos best = kNoLocator;
    for (const ref_ptr<TextMarkerList> &list : lists) {
        // pos + 1 would overflow at INT32_MAX, and no 32-bit locator lies after it.
        if (!list || pos == INT32_MAX)
            continue;
        const int i = list->markerLowerBound(pos + 1);
        if (i < list->Count() && list->Marker(i)->Locator() < best) {
            result = MarkerRef(i, list);
            best = list->Marker(i)->Locator();
        }
    }
    return result;
}

MarkerRef findPreviousMarker(const TextMarkerLists &lists, LocatorPos pos)
{
    MarkerRef result;
    LocatorPos best = 0;
    for (const ref_ptr<TextMarkerList> &list : lists) {
        if (!list)
            continue;
        // The entry just before the first one at or after pos lies strictly before pos; -1 means
        // the list has none there.
        const int i = list->markerLowerBound(pos) - 1;
        if (i >= 0 && list->Marker(i)->Locator() > best) {
            result = MarkerRef(i, list);
            best = list->Marker(i)->Locator();
        }
    }
    return result;
}

LocatorPos nearestMarkerLocator(const ref_ptr<TextMarkerList> &tmlist, LocatorPos pos, LocatorDiff maxDist)
{
    const MarkerRef ref = findNearestMarker(TextMarkerLists{tmlist}, pos, maxDist);
    return ref.isValid() ? ref.list->Marker(ref.index)->Locator() : kNoLocator;
}
