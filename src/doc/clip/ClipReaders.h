#pragma once
// The clip-reader registry: which reader makes a clip of an XML element name. The readers
// of track placements, the clip pool and clip-carrying journal elements look child
// elements up here and skip names it does not hold.

#include "basic/ref_ptr.h"

#include <QString>
#include <QStringList>

class ClipDoc;

namespace XML {
class Element;
}

using ClipReader = ref_ptr<ClipDoc> (*)(XML::Element &element);

// Enters or replaces the reader of an element name.
void registerClipReader(const QString &elementName, ClipReader reader);
// The reader of that name; null when none is registered.
ClipReader clipReaderFor(const QString &elementName);
// The registered element names, sorted.
QStringList clipReaderNames();
// Enters readClipElement under "Clip", "WritableClip" and "SequenceClip"; 0.
int registerClipReaders();
// Adds registerClipReaders to the start-up steps.
void addClipReaderStartupHook();
