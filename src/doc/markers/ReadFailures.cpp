#include "doc/markers/ReadFailures.h"

namespace {
// Built before main() runs, so the first count on an audio thread never initialises one.
FailureCounter g_envelope("VolumeMarkerList::applyVolume()");
FailureCounter g_clip("ClipDoc::applyVolume()");
FailureCounter g_trackRead("TrackDoc::readEx()");
FailureCounter g_trackVolume("TrackDoc::applyVolume()");
FailureCounter g_trackDucking("TrackDoc::applyDucking()");
} // namespace

namespace readfailures {
FailureCounter &envelope() { return g_envelope; }
FailureCounter &clip() { return g_clip; }
FailureCounter &trackRead() { return g_trackRead; }
FailureCounter &trackVolume() { return g_trackVolume; }
FailureCounter &trackDucking() { return g_trackDucking; }
} // namespace readfailures

int reportReadFailures()
{
    int lines = 0;
    for (FailureCounter *c : {&g_envelope, &g_clip, &g_trackRead, &g_trackVolume, &g_trackDucking})
        lines += c->report();
    return lines;
}
