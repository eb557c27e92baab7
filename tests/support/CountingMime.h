#pragma once
// Drag data that counts how often a target reads its payload (a database entry list, a text
// or a URI list): a drag's payload is to be read once, whatever its moves.

#include <QMimeData>
#include <QString>
#include <QVariant>

class CountingMime : public QMimeData {
public:
    mutable int reads = 0;

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        if (format == QLatin1String("DigasSectionString") || format.startsWith(QLatin1String("text/")))
            ++reads;
        return QMimeData::retrieveData(format, type);
    }
};
