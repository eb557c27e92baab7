/*
 * Turns editor view states into XML and back. Writing emits the common fields, the isClipEdit flag
 * and then the one form that flag selects, while reading accepts the fields of both forms. The
 * free functions adapt this to the untyped target pointer that element handlers receive, and the
 * three setups are matched to their element names by array position.
 */
#include "doc/setup/EditorSetup.h"

#include "basic/xml/XML.h"

void EditorSetup::write(XML::Output &out) const
{
    out.WriteElement("locator", long(locator));
    out.WriteElement("selectionstart", long(selectionStart));
    out.WriteElement("selectionlength", long(selectionLength));
    out.WriteElement("viewstart", long(viewStart));
    out.WriteElement("viewlength", long(viewLength));
    out.WriteElement("loopMode", loopMode);
    out.WriteElement("isClipEdit", isClipEdit);
    // The flag has already gone out above. With true, the track range, snapping and
    // locator-following fields are left out, so a later read leaves those fields of its target as
    // they were.
    if (isClipEdit) {
        writeXmlUid(out, clipUid, "uid");
        out.WriteElement("yviewstart", yviewstart);
        out.WriteElement("yviewlength", yviewlength);
    } else {
        out.WriteElement("trackStart", trackStart);
        out.WriteElement("trackLength", trackLength);
        out.WriteElement("snapToMarker", snapToMarker);
        out.WriteElement("snapToSample", snapToSample);
        out.WriteElement("followLocator", followLocator);
        out.WriteElement("adjustFollowing", adjustFollowing);
        out.WriteElement("syncLocator", syncLocator);
    }
}

void EditorSetup::read(XML::Element &element)
{
    // Positions are 32-bit sample counts: a value outside that range is no position of
    // this project and fails the element rather than wrapping around.
    element.Process({
        XML::Handler("locator", &locator, INT32_MIN, INT32_MAX),
        XML::Handler("selectionstart", &selectionStart, INT32_MIN, INT32_MAX),
        XML::Handler("selectionlength", &selectionLength, INT32_MIN, INT32_MAX),
        XML::Handler("viewstart", &viewStart, INT32_MIN, INT32_MAX),
        XML::Handler("viewlength", &viewLength, INT32_MIN, INT32_MAX),
        XML::Handler("loopMode", &loopMode, 0, 0),
        XML::Handler("isClipEdit", &isClipEdit),
        XML::Handler("uid", readXmlUid, &clipUid),
        XML::Handler("yviewstart", &yviewstart, 0.0, 0.0),
        XML::Handler("yviewlength", &yviewlength, 0.0, 0.0),
        XML::Handler("trackStart", &trackStart, 0, 0),
        XML::Handler("trackLength", &trackLength, 0, 0),
        XML::Handler("snapToMarker", &snapToMarker),
        XML::Handler("snapToSample", &snapToSample),
        XML::Handler("followLocator", &followLocator),
        XML::Handler("adjustFollowing", &adjustFollowing),
        XML::Handler("syncLocator", &syncLocator),
    });
}

void EditorSetup::writeSetups(const EditorSetup setups[3], XML::Output &out)
{
    // The position is the key: setups[1] goes out as Cutter1, and readEditorSetups puts Cutter1
    // back at index 1. Reordering the names here alone would give panes another pane's view on
    // loading.
    const char *names[3] = {"Arranger", "Cutter1", "Cutter2"};
    for (int i = 0; i < 3; ++i) {
        out.BeginElement(names[i]);
        setups[i].write(out);
        out.EndElement();
    }
}

void readEditorSetup(XML::Element &element, void *target)
{
    static_cast<EditorSetup *>(target)->read(element);
}

void readEditorSetups(XML::Element &element, void *target)
{
    // The pointer carries no length, so the caller must supply three consecutive setups.
    auto *setups = static_cast<EditorSetup *>(target);
    element.Process({
        XML::Handler("Arranger", readEditorSetup, &setups[0]),
        XML::Handler("Cutter1", readEditorSetup, &setups[1]),
        XML::Handler("Cutter2", readEditorSetup, &setups[2]),
    });
}
