/*
 * Converts channel masks to comma-separated text and back: mask 12 becomes "2,3", which reads as
 * 12 again.
 */
#include "basic/ChannelMask.h"

#include <QStringList>

QString channelMaskToText(ChannelMask mask)
{
    QString text;
    for (int c = 0; c < 64; ++c) {
        if (!(mask & (ChannelMask(1) << c)))
            continue;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::number(c);
    }
    return text;
}

ChannelMask textToChannelMask(const QString &text)
{
    ChannelMask mask = 0;
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        bool ok = false;
        const int c = piece.trimmed().toInt(&ok, 10);
        // Empty text splits into one empty piece, stops here and gives mask 0; "1,x,5" keeps just
        // channel 1.
        if (!ok)
            break;
        if (c >= 0 && c < 64)
            mask |= ChannelMask(1) << c;
    }
    return mask;
}
