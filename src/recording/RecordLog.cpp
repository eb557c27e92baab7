#include "recording/RecordLog.h"

namespace recording {

bool RecordLog::add(const QString &text, bool error)
{
    if (error && text == _last)
        return false;
    _last = text;
    _entries.append({text, error});
    return true;
}

QString RecordLog::formatLine(const QString &stamp, const QString &text, bool error)
{
    // The text is the user's or ours, never markup: escaped once, its inner line breaks
    // kept; one at its end would only add an empty line.
    QString plain = text;
    while (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    QString body = plain.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    if (error)
        body = QStringLiteral("<font color=red><b>") + body + QStringLiteral("</b></font>");
    return stamp + QStringLiteral(" : ") + body;
}

} // namespace recording
