/*
 * Turns strings and colours into XML-ready UTF-8 and reads them back from element content.
 * toXmlText returns text with nothing to escape at once and otherwise rebuilds it character by
 * character. The string readers share readText, which gathers an element's bytes, resolves
 * entities through unescapeXmlText and only then decodes them as UTF-8 or Latin-1. An entity added
 * to toXmlText also needs an entry in the table of unescapeXmlText, or it comes back unresolved.
 */
#include "basic/XmlText.h"

#include "basic/xml/Input.h"

namespace {

// Judges a single UTF-16 unit here; surrogates pass, so toXmlText has to sort them out before
// asking.
bool allowedInXml(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

template <class Decode>
void readText(XML::Element &element, QString &target, Decode decode)
{
    // Chunks are joined before decoding, because a chunk boundary may fall inside an entity or a
    // multi-byte UTF-8 character.
    QByteArray raw;
    char chunk[256];
    size_t n;
    while ((n = element.ReadData(chunk, sizeof chunk)) > 0)
        raw.append(chunk, qsizetype(n));
    target = decode(unescapeXmlText(raw));
}

// Whether text goes out as it is: no character to escape, drop or look at twice.
bool plainXmlText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A ">" or a surrogate may turn out to need no change, but that depends on its neighbours,
        // so it takes the slower loop in toXmlText.
        if (u < 0x20 || u == u'<' || u == u'"' || u == u'&' || u == u'>' || (u >= 0xD800 && u <= 0xDFFF)
            || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace

QByteArray toXmlText(const QString &text)
{
    // Titles, names and paths mostly hold nothing to escape.
    if (!text.isEmpty() && plainXmlText(text))
        return text.toUtf8();
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            // A valid pair is copied whole and ++i steps over its low half; after an unpaired high
            // surrogate the next character is still judged on its own.
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate() || !allowedInXml(c.unicode()))
            continue;
        switch (c.unicode()) {
        case u'<': out += QLatin1String("&lt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'&': out += QLatin1String("&amp;"); break;
        case u'>':
            // Looked up in what is written, not in the input: a dropped control character
            // between "]]" and ">" must not let the forbidden sequence through.
            if (out.endsWith(QLatin1String("]]")))
                out += QLatin1String("&gt;");
            else
                out += c;
            break;
        default: out += c; break;
        }
    }
    return out.toUtf8();
}

QByteArray unescapeXmlText(const QByteArray &text)
{
    qsizetype amp = text.indexOf('&');
    if (amp < 0)
        return text;
    static const struct {
        const char *entity;
        qsizetype length;
        char c;
    } entities[] = {{"&lt;", 4, '<'}, {"&quot;", 6, '"'}, {"&amp;", 5, '&'}, {"&gt;", 4, '>'}};

    QByteArray out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (amp >= 0) {
        out.append(text.constData() + from, amp - from);
        from = amp + 1;
        // An ampersand that starts none of the four entities stands for itself: for "&apos;" the
        // "&" is appended here and "apos;" follows with the next run of plain bytes.
        char replacement = '&';
        for (const auto &e : entities) {
            if (QByteArrayView(text).sliced(amp).startsWith(QByteArrayView(e.entity, e.length))) {
                replacement = e.c;
                from = amp + e.length;
                break;
            }
        }
        // The scan goes on behind the inserted character, so "&amp;lt;" gives "&lt;".
        out.append(replacement);
        amp = text.indexOf('&', from);
    }
    out.append(text.constData() + from, text.size() - from);
    return out;
}

void readXmlText(XML::Element &element, QString &target)
{
    readText(element, target, [](const QByteArray &b) { return QString::fromUtf8(b); });
}

void readXmlText(XML::Element &element, void *target) { readXmlText(element, *static_cast<QString *>(target)); }

void readXmlTextLatin1(XML::Element &element, void *target)
{
    readText(element, *static_cast<QString *>(target), [](const QByteArray &b) { return QString::fromLatin1(b); });
}

QByteArray colorToXmlText(ArgbColor color)
{
    return "#" + QByteArray::number(quint32(color.argb()), 16);
}

void readXmlColor(XML::Element &element, void *target)
{
    char buf[256];
    const size_t n = element.ReadData(buf, sizeof buf);
    const QByteArray text = QByteArray(buf, qsizetype(n)).trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    // Decimal text is parsed as a signed 64-bit number and cut to 32 bits, so a negative value is
    // accepted too: "-1" becomes 0xffffffff, where toUInt would fail.
    quint32 value;
    if (text.startsWith('#'))
        value = text.mid(1).toUInt(&ok, 16);
    else
        value = quint32(text.toLongLong(&ok, 10));
    if (ok)
        *static_cast<ArgbColor *>(target) = ArgbColor::fromRgb(value);
}
