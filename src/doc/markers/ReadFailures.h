#pragma once
// The failures of the documents' read paths (the engine's side), counted where they
// happen instead of logged there. The editing side or an async thread calls
// reportReadFailures(), for instance on the GUI timer, to log them at most once a second
// per code and path.

#include "basic/FailureCounter.h"

namespace readfailures {
// A volume envelope or pan envelope that fails on a segment.
FailureCounter &envelope();
// ClipDoc::applyVolume, ClipDoc::readEx.
FailureCounter &clip();
// TrackDoc::readEx, TrackDoc::readSamples (a placement read that fails).
FailureCounter &trackRead();
// TrackDoc::applyVolume.
FailureCounter &trackVolume();
// TrackDoc::applyDucking.
FailureCounter &trackDucking();
} // namespace readfailures

// Logs what every read path counted; the number of lines written.
int reportReadFailures();
