#include "basic/xml/Input.h"

#include "basic/numtext.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Streams.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <expat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

namespace XML {

namespace {

// The synthetic root around a sequence of top-level elements. Its end tag is never added:
// the end of the data between two top-level elements is the end of the sequence.
constexpr char kFragmentRoot[] = "rm-fragment";

QString invalidValue(const Element &element, const QString &text)
{
    return QStringLiteral("invalid value \"%1\" in element <%2>").arg(text, element.GetName());
}

[[noreturn]] void throwInvalid(const Element &element, const QString &text)
{
    throw ParseException(invalidValue(element, text), element.GetLine(), element.GetColumn());
}

// The decoded text back in the escaped form the program's unescaping expects.
QByteArray escapedBytes(const QString &text, bool latin1)
{
    auto encode = [latin1](QStringView s) { return latin1 ? s.toLatin1() : s.toUtf8(); };
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    const QChar *run = p;
    QByteArray out;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        const char *entity;
        switch (c) {
        case u'&': entity = "&amp;"; break;
        case u'<': entity = "&lt;"; break;
        case u'>': entity = "&gt;"; break;
        case u'"': entity = "&quot;"; break;
        default: continue;
        }
        if (out.isNull())
            out.reserve(text.size() + 16);
        out += encode(QStringView(run, p));
        out += entity;
        run = p + 1;
    }
    if (out.isNull())
        return encode(text);
    out += encode(QStringView(run, end));
    return out;
}

// UTF-8 text in its escaped form: the same bytes escapedBytes gives for its decoded text.
// False, and out untouched, when the text holds nothing to escape.
bool escapedUtf8(std::string_view utf8, QByteArray &out)
{
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    const char *run = p;
    bool escaped = false;
    for (; p < end; ++p) {
        const char *entity;
        switch (*p) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        if (!escaped) {
            out.reserve(qsizetype(utf8.size()) + 16);
            escaped = true;
        }
        out.append(run, p - run);
        out.append(entity);
        run = p + 1;
    }
    if (escaped)
        out.append(run, end - run);
    return escaped;
}

// The first error of broken data as QXmlStreamReader words and places it. Broken files are
// rare and their messages and positions are what users and journals have always seen, so
// they are taken from that reader rather than from the fast parser.
struct ReaderError {
    bool found = false;
    bool prematureEnd = false;
    int depth = 0;
    QString message;
    qint64 line = 1;
    qint64 column = 0;
};

ReaderError firstReaderError(const QByteArray &data)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    while (true) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::EndDocument:
            return {};
        case QXmlStreamReader::Invalid:
            return {true, reader.error() == QXmlStreamReader::PrematureEndOfDocumentError, depth,
                    reader.errorString(), reader.lineNumber(), reader.columnNumber()};
        default:
            break;
        }
    }
}

bool isLatin1Name(const char *name)
{
    return qstricmp(name, "ISO-8859-1") == 0 || qstricmp(name, "latin1") == 0 || qstricmp(name, "ISO8859-1") == 0;
}

// Separates a namespace from a local name (and the prefix) in the names the parser reports.
constexpr char kNamespaceSeparator = '\x01';

// "uri SEP local SEP prefix", "uri SEP local" or "local".
std::string_view localName(const char *name)
{
    std::string_view s(name);
    const size_t first = s.find(kNamespaceSeparator);
    if (first == std::string_view::npos)
        return s;
    s.remove_prefix(first + 1);
    const size_t second = s.find(kNamespaceSeparator);
    return second == std::string_view::npos ? s : s.substr(0, second);
}

// An attribute's name as written in the file: "prefix:local" or "local".
QString qualifiedName(const char *name)
{
    std::string_view s(name);
    const size_t first = s.find(kNamespaceSeparator);
    if (first == std::string_view::npos)
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    const std::string_view rest = s.substr(first + 1);
    const size_t second = rest.find(kNamespaceSeparator);
    if (second == std::string_view::npos)
        return QString::fromUtf8(rest.data(), qsizetype(rest.size()));
    const std::string_view local = rest.substr(0, second);
    const std::string_view prefix = rest.substr(second + 1);
    return QString::fromUtf8(prefix.data(), qsizetype(prefix.size())) + QLatin1Char(':')
        + QString::fromUtf8(local.data(), qsizetype(local.size()));
}

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Parser: expat over the prepared data, fed in blocks. Each block's elements, ends and
// character data are queued and handed out one at a time, so handlers pull the document
// as they go while the parsing itself runs in long stretches.

