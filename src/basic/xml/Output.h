#pragma once
// The XML writer. Every document of the program has one shape: the declaration, one root
// element, one child element per value. Text reaching the writer is already escaped by the
// program (toXmlText), so the writer copies it as it is and never escapes a second time.
// Element names are the program's own constants and are copied as well.
//
// Layout: an element's children go on lines of their own, indented by two blanks per
// level; an element holding text keeps it between its tags on one line, so no white space
// is ever added to a value. Mode 1 (the settings store's value map) keeps the element with
// everything inside it on one line.

#include <QByteArray>
#include <string>
#include <vector>

namespace XML {

class OutputStream;

class Output {
public:
    explicit Output(OutputStream &stream);
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // The declaration. The writer only ever produces UTF-8; the standalone flag adds
    // standalone="yes".
    void BeginDocument(const char *version = "1.0", const char *encoding = "UTF-8", bool standalone = true);
    // Closes what is still open and flushes the stream.
    void EndDocument();

    void BeginElement(const char *name, int mode = 0);
    void EndElement(int mode = 0);

    // An element with attributes: BeginElementAttrs, WriteAttr..., EndAttrs, content,
    // EndElement. The attribute text is escaped by the caller like element text.
    void BeginElementAttrs(const char *name);
    void WriteAttr(const char *name, const char *text);
    void WriteAttr(const char *name, const QByteArray &text);
    void EndAttrs(int mode = 0);

    // Character data inside the open element.
    void writeString(const char *text);
    void writeString(const QByteArray &text);

    // <name>value</name>. Numbers are written in the C locale whatever the user's locale;
    // doubles in the shortest form that reads back to the same value; bools as
    // "true"/"false".
    void WriteElement(const char *name, const char *text);
    void WriteElement(const char *name, const QByteArray &text);
    void WriteElement(const char *name, const std::string &text);
    void WriteElement(const char *name, int value);
    void WriteElement(const char *name, unsigned value);
    void WriteElement(const char *name, long value);
    void WriteElement(const char *name, unsigned long value);
    void WriteElement(const char *name, long long value);
    void WriteElement(const char *name, unsigned long long value);
    void WriteElement(const char *name, double value);
    void WriteElement(const char *name, bool value);

    // The stream's flush (the journal flushes after every batch of commands).
    void flush();
    // Number of elements still open.
    int depth() const { return int(_open.size()); }

private:
    struct Frame {
        std::string name;
        bool inlineMode; // this element and all inside it stay on one line
        bool hasChildren;
        bool hasText;
    };
    void put(const char *data, qsizetype size);
    void put(const char *text);
    void putText(const char *text, qsizetype size);
    void openChild(const char *name, int mode);
    void closeStartTag();
    void newlineAndIndent(size_t level);
    void writeNumberElement(const char *name, const char *digits, qsizetype size);
    // <name>text</name> (or <name/> for no text) as one piece; false when it does not fit
    // the piece or the text holds a carriage return, and nothing is written.
    bool writeLeaf(const char *name, const char *text, qsizetype size);

    OutputStream &_stream;
    std::vector<Frame> _open;
    bool _startTagOpen = false; // "<name" written, attributes may follow
    bool _atLineStart = true;
};

} // namespace XML
