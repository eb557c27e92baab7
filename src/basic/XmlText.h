#pragma once
// Values into XML text and back. Every writer of the program escapes its strings here
// before they reach XML::Output, and every string handler reads them back here, so the two
// directions stay one pair.

#include "basic/ArgbColor.h"

#include <QByteArray>
#include <QString>

namespace XML {
class Element;
}

// UTF-8 with "<", the double quote and "&" escaped, and ">" escaped where it follows "]]";
// the apostrophe stays. Characters that XML 1.0 cannot carry (controls other than tab,
// line feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates) are dropped, so a
// pasted title can never make a project unreadable.
QByteArray toXmlText(const QString &text);

// The four entities of toXmlText resolved; any other "&" sequence stays as it is.
QByteArray unescapeXmlText(const QByteArray &text);

// Element handlers for string children; target is a QString*.
void readXmlText(XML::Element &element, void *target);
void readXmlText(XML::Element &element, QString &target);
// The same for the older editor's files, whose texts are Latin-1.
void readXmlTextLatin1(XML::Element &element, void *target);

// "#" and the 32-bit ARGB value in lower-case hex without leading zeros ("#ff336699").
QByteArray colorToXmlText(ArgbColor color);
// Element handler; target is an ArgbColor*. "#" and hex digits, or a decimal number, taken as
// the colour's RGB value (opaque). Empty or unreadable text leaves the colour as it was.
void readXmlColor(XML::Element &element, void *target);
