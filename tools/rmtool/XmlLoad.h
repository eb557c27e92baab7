#pragma once
// Reading one XML document for a subcommand: the element callback runs with load problems
// collected, and the reader's exceptions become one-line failures naming the file.

#include "basic/ref_ptr.h"

#include <QString>

#include <functional>

class ClipDoc;

namespace XML {
class Element;
}

namespace rmtool {

// Calls onElement for every top-level element of path. Returns the load problems the
// document reported (empty when it loaded completely); throws Failure when it cannot be read.
QString readXmlDocument(const QString &path, const std::function<void(XML::Element &)> &onElement);

// The first clip element of path (Clip, SequenceClip, WritableClip), or null; load problems
// go to stderr, the clip is used as far as it loaded. The clip readers must be registered.
ref_ptr<ClipDoc> readFirstClip(const QString &path);

// True when path holds an "Arrangement" element.
bool isArrangementFile(const QString &path);

} // namespace rmtool
