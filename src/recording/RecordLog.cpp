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
    QString body = text.toHtmlEscaped();
    if (error)
        body = QStringLiteral("<font color=red><b>") + body + QStringLiteral("</b></font>");
    return stamp + QStringLiteral(" : ") + body;
}

} // namespace recording
