/*
 * Copies an editor setup in part: the shared fields, then only the group that belongs to the
 * source's mode.
 */
#include "doc/setup/EditorSetup.h"

EditorSetup &EditorSetup::assign(const EditorSetup &other)
{
    locator = other.locator;
    selectionStart = other.selectionStart;
    selectionLength = other.selectionLength;
    viewStart = other.viewStart;
    viewLength = other.viewLength;
    isClipEdit = other.isClipEdit;
    loopMode = other.loopMode;
    // The group not copied keeps its old values here, so taking over a clip setup leaves the track
    // range and snap settings intact.
    if (other.isClipEdit) {
        clipUid = other.clipUid;
        yviewstart = other.yviewstart;
        yviewlength = other.yviewlength;
    } else {
        trackStart = other.trackStart;
        trackLength = other.trackLength;
        snapToMarker = other.snapToMarker;
        snapToSample = other.snapToSample;
        followLocator = other.followLocator;
        adjustFollowing = other.adjustFollowing;
        syncLocator = other.syncLocator;
    }
    return *this;
}
