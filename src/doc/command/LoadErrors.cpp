/*
 * Gathers load problems in one text shared by the whole process and builds the messages for it.
 * reportReplacedValue offers its line to appendLoadError and throws if that is refused, so the
 * collect switch decides whether a bad value ends the load. Turning the switch does not empty the
 * text; clearLoadErrors does.
 */
#include "doc/command/LoadErrors.h"

#include "basic/ErrorException.h"
#include "basic/xml/Exceptions.h"

#include <QCoreApplication>

namespace {
bool s_collect = false;
QString s_errors;
} // namespace

QString fillPlaceholders(const QString &text, const QStringList &values)
{
    QString out;
    out.reserve(text.size() + 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '%' && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const int n = text.at(i + 1).digitValue();
            // One digit counts, so "%12" gives value 1 followed by "2". A number without a value
            // stays as text, like "%2" with two values.
            if (n < values.size()) {
                out += values.at(n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool collectLoadErrors() { return s_collect; }
void setCollectLoadErrors(bool on) { s_collect = on; }

bool appendLoadError(const QString &text)
{
    if (!s_collect)
        return false;
    s_errors += text;
    return true;
}

void clearLoadErrors() { s_errors.clear(); }
QString loadErrors() { return s_errors; }

void reportReplacedValue(const QString &owner, const QString &value, const QString &element, int line)
{
    // Values go by placeholder number, not by position in the sentence: the owner is %0 although
    // it appears third.
    const QString text =
        fillPlaceholders(QCoreApplication::translate("doc", "Ladefehler : Ungültiger Wert %1 für %2 in Clip '%0' ersetzt. %3\n"),
                         {owner, value, element, QString::number(line)});
    if (!appendLoadError(text))
        throw ErrorException(-971);
}

QString parseFailureText(const XML::ParseException &e)
{
    return fillPlaceholders(QCoreApplication::translate("doc", "%0 (Zeile %1, Spalte %2)"),
                            {e.GetMessage(), QString::number(e.GetLine()), QString::number(e.GetColumn())});
}