class Input::Parser {
public:
    struct Tok {
        Token type;
        const char *name = nullptr;
        // Character data of the token in the block's text store; for a start tag, its
        // attributes in the block's attribute list.
        size_t textPos = 0;
        size_t textLen = 0;
        size_t attrBegin = 0;
        size_t attrEnd = 0;
        // Byte offset behind the token.
        qint64 end = 0;
    };

    Parser(const QByteArray &data, Input &input);
    ~Parser() { XML_ParserFree(_parser); }
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    const Tok &next();
    // Whether next() hands out a token of the current block, leaving its text in place.
    bool hasQueued() const { return _pos < _queue.size(); }
    // The token next() handed out last.
    const Tok &current() const { return *_current; }
    std::string_view text(const Tok &t) const { return std::string_view(_text).substr(t.textPos, t.textLen); }
    void attributes(const Tok &t, std::vector<std::pair<QString, QString>> &out) const;
    XML_Error errorCode() const { return _errorCode; }

private:
    static void XMLCALL onStart(void *self, const XML_Char *name, const XML_Char **atts);
    static void XMLCALL onEnd(void *self, const XML_Char *name);
    static void XMLCALL onCharacters(void *self, const XML_Char *s, int len);
    static void XMLCALL onDeclaration(void *self, const XML_Char *version, const XML_Char *encoding, int standalone);

public:
    // The Latin-1 names the parser does not know itself (the walk for a cut uses it too).
    static int XMLCALL onUnknownEncoding(void *, const XML_Char *name, XML_Encoding *info);

private:
    qint64 eventEnd() const;
    const char *intern(std::string_view name);

    XML_Parser _parser;
    const QByteArray &_data;
    Input &_input;
    qint64 _fed = 0;
    bool _done = false;
    XML_Error _errorCode = XML_ERROR_NONE;
    Tok _last{Token::EndDocument};
    const Tok *_current = &_last;
    std::vector<Tok> _queue;
    size_t _pos = 0;
    std::string _text;
    std::vector<std::pair<std::string, std::string>> _attrs;
    qint64 _lastEnd = 0;
    std::unordered_set<std::string, NameHash, NameEqual> _names;
};

namespace {
// Large enough that the parser runs in long stretches, small enough that the queue of one
// block stays in the cache.
constexpr qint64 kParseBlock = 64 * 1024;
} // namespace

Input::Parser::Parser(const QByteArray &data, Input &input) : _data(data), _input(input)
{
    _parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
    if (!_parser)
        throw std::bad_alloc();
    XML_SetReturnNSTriplet(_parser, 1);
    XML_SetUserData(_parser, this);
    XML_SetElementHandler(_parser, onStart, onEnd);
    XML_SetCharacterDataHandler(_parser, onCharacters);
    XML_SetXmlDeclHandler(_parser, onDeclaration);
    XML_SetUnknownEncodingHandler(_parser, onUnknownEncoding, nullptr);
    _queue.reserve(1024);
}

qint64 Input::Parser::eventEnd() const
{
    const int count = XML_GetCurrentByteCount(_parser);
    // The end of an empty element's tag comes without bytes of its own: it ends where the
    // start tag did.
    if (count <= 0)
        return _lastEnd;
    return qint64(XML_GetCurrentByteIndex(_parser)) + count;
}

const char *Input::Parser::intern(std::string_view name)
{
    auto it = _names.find(name);
    if (it == _names.end())
        it = _names.emplace(name).first;
    return it->c_str();
}

void XMLCALL Input::Parser::onStart(void *self, const XML_Char *name, const XML_Char **atts)
{
    auto *p = static_cast<Parser *>(self);
    Tok t{Token::StartElement};
    t.name = p->intern(localName(name));
    t.attrBegin = p->_attrs.size();
    for (const XML_Char **a = atts; *a; a += 2)
        p->_attrs.emplace_back(a[0], a[1]);
    t.attrEnd = p->_attrs.size();
    t.end = p->_lastEnd = p->eventEnd();
    p->_queue.push_back(t);
}

