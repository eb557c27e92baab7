#pragma once
// Crossfade templates of the cutter: a region's crossfade ("*.xfade", root element "XFade")
// written and read beside the placement templates, with the same result codes and the same
// rule that a file without the root element is no template of this kind. GUI thread only.

#include <QString>

class XFadeDoc;

// The crossfade under the root element: 0 or -984 when the file cannot be written.
int saveXMLtoFile(const XFadeDoc &xfade, const char *rootName, const QString &path);
// Reads a crossfade template into xfade (which keeps its values on any failure): 0, -955
// (empty path), -982 (not readable), -947 (syntax error, or no root element of that name)
// or the code of a reader.
int loadXMLfromFile(XFadeDoc &xfade, const char *rootName, const QString &path);
