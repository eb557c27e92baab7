#pragma once
// Reading the older editor's sectioned text files: the whole file is one byte block, keys
// are found by plain substring search, values are read at offsets behind them. Every read
// is bounded by the block: a value that would start or run past its end is missing.

#include <QByteArray>
#include <QString>

#include <optional>

namespace spooledit {

// A file's bytes (empty when it cannot be read; ok tells which).
QByteArray readWholeFile(const QString &path, bool &ok);

// Index of key at or after from, or -1 (from may lie anywhere, also beyond the end).
qsizetype findKey(const QByteArray &text, const char *key, qsizetype from);

// A C decimal conversion at pos (leading blanks, a sign, digits; 0 without digits),
// limited to the int range; nullopt when pos lies at or past the end. end receives the
// index behind what was read.
std::optional<int> intAt(const QByteArray &text, qsizetype pos, qsizetype *end = nullptr);

// An integer key: its value follows the first "=" after the key, or with colonToo, when
// no "=" follows anywhere, the first ":".
std::optional<int> intKey(const QByteArray &text, const char *key, qsizetype from, bool colonToo,
                          qsizetype *end = nullptr);

// A text key: the Latin-1 text between the first double quote after the key and the next.
// end receives the index of the closing quote.
std::optional<QString> textKey(const QByteArray &text, const char *key, qsizetype from, qsizetype *end = nullptr);

// Old paths may be Windows paths: the name after the last "\" or "/".
QString ownName(const QString &path);

} // namespace spooledit