void XMLCALL Input::Parser::onEnd(void *self, const XML_Char *)
{
    auto *p = static_cast<Parser *>(self);
    Tok t{Token::EndElement};
    t.end = p->_lastEnd = p->eventEnd();
    p->_queue.push_back(t);
}

void XMLCALL Input::Parser::onCharacters(void *self, const XML_Char *s, int len)
{
    auto *p = static_cast<Parser *>(self);
    // The parser reports text in pieces (at line ends and references); the handlers see one.
    // Its end is not asked for: handlers run at start tags, and readers pass over text
    // tokens to the next tag, so the place is the previous tag's end.
    if (!p->_queue.empty() && p->_queue.back().type == Token::Characters) {
        Tok &t = p->_queue.back();
        p->_text.append(s, size_t(len));
        t.textLen += size_t(len);
        return;
    }
    Tok t{Token::Characters};
    t.textPos = p->_text.size();
    t.textLen = size_t(len);
    t.end = p->_lastEnd;
    p->_text.append(s, size_t(len));
    p->_queue.push_back(t);
}

void XMLCALL Input::Parser::onDeclaration(void *self, const XML_Char *, const XML_Char *encoding, int)
{
    auto *p = static_cast<Parser *>(self);
    if (encoding)
        p->_input._latin1Data = isLatin1Name(encoding);
}

