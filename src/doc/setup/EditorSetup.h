#pragma once
// The view state of one editor pane: locator, selection, visible range and the pane's own
// view fields. A plain value, copied whole or through assign.

#include "basic/Uid.h"
#include "basic/types.h"

namespace XML {
class Output;
class Element;
}

struct EditorSetup {
    LocatorPos locator = 0;
    LocatorPos selectionStart = 0;
    LocatorDiff selectionLength = 0;
    LocatorPos viewStart = 0;
    LocatorDiff viewLength = 0;
    bool isClipEdit = true;
    int loopMode = 0;

    // The clip editor's form.
    Uid clipUid;
    double yviewstart = 0.0;
    double yviewlength = 100000.0;

    // The arranger's form; the track range is in thousandths of a track.
    int trackStart = 0;
    int trackLength = 0;
    bool snapToMarker = false;
    bool snapToSample = false;
    bool followLocator = false;
    bool adjustFollowing = false;
    bool syncLocator = false;

    // The common fields and the form that other's isClipEdit selects; the fields of the
    // other form stay as they are.
    EditorSetup &assign(const EditorSetup &other);

    // The common children, then those of the selected form only.
    void write(XML::Output &out) const;
    // Children by name in any order, every name whatever isClipEdit says; absent children
    // keep their fields.
    void read(XML::Element &element);
    // "Arranger", "Cutter1", "Cutter2", one setup each.
    static void writeSetups(const EditorSetup setups[3], XML::Output &out);

    bool operator==(const EditorSetup &) const = default;
};

// Element handler of one setup (target: the EditorSetup).
void readEditorSetup(XML::Element &element, void *target);
// Handler of the project's "Settings" element (target: an array of three setups); a
// missing child leaves its setup as it was.
void readEditorSetups(XML::Element &element, void *target);
