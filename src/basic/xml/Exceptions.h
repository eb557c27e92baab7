#pragma once
// The two exceptions of the XML layer. They travel only inside loading and saving: the
// file-level functions catch them and turn them into result codes (-947, -982, -984).

#include <QByteArray>
#include <QString>
#include <exception>

namespace XML {

class Input;

// A document that is not well-formed, or an element whose content the reader cannot take
// (a number that does not parse, a uid in neither text form). Line and column point into
// the real file, also when it was parsed as a sequence of top-level elements.
class ParseException : public std::exception {
public:
    ParseException(const QString &message, int line, int column);
    // At the position the input has reached (the element being read).
    ParseException(const Input &input, const QString &message);

    const QString &GetMessage() const { return _message; }
    int GetLine() const { return _line; }
    int GetColumn() const { return _column; }
    const char *what() const noexcept override { return _what.constData(); }

private:
    QString _message;
    int _line;
    int _column;
    QByteArray _what;
};

// A file that cannot be opened, read or written.
class FileException : public std::exception {
public:
    FileException(const QString &path, const QString &reason);

    const QString &GetPath() const { return _path; }
    const QString &GetReason() const { return _reason; }
    const char *what() const noexcept override { return _what.constData(); }

private:
    QString _path;
    QString _reason;
    QByteArray _what;
};

} // namespace XML