// The parser knows "ISO-8859-1" itself; the other names of the same encoding are mapped
// byte for byte. Anything else stays unknown and fails the document.
int XMLCALL Input::Parser::onUnknownEncoding(void *, const XML_Char *name, XML_Encoding *info)
{
    if (!isLatin1Name(name))
        return XML_STATUS_ERROR;
    for (int i = 0; i < 256; ++i)
        info->map[i] = i;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

const Input::Parser::Tok &Input::Parser::next()
{
    if (_pos < _queue.size())
        return *(_current = &_queue[_pos++]);
    _queue.clear();
    _text.clear();
    _attrs.clear();
    _pos = 0;
    while (_queue.empty()) {
        if (_done)
            return *(_current = &_last);
        const qint64 size = _data.size();
        const qint64 len = std::min(kParseBlock, size - _fed);
        const bool final = _fed + len >= size;
        const XML_Status status = XML_Parse(_parser, _data.constData() + _fed, int(len), final ? 1 : 0);
        _fed += len;
        if (status != XML_STATUS_OK) {
            _errorCode = XML_GetErrorCode(_parser);
            _last = Tok{Token::Invalid};
            _last.end = std::clamp<qint64>(XML_GetCurrentByteIndex(_parser), 0, size);
            _done = true;
        } else if (final) {
            _last = Tok{Token::EndDocument};
            _last.end = size;
            _done = true;
        }
    }
    return *(_current = &_queue[_pos++]);
}

void Input::Parser::attributes(const Tok &t, std::vector<std::pair<QString, QString>> &out) const
{
    for (size_t i = t.attrBegin; i < t.attrEnd; ++i) {
        const auto &[name, value] = _attrs[i];
        out.emplace_back(qualifiedName(name.c_str()), QString::fromUtf8(value.data(), qsizetype(value.size())));
    }
}

// ---------------------------------------------------------------------------------------
// Handler

Handler::Handler(const char *name, Kind kind, void *target)
    : _name(name), _wildcard(std::strcmp(name, "*") == 0),
      _kind(kind), _target(target)
{
}

Handler::Handler(const char *name, Callback callback, void *target) : Handler(name, Kind::Callback, target)
{
    _callback = callback;
}

Handler::Handler(const char *name, std::function<void(Element &)> callback) : Handler(name, Kind::Function, nullptr)
{
    _function = std::move(callback);
}

Handler::Handler(const char *name, int *target, int min, int max) : Handler(name, Kind::Int, target)
{
    _imin = min;
    _imax = max;
}

Handler::Handler(const char *name, unsigned *target, unsigned min, unsigned max) : Handler(name, Kind::UInt, target)
{
    _imin = min;
    _imax = max;
}

Handler::Handler(const char *name, long *target, long min, long max) : Handler(name, Kind::Long, target)
{
    _imin = min;
    _imax = max;
}

Handler::Handler(const char *name, long long *target, long long min, long long max)
    : Handler(name, Kind::LongLong, target)
{
    _imin = min;
    _imax = max;
}

Handler::Handler(const char *name, float *target, float min, float max) : Handler(name, Kind::Float, target)
{
    _min = min;
    _max = max;
}

Handler::Handler(const char *name, double *target, double min, double max) : Handler(name, Kind::Double, target)
{
    _min = min;
    _max = max;
}

Handler::Handler(const char *name, bool *target) : Handler(name, Kind::Bool, target) {}

Handler::Handler(const char *name, std::span<const Handler> nested) : Handler(name, Kind::Nested, nullptr)
{
    _nested = nested;
}

// A document's elements pass lists of dozens of handlers: most differ in the first letter.
bool Handler::matches(const char *elementName) const
{
    return !_wildcard && _name[0] == elementName[0] && std::strcmp(_name, elementName) == 0;
}

void Handler::invoke(Element &element, void *processTarget) const
{
    switch (_kind) {
    case Kind::Callback:
        _callback(element, _target ? _target : processTarget);
        return;
    case Kind::Function:
        _function(element);
        return;
    case Kind::Nested:
        element.Process(_nested, processTarget);
        return;
    default:
        break;
    }

    const QString text = element.GetText().trimmed();
    const bool ranged = _kind == Kind::Float || _kind == Kind::Double ? _min < _max : _imin < _imax;
    bool ok = false;
    switch (_kind) {
    case Kind::Int:
    case Kind::Long:
    case Kind::LongLong: {
        const qlonglong v = stringToLongLong(text, &ok);
        const qlonglong lo = _kind == Kind::Int ? INT_MIN : _kind == Kind::Long ? LONG_MIN : LLONG_MIN;
        const qlonglong hi = _kind == Kind::Int ? INT_MAX : _kind == Kind::Long ? LONG_MAX : LLONG_MAX;
        if (!ok || v < lo || v > hi || (ranged && (v < _imin || v > _imax)))
            throwInvalid(element, text);
        if (_kind == Kind::Int)
            *static_cast<int *>(_target) = int(v);
        else if (_kind == Kind::Long)
            *static_cast<long *>(_target) = long(v);
        else
            *static_cast<long long *>(_target) = v;
        return;
    }
    case Kind::UInt: {
        const qulonglong v = text.toULongLong(&ok);
        if (!ok || v > UINT_MAX || (ranged && (qlonglong(v) < _imin || qlonglong(v) > _imax)))
            throwInvalid(element, text);
        *static_cast<unsigned *>(_target) = unsigned(v);
        return;
    }
    case Kind::Float:
    case Kind::Double: {
        const double v = _kind == Kind::Float ? double(stringToFloat(text, &ok)) : stringToDouble(text, &ok);
        if (!ok || (ranged && !(v >= _min && v <= _max)))
            throwInvalid(element, text);
        if (_kind == Kind::Float)
            *static_cast<float *>(_target) = float(v);
        else
            *static_cast<double *>(_target) = v;
        return;
    }
    case Kind::Bool: {
        bool v;
        if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            v = true;
        else if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            v = false;
        else
            throwInvalid(element, text);
        *static_cast<bool *>(_target) = v;
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------
// Input

Input::Input(InputStream &stream, int options) : _options(options)
{
    if (_options & StopAtCut)
        _options |= Fragment;
    InputStream::Content content = stream.readContent();
    _keeper = std::move(content.keeper);
    prepare(std::move(content.bytes));
}

Input::~Input() = default;

void Input::prepare(QByteArray data)
{
    _completeSize = data.size();
    if (!(_options & Fragment)) {
        _data = std::move(data);
        // The byte order mark is no character of the first line.
        if (_data.startsWith("\xEF\xBB\xBF"))
            _byteOrderMark = 1;
        _parser = std::make_unique<Parser>(_data, *this);
        return;
    }

    qint64 skipped = 0; // bytes of the file in front of the prepared data
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        skipped = 3;
    }
    qint64 trailingGarbage = 0;
    if (_options & StopAtCut) {
        // A crash can leave a run of zero bytes where the file system had reserved room for
        // the last write.
        qsizetype end = data.size();
        while (end > 0 && data[end - 1] == '\0')
            --end;
        trailingGarbage = data.size() - end;
        data.truncate(end);
    }

    // The declaration becomes the synthetic root's start tag of the same length, so that
    // lines and columns stay those of the file; without one the tag goes in front.
    qint64 prefix = 0;
    const qsizetype rootLen = qsizetype(std::strlen(kFragmentRoot));
    qsizetype declEnd = -1;
    if (data.startsWith("<?xml") && data.size() > 5 && QChar::isSpace(uchar(data[5])))
        declEnd = data.indexOf("?>", 5);
    if (declEnd >= 0 && declEnd + 2 >= rootLen + 2) {
        data[0] = '<';
        std::memcpy(data.data() + 1, kFragmentRoot, size_t(rootLen));
        for (qsizetype i = rootLen + 1; i <= declEnd; ++i) {
            if (data[i] != '\n' && data[i] != '\r')
                data[i] = ' ';
        }
        data[declEnd + 1] = '>';
    } else {
        const QByteArray tag = QByteArray("<") + kFragmentRoot + ">";
        data.prepend(tag);
        prefix = tag.size();
        _firstLineShift = int(prefix);
    }

    if (_options & StopAtCut) {
        qint64 lastComplete = 0;
        const bool cut = findCut(data, lastComplete);
        if (cut)
            data.truncate(lastComplete);
        if (cut || trailingGarbage > 0) {
            _cut = true;
            _completeSize = lastComplete - prefix + skipped;
        }
    }
    _data = std::move(data);
    _parser = std::make_unique<Parser>(_data, *this);
}

namespace {

// The walk of findCut: the depth and where the last top-level element ended.
struct CutScan {
    XML_Parser parser = nullptr;
    int depth = 0;
    qint64 lastComplete = 0;
    qint64 lastStartEnd = 0;

    static void XMLCALL onStart(void *self, const XML_Char *, const XML_Char **)
    {
        auto *s = static_cast<CutScan *>(self);
        s->lastStartEnd = qint64(XML_GetCurrentByteIndex(s->parser)) + XML_GetCurrentByteCount(s->parser);
        if (++s->depth == 1)
            s->lastComplete = s->lastStartEnd;
    }
    static void XMLCALL onEnd(void *self, const XML_Char *)
    {
        auto *s = static_cast<CutScan *>(self);
        // An empty element's end comes without bytes of its own: it ends where its tag did.
        const int count = XML_GetCurrentByteCount(s->parser);
        const qint64 end = count > 0 ? qint64(XML_GetCurrentByteIndex(s->parser)) + count : s->lastStartEnd;
        if (--s->depth == 1)
            s->lastComplete = end;
    }
};

} // namespace

// Whether the data ends inside a top-level element or its start tag (a crash cut the last
// write), and the byte offset behind the last complete top-level element. Data broken in
// any other way is no cut: the real pass reports it with its position.
//
// The same parser as the real pass walks the data with nothing but the element events and
// is never told that the data end: everything it took is well-formed so far, and where the
// data stop it holds what is open. A journal of ten thousand steps is read twice on every
// replay, and this walk costs a fifth of a second reader's.
bool Input::findCut(const QByteArray &prepared, qint64 &lastCompleteBytes) const
{
    CutScan scan;
    scan.parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
    if (!scan.parser)
        throw std::bad_alloc();
    XML_SetUserData(scan.parser, &scan);
    XML_SetElementHandler(scan.parser, CutScan::onStart, CutScan::onEnd);
    XML_SetUnknownEncodingHandler(scan.parser, Parser::onUnknownEncoding, nullptr);
    bool wellFormed = true;
    for (qint64 fed = 0; fed < prepared.size() && wellFormed;) {
        const qint64 len = std::min<qint64>(INT_MAX / 2, prepared.size() - fed);
        wellFormed = XML_Parse(scan.parser, prepared.constData() + fed, int(len), 0) == XML_STATUS_OK;
        fed += len;
    }
    XML_ParserFree(scan.parser);
    lastCompleteBytes = std::clamp<qint64>(scan.lastComplete, 0, prepared.size());
    bool cut = wellFormed && scan.depth >= 1;
    // Between two top-level elements the data may end; a start tag begun there and not
    // finished is a cut all the same.
    if (cut && scan.depth == 1)
        cut = !QByteArrayView(prepared).sliced(lastCompleteBytes).trimmed().isEmpty();
    return cut;
}

int Input::lineAt(qint64 offset) const
{
    const qint64 size = _data.size();
    offset = std::clamp<qint64>(offset, 0, size);
    if (offset > _linesScanned) {
        // Scanned ahead in blocks, so that reading a file line by line stays linear.
        const qint64 to = std::min(size, std::max(offset, _linesScanned + kParseBlock));
        const char *d = _data.constData();
        for (qint64 i = _linesScanned; i < to; ++i) {
            const char c = d[i];
            // A carriage return and a line feed end one line; a lone carriage return ends
            // one too.
            if (c == '\n' || (c == '\r' && (i + 1 >= size || d[i + 1] != '\n')))
                _lineStarts.push_back(i + 1);
        }
        _linesScanned = to;
    }
    // Handlers ask about the place just read, so the line asked last, or the one after it,
    // almost always holds the offset.
    const size_t count = _lineStarts.size();
    for (size_t i = _lineHint; i < count && i <= _lineHint + 1; ++i) {
        if (_lineStarts[i] <= offset && (i + 1 == count || offset < _lineStarts[i + 1])) {
            _lineHint = i;
            return int(i + 1);
        }
    }
    const auto it = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
    _lineHint = size_t(it - _lineStarts.begin()) - 1;
    return int(_lineHint + 1);
}

int Input::columnAt(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, _data.size());
    const int line = lineAt(offset);
    const auto *p = reinterpret_cast<const unsigned char *>(_data.constData());
    // Characters as a string counts them: one per character, two beyond the 16-bit range.
    qint64 column = 0;
    const qint64 start = _lineStarts[size_t(line - 1)];
    if (_latin1Data) {
        column = offset - start;
    } else {
        for (qint64 i = start; i < offset; ++i) {
            const unsigned char c = p[i];
            if ((c & 0xC0) != 0x80)
                ++column;
            if (c >= 0xF0)
                ++column;
        }
    }
    if (line == 1)
        column = std::max<qint64>(0, column - _firstLineShift - _byteOrderMark);
    return int(column);
}

int Input::GetLine() const { return lineAt(_parser->current().end); }

int Input::GetColumn() const { return columnAt(_parser->current().end); }

qint64 Input::GetPosition() const { return _parser->current().end; }

[[noreturn]] void Input::fail()
{
    const ReaderError error = firstReaderError(_data);
    if (error.found) {
        qint64 column = error.column;
        if (error.line == 1)
            column = std::max<qint64>(0, column - _firstLineShift);
        throw ParseException(error.message, int(error.line), int(column));
    }
    // Data only the fast parser refuses: its own words at its own place.
    throw ParseException(QString::fromUtf8(XML_ErrorString(_parser->errorCode())), GetLine(), GetColumn());
}

void Input::failTooDeep()
{
    _tooDeep = true;
    // A root of its own in front of a journal's elements is no level of the file.
    const int levels = kMaxDepth - ((_options & Fragment) ? 1 : 0);
    throw ParseException(QCoreApplication::translate("XML", "Die Elemente sind tiefer als %1 Ebenen ineinander "
                                                            "verschachtelt.")
                             .arg(levels),
                         GetLine(), GetColumn());
}

Input::Token Input::next()
{
    // Data nested without end (a million levels) would otherwise be walked level by level
    // by readers that call themselves, or read as a document that holds nothing.
    if (_tooDeep)
        failTooDeep();
    if (_textHolder && !_parser->hasQueued())
        _textHolder->ownText();
    const Token t = _parser->next().type;
    switch (t) {
    case Token::StartElement:
        if (++_depth > kMaxDepth)
            failTooDeep();
        break;
    case Token::EndElement:
        --_depth;
        break;
    case Token::Invalid:
        // Between two top-level elements of a sequence the data may end.
        if ((_options & Fragment) && _depth == 1) {
            if (_parser->errorCode() == XML_ERROR_NO_ELEMENTS)
                return Token::EndDocument;
            const ReaderError error = firstReaderError(_data);
            if (error.found && error.prematureEnd && error.depth == 1)
                return Token::EndDocument;
        }
        fail();
    default:
        break;
    }
    return t;
}

void Input::skipOpen(int level)
{
    while (_depth >= level) {
        if (next() == Token::EndDocument)
            throw ParseException(QStringLiteral("Premature end of document."), GetLine(), GetColumn());
    }
}

void Input::dispatch(std::span<const Handler> handlers, void *target)
{
    const char *name = _parser->current().name;
    const Handler *found = nullptr;
    const Handler *wildcard = nullptr;
    for (const Handler &h : handlers) {
        if (h.isWildcard()) {
            if (!wildcard)
                wildcard = &h;
        } else if (h.matches(name)) {
            found = &h;
            break;
        }
    }
    if (!found)
        found = wildcard;
    const int level = _depth;
    if (found) {
        Element element(*this);
        found->invoke(element, target);
    }
    skipOpen(level);
}

void Input::Process(std::span<const Handler> handlers, void *target)
{
    const int topLevel = (_options & Fragment) ? 2 : 1;
    while (true) {
        const Token t = next();
        if (t == Token::EndDocument)
            return;
        if (t == Token::StartElement && _depth == topLevel)
            dispatch(handlers, target);
    }
}

// ---------------------------------------------------------------------------------------
// Element

Element::Element(Input &input)
    : _input(input), _level(input._depth), _name(input._parser->current().name),
      _offset(input._parser->current().end)
{
    const Input::Parser::Tok &t = input._parser->current();
    if (t.attrEnd > t.attrBegin)
        input._parser->attributes(t, _attributes);
}

Element::~Element()
{
    if (_input._textHolder == this)
        _input._textHolder = nullptr;
}

void Element::ownText()
{
    if (_input._textHolder != this)
        return;
    _utf8.append(_view.data(), qsizetype(_view.size()));
    _view = {};
    _input._textHolder = nullptr;
}

std::string_view Element::utf8() const
{
    if (_input._textHolder == this)
        return _view;
    return std::string_view(_utf8.constData(), size_t(_utf8.size()));
}

void Element::collectText()
{
    if (_collected)
        return;
    _collected = true;
    bool first = true;
    while (!finished()) {
        const Input::Token t = _input.next();
        if (t == Input::Token::Characters) {
            if (_input._depth == _level) {
                const std::string_view text = _input._parser->text(_input._parser->current());
                // Almost every element holds one piece of text: it is read where it lies.
                if (first) {
                    if (_input._textHolder)
                        _input._textHolder->ownText();
                    _view = text;
                    _input._textHolder = this;
                    first = false;
                } else {
                    ownText();
                    _utf8.append(text.data(), qsizetype(text.size()));
                }
            }
        } else if (t == Input::Token::EndDocument) {
            throw ParseException(QStringLiteral("Premature end of document."), _input.GetLine(), _input.GetColumn());
        }
    }
}

QString Element::GetText()
{
    collectText();
    if (!_textReady) {
        _textReady = true;
        const std::string_view text = utf8();
        if (!text.empty())
            _text = QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    return _text;
}

size_t Element::ReadData(char *buffer, size_t size)
{
    if (!_dataReady) {
        collectText();
        if (_input._latin1Data) {
            _data = escapedBytes(GetText(), true);
            _escaped = true;
        } else {
            _escaped = escapedUtf8(utf8(), _data);
        }
        _dataReady = true;
    }
    const std::string_view data = _escaped ? std::string_view(_data.constData(), size_t(_data.size())) : utf8();
    const size_t n = std::min(size, data.size() - size_t(_readPos));
    if (n > 0) {
        std::memcpy(buffer, data.data() + _readPos, n);
        _readPos += qsizetype(n);
    }
    return n;
}

QString Element::GetAttribute(const char *name, const QString &def) const
{
    const QLatin1String key(name);
    for (const auto &[n, value] : _attributes)
        if (n == key)
            return value;
    return def;
}

void Element::Process(std::span<const Handler> handlers, void *target)
{
    while (!finished()) {
        const Input::Token t = _input.next();
        if (t == Input::Token::StartElement)
            _input.dispatch(handlers, target);
        else if (t == Input::Token::EndDocument)
            throw ParseException(QStringLiteral("Premature end of document."), _input.GetLine(), _input.GetColumn());
    }
}

} // namespace XML
