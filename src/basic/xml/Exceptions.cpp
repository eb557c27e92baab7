/*
 * Formats each exception's message as UTF-8 bytes at construction, so that what() merely returns a
 * pointer that stays valid as long as the exception.
 */
#include "basic/xml/Exceptions.h"

#include "basic/xml/Input.h"

namespace XML {

ParseException::ParseException(const QString &message, int line, int column)
    : _message(message), _line(line), _column(column),
      _what(QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column).toUtf8())
{
}

ParseException::ParseException(const Input &input, const QString &message)
    : ParseException(message, input.GetLine(), input.GetColumn())
{
}

// Both places are filled in one pass, so a "%2" within the path stays.
FileException::FileException(const QString &path, const QString &reason)
    : _path(path), _reason(reason), _what(QStringLiteral("%1: %2").arg(path, reason).toUtf8())
{
}

} // namespace XML
