#include "basic/xml/Input.h"

#include "basic/xml/Exceptions.h"
#include "basic/xml/Streams.h"

#include <climits>
#include <cmath>
#include <cstring>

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

// Characters as the stream reader counts them (UTF-16 units) to bytes of UTF-8 data.
qint64 utf8BytesForChars(const QByteArray &data, qint64 chars)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qint64 size = data.size();
    qint64 i = 0;
    while (chars > 0 && i < size) {
        const unsigned char c = p[i];
        int len = 1;
        int units = 1;
        if (c >= 0xF0) {
            len = 4;
            units = 2;
        } else if (c >= 0xE0) {
            len = 3;
        } else if (c >= 0xC0) {
            len = 2;
        }
        i += len;
        chars -= units;
    }
    return i < size ? i : size;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Handler

Handler::Handler(const char *name, Kind kind, void *target)
    : _name(name), _latin1(name, qsizetype(std::strlen(name))), _wildcard(std::strcmp(name, "*") == 0),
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

bool Handler::matches(QStringView elementName) const { return !_wildcard && elementName == _latin1; }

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
        const qlonglong v = text.toLongLong(&ok);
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
        const double v = _kind == Kind::Float ? double(text.toFloat(&ok)) : text.toDouble(&ok);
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
    prepare(stream.readAll());
}

Input::~Input() = default;

void Input::prepare(QByteArray data)
{
    _completeSize = data.size();
    if (!(_options & Fragment)) {
        _data = std::move(data);
        _reader.addData(_data);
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
    _reader.addData(_data);
}

// Whether the data ends inside a top-level element or its start tag (a crash cut the last
// write), and the byte offset behind the last complete top-level element. Data broken in
// any other way is no cut: the real pass reports it with its position.
bool Input::findCut(const QByteArray &prepared, qint64 &lastCompleteBytes) const
{
    QXmlStreamReader reader(prepared);
    int depth = 0;
    qint64 lastComplete = 0;
    bool cut = false;
    for (bool done = false; !done;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth == 1)
                lastComplete = reader.characterOffset();
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 1)
                lastComplete = reader.characterOffset();
            break;
        case QXmlStreamReader::Invalid:
            cut = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && depth >= 1;
            done = true;
            break;
        case QXmlStreamReader::EndDocument:
            done = true;
            break;
        default:
            break;
        }
    }
    lastCompleteBytes = utf8BytesForChars(prepared, lastComplete);
    // Between two top-level elements the data may end; a start tag begun there and not
    // finished is a cut all the same.
    if (cut && depth == 1)
        cut = !QByteArrayView(prepared).sliced(lastCompleteBytes).trimmed().isEmpty();
    return cut;
}

int Input::GetLine() const { return int(_reader.lineNumber()); }

int Input::GetColumn() const
{
    qint64 column = _reader.columnNumber();
    if (_reader.lineNumber() == 1)
        column = std::max<qint64>(0, column - _firstLineShift);
    return int(column);
}

[[noreturn]] void Input::fail() { throw ParseException(_reader.errorString(), GetLine(), GetColumn()); }

QXmlStreamReader::TokenType Input::next()
{
    const QXmlStreamReader::TokenType t = _reader.readNext();
    switch (t) {
    case QXmlStreamReader::StartElement:
        ++_depth;
        break;
    case QXmlStreamReader::EndElement:
        --_depth;
        break;
    case QXmlStreamReader::StartDocument: {
        const QStringView enc = _reader.documentEncoding();
        _latin1Data = enc.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0
            || enc.compare(QLatin1String("latin1"), Qt::CaseInsensitive) == 0
            || enc.compare(QLatin1String("ISO8859-1"), Qt::CaseInsensitive) == 0;
        break;
    }
    case QXmlStreamReader::Invalid:
        // Between two top-level elements of a sequence the data may end.
        if ((_options & Fragment) && _depth == 1
            && _reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return QXmlStreamReader::EndDocument;
        fail();
    default:
        break;
    }
    return t;
}

void Input::skipOpen(int level)
{
    while (_depth >= level) {
        if (next() == QXmlStreamReader::EndDocument)
            throw ParseException(QStringLiteral("Premature end of document."), GetLine(), GetColumn());
    }
}

void Input::dispatch(std::span<const Handler> handlers, void *target)
{
    const QStringView name = _reader.name();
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
        const QXmlStreamReader::TokenType t = next();
        if (t == QXmlStreamReader::EndDocument)
            return;
        if (t == QXmlStreamReader::StartElement && _depth == topLevel)
            dispatch(handlers, target);
    }
}

// ---------------------------------------------------------------------------------------
// Element

Element::Element(Input &input)
    : _input(input), _level(input._depth), _name(input._reader.name().toString()),
      _line(input.GetLine()), _column(input.GetColumn())
{
    if (!input._reader.attributes().isEmpty())
        _attributes = input._reader.attributes();
}

void Element::collectText()
{
    if (_collected)
        return;
    _collected = true;
    while (!finished()) {
        const QXmlStreamReader::TokenType t = _input.next();
        if (t == QXmlStreamReader::Characters) {
            if (_input._depth == _level)
                _text += _input._reader.text();
        } else if (t == QXmlStreamReader::EndDocument) {
            throw ParseException(QStringLiteral("Premature end of document."), _input.GetLine(), _input.GetColumn());
        }
    }
}

QString Element::GetText()
{
    collectText();
    return _text;
}

size_t Element::ReadData(char *buffer, size_t size)
{
    if (!_dataReady) {
        collectText();
        _data = escapedBytes(_text, _input._latin1Data);
        _dataReady = true;
    }
    const size_t n = std::min(size, size_t(_data.size() - _readPos));
    if (n > 0) {
        std::memcpy(buffer, _data.constData() + _readPos, n);
        _readPos += qsizetype(n);
    }
    return n;
}

QString Element::GetAttribute(const char *name, const QString &def) const
{
    const QLatin1String key(name);
    if (!_attributes.hasAttribute(key))
        return def;
    return _attributes.value(key).toString();
}

void Element::Process(std::span<const Handler> handlers, void *target)
{
    while (!finished()) {
        const QXmlStreamReader::TokenType t = _input.next();
        if (t == QXmlStreamReader::StartElement)
            _input.dispatch(handlers, target);
        else if (t == QXmlStreamReader::EndDocument)
            throw ParseException(QStringLiteral("Premature end of document."), _input.GetLine(), _input.GetColumn());
    }
}

} // namespace XML
