#pragma once
// Numbers as text in files, journals, settings, the log and time texts. These never follow
// the user's locale: a project written under a German locale must read back anywhere, and
// "0,5" must never appear where "0.5" is meant.

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// The shortest text that reads back to exactly the same value ("0.1", "48000", "1e-07").
QString doubleToText(double value);
QString floatToText(float value);

// Whole text (blanks around it allowed) as a C-locale number; *ok tells whether it parsed
// completely and fits. On failure the result is 0.
double textToDouble(const QString &text, bool *ok = nullptr);
float textToFloat(const QString &text, bool *ok = nullptr);
int textToInt(const QString &text, bool *ok = nullptr);
int64_t textToInt64(const QString &text, bool *ok = nullptr);

// The same value and verdict as QString::toDouble, toFloat and toLongLong (documents written
// before keep reading exactly as they did), taken the short way for the plain spellings files
// hold ("-12", "0.5", "1e-07"). A document of thousands of clips holds hundreds of thousands
// of these, and the general conversion costs more than reading the document itself.
double stringToDouble(QStringView text, bool *ok = nullptr);
float stringToFloat(QStringView text, bool *ok = nullptr);
qlonglong stringToLongLong(QStringView text, bool *ok = nullptr);

// Whether a stored number converts to the integer type T without leaving its range (a
// conversion that does is undefined, "1e30" in a document must not reach one). NaN never fits;
// the fraction is cut as the conversion cuts it.
template <class T>
constexpr bool fitsInInteger(double value)
{
    static_assert(std::is_integral_v<T>);
    // 2^digits is exact in a double, where the type's maximum may round up past it.
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if constexpr (std::is_signed_v<T>)
        return value >= -limit && value < limit;
    else
        return value > -1.0 && value < limit;
}
