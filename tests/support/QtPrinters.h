#pragma once
// How a failing check shows Qt's strings: as text. Without these, GoogleTest prints a
// QString as "2-byte object <6B-00 ...>", a QByteArray character by character, and a C
// string compared with either of them as its address.
//
// Every translation unit of the test programs sees this header (the tests' precompiled
// header holds it, and without precompiled headers it is included on the command line), so
// that all of them print alike.

#include <QByteArray>
#include <QChar>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace rmtest::printing {

// The bytes between double quotes; quotes, backslashes and control characters escaped.
// Bytes above 127 stay as they are when the whole is UTF-8 (a German text reads as
// itself), else they are escaped too.
inline void quoted(const char *data, qsizetype size, bool utf8, std::ostream *os)
{
    *os << '"';
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        switch (c) {
        case '"': *os << "\\\""; break;
        case '\\': *os << "\\\\"; break;
        case '\n': *os << "\\n"; break;
        case '\r': *os << "\\r"; break;
        case '\t': *os << "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8)) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(c));
                *os << hex;
            } else {
                *os << char(c);
            }
        }
    }
    *os << '"';
}

inline bool isUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

} // namespace rmtest::printing

// Found by argument-dependent lookup: Qt's string classes live in the global namespace.
inline void PrintTo(const QString &text, std::ostream *os)
{
    if (text.isNull()) {
        *os << "null QString";
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    rmtest::printing::quoted(utf8.constData(), utf8.size(), true, os);
}

inline void PrintTo(QStringView text, std::ostream *os)
{
    PrintTo(text.toString(), os);
}

inline void PrintTo(QLatin1String text, std::ostream *os)
{
    PrintTo(QString(text), os);
}

inline void PrintTo(QChar c, std::ostream *os)
{
    const QByteArray utf8 = QString(c).toUtf8();
    *os << '\'';
    rmtest::printing::quoted(utf8.constData(), utf8.size(), true, os);
    *os << "' (U+" << std::hex << unsigned(c.unicode()) << std::dec << ')';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    if (bytes.isNull()) {
        *os << "null QByteArray";
        return;
    }
    rmtest::printing::quoted(bytes.constData(), bytes.size(), rmtest::printing::isUtf8(bytes), os);
}

// A C string compared with a Qt string is shown as its text, as GoogleTest does when it is
// compared with a std::string (otherwise its address stands in the message).
namespace testing::internal {
#define RM_FORMAT_C_STRING_AS_TEXT(CharType, OtherOperand)                                                            \
    template <>                                                                                                        \
    class FormatForComparison<CharType *, OtherOperand> {                                                              \
    public:                                                                                                            \
        static ::std::string Format(CharType *value) { return ::testing::PrintToString(value); }                      \
    }
RM_FORMAT_C_STRING_AS_TEXT(char, QString);
RM_FORMAT_C_STRING_AS_TEXT(const char, QString);
RM_FORMAT_C_STRING_AS_TEXT(char, QByteArray);
RM_FORMAT_C_STRING_AS_TEXT(const char, QByteArray);
RM_FORMAT_C_STRING_AS_TEXT(char, QStringView);
RM_FORMAT_C_STRING_AS_TEXT(const char, QStringView);
RM_FORMAT_C_STRING_AS_TEXT(char, QLatin1String);
RM_FORMAT_C_STRING_AS_TEXT(const char, QLatin1String);
#undef RM_FORMAT_C_STRING_AS_TEXT
} // namespace testing::internal
