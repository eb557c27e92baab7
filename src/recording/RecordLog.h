#pragma once
// The recording window's log: an error equal to the last logged text is dropped, so an error
// that repeats every second is logged once until another entry comes between; information is
// logged every time.

#include <QString>
#include <QStringList>

namespace recording {

class RecordLog {
public:
    struct Entry {
        QString text;
        bool error = false;
    };
    // False when the entry was dropped.
    bool add(const QString &text, bool error);
    const QList<Entry> &entries() const { return _entries; }
    // The line for the log view (rich text): "<time> : text", the text escaped with its
    // line breaks kept, errors in red and bold.
    static QString formatLine(const QString &stamp, const QString &text, bool error);

private:
    QList<Entry> _entries;
    QString _last;
};

} // namespace recording
