#pragma once
// The collector of load problems. While a project loads, the element readers of clips,
// regions, tracks and marker lists report each problem as one German line here and go on;
// outside a project load collection is off and the first problem aborts the load.

#include <QString>

#include <QStringList>

namespace XML {
class ParseException;
}

// Fills %0..%9 of a message in one pass, so a title that itself holds "%1" stays as it is.
QString fillPlaceholders(const QString &text, const QStringList &values);

// A broken file in the user's words: the parser's message and its place,
// "<message> (Zeile <l>, Spalte <c>)".
QString parseFailureText(const XML::ParseException &e);

bool collectLoadErrors();
void setCollectLoadErrors(bool on);
// Appends text and answers true while collecting; false otherwise, and the caller throws.
bool appendLoadError(const QString &text);
void clearLoadErrors();
QString loadErrors();

// "Ladefehler : Ungültiger Wert %1 für %2 in Clip '%0' ersetzt. %3\n" for a value read from
// a file that is not finite, outside its range or an unknown type; the reader then uses
// the default. Throws ErrorException(-971) when the collector refuses.
void reportReplacedValue(const QString &owner, const QString &value, const QString &element, int line);
