#include "basic/xml/Output.h"

#include "basic/xml/Streams.h"

#include <QLocale>
#include <QString>
#include <charconv>
#include <cmath>
#include <cstring>

namespace XML {

namespace {
constexpr char kIndent[] = "                                                                ";
constexpr size_t kIndentMax = sizeof(kIndent) - 1;

// The digits on the stack: an arrangement writes a dozen numbers per clip.
struct Digits {
    template <class T>
    explicit Digits(T value) : size(qsizetype(std::to_chars(buf, buf + sizeof buf, value).ptr - buf)) {}
    char buf[32];
    qsizetype size;
};
} // namespace

Output::Output(OutputStream &stream) : _stream(stream) { _open.reserve(16); }

Output::~Output() = default;

void Output::put(const char *data, qsizetype size)
{
    if (size <= 0)
        return;
    _stream.write(data, size);
    _atLineStart = data[size - 1] == '\n';
}

void Output::put(const char *text) { put(text, qsizetype(std::strlen(text))); }

// The text is the program's escaped text and goes out as it is. Only a carriage return is
// turned into a character reference: a parser reads a raw one as a line feed, and a title
// pasted from another system must come back with its line ends unchanged.
void Output::putText(const char *text, qsizetype size)
{
    const char *end = text + size;
    while (text < end) {
        const char *cr = static_cast<const char *>(std::memchr(text, '\r', size_t(end - text)));
        if (!cr) {
            put(text, end - text);
            return;
        }
        put(text, cr - text);
        put("&#13;", 5);
        text = cr + 1;
    }
}

void Output::newlineAndIndent(size_t level)
{
    if (!_atLineStart)
        put("\n", 1);
    size_t n = level * 2;
    while (n > 0) {
        const size_t chunk = n < kIndentMax ? n : kIndentMax;
        put(kIndent, qsizetype(chunk));
        n -= chunk;
    }
}

void Output::closeStartTag()
{
    if (_startTagOpen) {
        put(">", 1);
        _startTagOpen = false;
    }
}

void Output::BeginDocument(const char *version, const char *encoding, bool standalone)
{
    put("<?xml version=\"");
    put(version && *version ? version : "1.0");
    // Whatever the caller names, the bytes are UTF-8; declaring anything else would make
    // every reader decode umlauts wrongly.
    (void)encoding;
    put("\" encoding=\"UTF-8\"");
    if (standalone)
        put(" standalone=\"yes\"");
    put("?>\n");
}

void Output::EndDocument()
{
    while (!_open.empty())
        EndElement(0);
    if (!_atLineStart)
        put("\n", 1);
    _stream.flush();
}

void Output::openChild(const char *name, int mode)
{
    closeStartTag();
    bool inlineMode = mode == 1;
    if (!_open.empty()) {
        Frame &parent = _open.back();
        parent.hasChildren = true;
        // Inside text or a one-line element no white space may be added.
        if (parent.inlineMode || parent.hasText)
            inlineMode = true;
        else
            newlineAndIndent(_open.size());
    } else {
        newlineAndIndent(0);
    }
    put("<", 1);
    put(name);
    _startTagOpen = true;
    _open.push_back(Frame{name, inlineMode, false, false});
}

void Output::BeginElement(const char *name, int mode) { openChild(name, mode); }

void Output::BeginElementAttrs(const char *name) { openChild(name, 0); }

void Output::WriteAttr(const char *name, const char *text)
{
    WriteAttr(name, QByteArray::fromRawData(text, qsizetype(std::strlen(text))));
}

// Attribute values lose tabs and line ends to the parser's normalisation unless they are
// character references; the rest of the escaped text goes out as it is.
void Output::WriteAttr(const char *name, const QByteArray &text)
{
    if (!_startTagOpen)
        return;
    put(" ", 1);
    put(name);
    put("=\"", 2);
    const char *p = text.constData();
    const char *end = p + text.size();
    const char *run = p;
    for (; p < end; ++p) {
        const char *ref = nullptr;
        switch (*p) {
        case '\t': ref = "&#9;"; break;
        case '\n': ref = "&#10;"; break;
        case '\r': ref = "&#13;"; break;
        default: continue;
        }
        put(run, p - run);
        put(ref);
        run = p + 1;
    }
    put(run, end - run);
    put("\"", 1);
}

void Output::EndAttrs(int mode)
{
    if (!_open.empty() && mode == 1)
        _open.back().inlineMode = true;
}

void Output::EndElement(int mode)
{
    if (_open.empty())
        return;
    Frame &frame = _open.back();
    if (_startTagOpen) {
        put("/>", 2);
        _startTagOpen = false;
    } else {
        if (frame.hasChildren && !frame.inlineMode && !frame.hasText)
            newlineAndIndent(_open.size() - 1);
        put("</", 2);
        put(frame.name.data(), qsizetype(frame.name.size()));
        put(">", 1);
    }
    (void)mode;
    _open.pop_back();
}

void Output::writeString(const char *text) { writeString(QByteArray::fromRawData(text, qsizetype(std::strlen(text)))); }

void Output::writeString(const QByteArray &text)
{
    if (_open.empty() || text.isEmpty())
        return;
    closeStartTag();
    _open.back().hasText = true;
    putText(text.constData(), text.size());
}

void Output::WriteElement(const char *name, const char *text)
{
    WriteElement(name, QByteArray::fromRawData(text, qsizetype(std::strlen(text))));
}

// An element with one value is most of what a document holds; it goes out as one piece
// laid out exactly as openChild, the text and EndElement would lay it out.
bool Output::writeLeaf(const char *name, const char *text, qsizetype size)
{
    constexpr qsizetype kPiece = 256;
    const qsizetype nameLen = qsizetype(std::strlen(name));
    const qsizetype level = qsizetype(_open.size());
    bool indent = true;
    if (!_open.empty()) {
        const Frame &parent = _open.back();
        indent = !(parent.inlineMode || parent.hasText);
    }
    if (2 + 2 * level + 2 * nameLen + 5 + size > kPiece)
        return false;
    if (size > 0 && std::memchr(text, '\r', size_t(size)))
        return false;
    char piece[kPiece];
    char *p = piece;
    if (_startTagOpen) {
        *p++ = '>';
        _startTagOpen = false;
    }
    if (!_open.empty())
        _open.back().hasChildren = true;
    if (indent) {
        if (p != piece || !_atLineStart)
            *p++ = '\n';
        std::memset(p, ' ', size_t(2 * level));
        p += 2 * level;
    }
    *p++ = '<';
    std::memcpy(p, name, size_t(nameLen));
    p += nameLen;
    if (size == 0) {
        *p++ = '/';
        *p++ = '>';
    } else {
        *p++ = '>';
        std::memcpy(p, text, size_t(size));
        p += size;
        *p++ = '<';
        *p++ = '/';
        std::memcpy(p, name, size_t(nameLen));
        p += nameLen;
        *p++ = '>';
    }
    put(piece, p - piece);
    return true;
}

void Output::WriteElement(const char *name, const QByteArray &text)
{
    if (writeLeaf(name, text.constData(), text.size()))
        return;
    openChild(name, 0);
    writeString(text);
    EndElement(0);
}

void Output::WriteElement(const char *name, const std::string &text)
{
    WriteElement(name, QByteArray::fromRawData(text.data(), qsizetype(text.size())));
}

void Output::writeNumberElement(const char *name, const char *digits, qsizetype size)
{
    if (writeLeaf(name, digits, size))
        return;
    openChild(name, 0);
    closeStartTag();
    _open.back().hasText = true;
    put(digits, size);
    EndElement(0);
}

void Output::WriteElement(const char *name, int value)
{
    const Digits t(value);
    writeNumberElement(name, t.buf, t.size);
}
void Output::WriteElement(const char *name, unsigned value)
{
    const Digits t(value);
    writeNumberElement(name, t.buf, t.size);
}
void Output::WriteElement(const char *name, long value)
{
    const Digits t(value);
    writeNumberElement(name, t.buf, t.size);
}
void Output::WriteElement(const char *name, unsigned long value)
{
    const Digits t(value);
    writeNumberElement(name, t.buf, t.size);
}
void Output::WriteElement(const char *name, long long value)
{
    const Digits t(value);
    writeNumberElement(name, t.buf, t.size);
}
void Output::WriteElement(const char *name, unsigned long long value)
{
    const Digits t(value);
    writeNumberElement(name, t.buf, t.size);
}

void Output::WriteElement(const char *name, double value)
{
    // Most levels and factors are exactly 0 or 1; they skip the shortest-form search.
    if (value == 1.0) {
        writeNumberElement(name, "1", 1);
        return;
    }
    // Negative zero is written "0", as it always was.
    if (value == 0.0) {
        writeNumberElement(name, "0", 1);
        return;
    }
    // Below 2^53 the shortest digits of the standard library are Qt's, in the same form;
    // above it the standard library spells out every digit of a whole number.
    if (std::fabs(value) < 9007199254740992.0) {
        const Digits d(value);
        writeNumberElement(name, d.buf, d.size);
        return;
    }
    const QByteArray t = QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
    writeNumberElement(name, t.constData(), t.size());
}

void Output::WriteElement(const char *name, bool value)
{
    if (value)
        writeNumberElement(name, "true", 4);
    else
        writeNumberElement(name, "false", 5);
}

void Output::flush() { _stream.flush(); }

} // namespace XML
