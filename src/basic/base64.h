#pragma once
// Base64 for byte blocks inside XML (effect state chunks and the like), with the standard
// alphabet and "=" fill.

#include <QByteArray>
#include <QString>

// A line break follows every complete group of three bytes after which the line holds
// lineLength or more characters; none follows the fill. lineLength <= 0 writes one line.
QString base64Encode(const char *data, qsizetype length, int lineLength);
QString base64Encode(const QByteArray &data, int lineLength);

// Skips everything outside the alphabet and "=" (line breaks, blanks); an incomplete last
// group of symbols is dropped.
QByteArray base64Decode(const QString &text);
