/*
 * Scans text held as one byte block: findKey locates a key, and intKey and textKey build on it to
 * read the value behind. Their end results let a caller resume the next search from there.
 */
#include "SPOOLeditImport/TextScan.h"

#include <QFile>

#include <algorithm>

#include <climits>

namespace spooledit {

QByteArray readWholeFile(const QString &path, bool &ok)
{
    QFile f(path);
    // ok reports the open alone, so an empty file gives true with no bytes.
    ok = f.open(QIODevice::ReadOnly);
    return ok ? f.readAll() : QByteArray();
}

qsizetype findKey(const QByteArray &text, const char *key, qsizetype from)
{
    // Kept out of indexOf, which would count a negative from backwards from the end.
    if (from < 0 || from >= text.size())
        return -1;
    return text.indexOf(key, from);
}

std::optional<int> intAt(const QByteArray &text, qsizetype pos, qsizetype *end)
{
    const qsizetype n = text.size();
    if (pos < 0 || pos >= n)
        return std::nullopt;
    qsizetype i = pos;
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v'
                     || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    const qsizetype digits = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        // Stops growing once past INT_MAX, so v cannot overflow, while i still skips the remaining
        // digits: 99999999999 stops at 9999999999 and is clamped to 2147483647.
        if (v <= INT_MAX)
            v = v * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digits)
        i = pos; // nothing converted
    if (negative)
        v = -v;
    if (end)
        *end = i;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

std::optional<int> intKey(const QByteArray &text, const char *key, qsizetype from, bool colonToo, qsizetype *end)
{
    const qsizetype k = findKey(text, key, from);
    if (k < 0)
        return std::nullopt;
    const qsizetype after = k + qsizetype(qstrlen(key));
    // The search is not confined to the key's line.
    qsizetype sep = findKey(text, "=", after);
    if (sep < 0 && colonToo)
        sep = findKey(text, ":", after);
    if (sep < 0)
        return std::nullopt;
    return intAt(text, sep + 1, end);
}

std::optional<QString> textKey(const QByteArray &text, const char *key, qsizetype from, qsizetype *end)
{
    const qsizetype k = findKey(text, key, from);
    if (k < 0)
        return std::nullopt;
    const qsizetype open = findKey(text, "\"", k + qsizetype(qstrlen(key)));
    if (open < 0)
        return std::nullopt;
    const qsizetype close = findKey(text, "\"", open + 1);
    if (close < 0)
        return std::nullopt;
    if (end)
        *end = close;
    // Two adjacent quotes give an empty string, not nullopt.
    return QString::fromLatin1(text.constData() + open + 1, close - open - 1);
}

QString ownName(const QString &path)
{
    // Without a separator both searches give -1, so cut + 1 is 0 and the whole path is returned.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace spooledit
