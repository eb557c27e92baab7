#pragma once
// The XML reader: one handler per element name. Input::Process hands the top-level
// element(s) to the handlers; a handler may read the element's character data
// (Element::ReadData) or process its children with a handler list of its own
// (Element::Process). Elements without a handler are skipped, so files of later versions
// with more elements still load.
//
// Character data reaches the program in the escaped form it was written in: "<", "&", ">"
// and the double quote come as their four entities, so the program's own unescaping
// (readXmlText) gives back exactly the text that was written. Typed targets (numbers,
// bools) and attributes are decoded by the reader itself.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace XML {

class Element;
class InputStream;

class Handler {
public:
    // Called with the element and the target: the handler's own when it has one, else the
    // one passed to Process.
    using Callback = void (*)(Element &element, void *target);

    // The name "*" makes a handler for every element no other handler of the list names.
    Handler(const char *name, Callback callback, void *target = nullptr);
    Handler(const char *name, std::function<void(Element &)> callback);
    // Typed targets. A range applies when min < max; (0, 0) takes every value. A text that
    // does not parse, or a value outside the range, throws ParseException.
    Handler(const char *name, int *target, int min, int max);
    Handler(const char *name, unsigned *target, unsigned min, unsigned max);
    Handler(const char *name, long *target, long min, long max);
    Handler(const char *name, long long *target, long long min, long long max);
    Handler(const char *name, float *target, float min, float max);
    Handler(const char *name, double *target, double min, double max);
    // "true", "false", "1" or "0".
    Handler(const char *name, bool *target);
    // The element's children are processed with a nested list, which must outlive the
    // Process call.
    Handler(const char *name, std::span<const Handler> nested);

    const char *name() const { return _name; }
    // elementName: the element's local name in UTF-8.
    bool matches(const char *elementName) const;
    bool isWildcard() const { return _wildcard; }
    void invoke(Element &element, void *processTarget) const;

private:
    enum class Kind { Callback, Function, Int, UInt, Long, LongLong, Float, Double, Bool, Nested };
    Handler(const char *name, Kind kind, void *target);

    const char *_name;
    bool _wildcard;
    Kind _kind;
    void *_target;
    Callback _callback = nullptr;
    std::function<void(Element &)> _function;
    double _min = 0;
    double _max = 0;
    long long _imin = 0;
    long long _imax = 0;
    std::span<const Handler> _nested;
};

class Input {
public:
    enum Option {
        // The data is a sequence of top-level elements without one root (the command
        // journal): each one goes to the handlers. A leading XML declaration is allowed;
        // the data is read as UTF-8 whatever it declares.
        Fragment = 1,
        // With Fragment: a last top-level element cut off by a crash is dropped instead of
        // failing the whole file; IsCut() and CompleteSize() tell about it.
        StopAtCut = 2,
    };

    // Elements nested deeper than this make the data unreadable (ParseException): no file
    // of ours comes near it, and the readers of nested clips call themselves once per level.
    static constexpr int kMaxDepth = 1000;

    // Reads the whole stream at once (a FileException from it passes through).
    explicit Input(InputStream &stream, int options = 0);
    ~Input();
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;

    // Hands every top-level element to the handlers, then reads to the end of the data,
    // so a syntax error anywhere in the file throws ParseException.
    void Process(std::span<const Handler> handlers, void *target = nullptr);
    void Process(std::initializer_list<Handler> handlers, void *target = nullptr)
    {
        Process(std::span<const Handler>(handlers.begin(), handlers.size()), target);
    }

    // Position reached in the real file (line from 1; column of the last character read).
    int GetLine() const;
    int GetColumn() const;
    // The place reached, cheap to keep: readers remember where a value stood and count its
    // line with LineAt only when they report it.
    qint64 GetPosition() const;
    int LineAt(qint64 position) const { return lineAt(position); }

