#include "basic/Uid.h"

#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"

#include <QUuid>

#include <charconv>

namespace {

// One group of hex digits (at least one); leading blanks are skipped as the scanners of
// the older files did. Fails on overflow of the group's width.
bool hexGroup(const char *&p, const char *end, int maxBits, uint64_t &value)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    value = 0;
    const char *start = p;
    for (; p < end; ++p) {
        int digit;
        const char c = *p;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (value >> (maxBits - 4))
            return false;
        value = (value << 4) | uint64_t(digit);
    }
    return p > start;
}

bool onlyBlanksLeft(const char *p, const char *end)
{
    for (; p < end; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
    }
    return true;
}

bool parseGroups(QByteArrayView text, char separator, const int *bits, int count, uint64_t *values)
{
    const char *p = text.data();
    const char *end = p + text.size();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (p >= end || *p != separator)
                return false;
            ++p;
        }
        if (!hexGroup(p, end, bits[i], values[i]))
            return false;
    }
    return onlyBlanksLeft(p, end);
}

} // namespace

Uid Uid::create()
{
    // The 16 bytes of the GUID structure read as four little-endian words, as uids made
    // by the earlier versions were.
    const QUuid u = QUuid::createUuid();
    auto word = [&](int i) {
        return uint32_t(u.data4[i]) | uint32_t(u.data4[i + 1]) << 8 | uint32_t(u.data4[i + 2]) << 16
            | uint32_t(u.data4[i + 3]) << 24;
    };
    return Uid(u.data1, uint32_t(u.data2) | uint32_t(u.data3) << 16, word(0), word(4));
}

namespace {

// The four words in lower-case hex without leading zeros, joined by ':'; at most 35 bytes.
qsizetype spellUid(const uint32_t (&w)[4], char *buf)
{
    char *p = buf;
    for (int i = 0; i < 4; ++i) {
        if (i)
            *p++ = ':';
        p = std::to_chars(p, buf + 36, w[i], 16).ptr;
    }
    return qsizetype(p - buf);
}

} // namespace

QByteArray Uid::toText() const
{
    char buf[36];
    return QByteArray(buf, spellUid(w, buf));
}

bool Uid::fromText(QByteArrayView text)
{
    static const int guidBits[5] = {32, 32, 32, 32, 64};
    uint64_t g[5];
    if (parseGroups(text, '-', guidBits, 5, g)) {
        w[0] = uint32_t(g[0]);
        w[1] = uint32_t(g[1] << 16) | uint32_t(g[2]);
        w[2] = uint32_t(g[3] << 16) | uint32_t(g[4] >> 32);
        w[3] = uint32_t(g[4]);
        return true;
    }
    static const int colonBits[4] = {32, 32, 32, 32};
    uint64_t c[4];
    if (parseGroups(text, ':', colonBits, 4, c)) {
        for (int i = 0; i < 4; ++i)
            w[i] = uint32_t(c[i]);
        return true;
    }
    return false;
}

void writeXmlUid(XML::Output &out, const Uid &uid, const char *name)
{
    // Every object of a document writes one: spelled on the stack.
    char buf[36];
    out.WriteElement(name, QByteArray::fromRawData(buf, spellUid(uid.w, buf)));
}

void readXmlUid(XML::Element &element, void *target)
{
    // The text is cut to 40 characters, the most either form can take.
    char buf[40];
    const size_t n = element.ReadData(buf, sizeof buf);
    if (!static_cast<Uid *>(target)->fromText(QByteArrayView(buf, qsizetype(n))))
        throw XML::ParseException(QStringLiteral("invalid uid \"%1\"").arg(QString::fromUtf8(buf, qsizetype(n))),
                                  element.GetLine(), element.GetColumn());
}
