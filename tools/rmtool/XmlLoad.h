#pragma once
// Reading one XML document for a subcommand: the element callback runs with load problems
// collected, and the reader's exceptions become one-line failures naming the file.

#include <QString>

#include <functional>

namespace XML {
class Element;
}

namespace rmtool {

// Calls onElement for every top-level element of path. Returns the load problems the
// document reported (empty when it loaded completely); throws Failure when it cannot be read.
QString readXmlDocument(const QString &path, const std::function<void(XML::Element &)> &onElement);

} // namespace rmtool