    // After Process with StopAtCut: whether a cut last element was dropped, and the number
    // of bytes of the file up to the end of its last complete top-level element (the whole
    // file when nothing was cut), where a writer that continues the file should go on.
    bool IsCut() const { return _cut; }
    qint64 CompleteSize() const { return _completeSize; }

    // What the parser hands on, one at a time; the rest of XML (declarations, comments,
    // processing instructions) never reaches the handlers.
    enum class Token { StartElement, EndElement, Characters, EndDocument, Invalid };

private:
    friend class Element;
    class Parser;
    Token next();
    [[noreturn]] void fail();
    [[noreturn]] void failTooDeep();
    void dispatch(std::span<const Handler> handlers, void *target);
    void skipOpen(int level);
    void prepare(QByteArray data);
    bool findCut(const QByteArray &prepared, qint64 &lastCompleteBytes) const;
    // Line and column of a byte offset into the parsed data, counted as the file's reader
    // would show them: lines from 1, columns in characters behind the line's start.
    int lineAt(qint64 offset) const;
    int columnAt(qint64 offset) const;

    int _options;
    // What keeps the stream's bytes (a file's buffer) while _data points into them.
    std::shared_ptr<const void> _keeper;
    QByteArray _data;
    std::unique_ptr<Parser> _parser;
    int _depth = 0;
    // Set once the data went deeper than kMaxDepth: every later step fails the same way.
    bool _tooDeep = false;
    // Characters in front of the real data on its first line (the synthetic root).
    int _firstLineShift = 0;
    // A byte order mark in front of the data: no character of its first line.
    int _byteOrderMark = 0;
    bool _cut = false;
    qint64 _completeSize = 0;
    bool _latin1Data = false;
    // Offsets of line starts found so far (the first line starts at 0), filled on demand.
    mutable std::vector<qint64> _lineStarts{0};
    mutable qint64 _linesScanned = 0;
    mutable size_t _lineHint = 0;
    // The element whose text still lies in the parser's current block.
    Element *_textHolder = nullptr;
};

class Element {
public:
    Element(Input &input);
    ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    QString GetName() const { return QString::fromUtf8(_name); }
    // Copies up to size bytes of the element's character data, continuing where the last
    // call stopped; 0 at its end. Text inside child elements is not part of it.
    size_t ReadData(char *buffer, size_t size);
    // The attribute's value, decoded (no further unescaping), or def when absent.
    QString GetAttribute(const char *name, const QString &def = QString()) const;
    // Children of this element to the handlers; the rest of the element is skipped.
    void Process(std::span<const Handler> handlers, void *target = nullptr);
    void Process(std::initializer_list<Handler> handlers, void *target = nullptr)
    {
        Process(std::span<const Handler>(handlers.begin(), handlers.size()), target);
    }
    // The character data as the reader decoded it (numbers, colours, flags).
    QString GetText();

    Input &GetInput() const { return _input; }
    // Where the element's start tag ended.
    int GetLine() const { return _input.lineAt(_offset); }
    int GetColumn() const { return _input.columnAt(_offset); }

private:
    friend class Input;
    void collectText();
    // Copies text still held in the parser's block before the parser moves past it.
    void ownText();
    // The collected character data, undecoded.
    std::string_view utf8() const;
    bool finished() const { return _input._depth < _level; }

    Input &_input;
    int _level;
    // Interned by the input: valid as long as it lives.
    const char *_name;
    // Qualified names and decoded values; empty for almost every element.
    std::vector<std::pair<QString, QString>> _attributes;
    qint64 _offset;
    bool _collected = false;
    bool _textReady = false;
    // Text in one piece stays where the parser put it (_view, while the input names this
    // element as its text holder); pieces and text the parser moved past go to _utf8.
    std::string_view _view;
    QByteArray _utf8;
    QString _text;
    // The escaped form, only when the text holds characters to escape (or is Latin-1).
    QByteArray _data;
    bool _dataReady = false;
    bool _escaped = false;
    qsizetype _readPos = 0;
};

} // namespace XML
