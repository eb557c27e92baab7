#include "basic/numtext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace {

template <typename T>
QString toText(T value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// The trimmed Latin-1 bytes of the text without a leading "+", which from_chars refuses;
// false when the text holds characters no number can contain.
bool numberBytes(const QString &text, std::string &out)
{
    const QString t = text.trimmed();
    out.clear();
    out.reserve(std::size_t(t.size()));
    for (QChar c : t) {
        if (c.unicode() > 0x7f)
            return false;
        out.push_back(char(c.unicode()));
    }
    if (!out.empty() && out.front() == '+') {
        out.erase(0, 1);
        if (!out.empty() && (out.front() == '-' || out.front() == '+'))
            return false;
    }
    return !out.empty();
}

template <typename T>
T parse(const QString &text, bool *ok)
{
    std::string s;
    T value{};
    bool good = false;
    if (numberBytes(text, s)) {
        const char *end = s.data() + s.size();
        std::from_chars_result res;
        if constexpr (std::is_floating_point_v<T>)
            res = std::from_chars(s.data(), end, value, std::chars_format::general);
        else
            res = std::from_chars(s.data(), end, value, 10);
        good = res.ec == std::errc() && res.ptr == end;
    }
    if (ok)
        *ok = good;
    return good ? value : T{};
}

// The text as ASCII bytes when it is spelled as optional "-", digits without a leading zero,
// optionally "." and digits, optionally "e" or "E", a sign and digits: a grammar both the
// general conversion and from_chars read to the correctly rounded value. Anything else
// (blanks, "+", "inf", a leading zero, long texts) takes the general way.
bool plainNumber(QStringView text, bool integer, char (&buf)[64], std::size_t &len)
{
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buf))
        return false;
    qsizetype i = 0;
    auto digit = [&](qsizetype k) { return k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9'; };
    auto digits = [&] {
        const qsizetype start = i;
        while (digit(i))
            ++i;
        return i > start;
    };
    if (text[0].unicode() == '-')
        ++i;
    const qsizetype first = i;
    if (!digits() || (text[first].unicode() == '0' && i - first > 1))
        return false;
    if (!integer) {
        if (i < n && text[i].unicode() == '.') {
            ++i;
            if (!digits())
                return false;
        }
        if (i < n && (text[i].unicode() == 'e' || text[i].unicode() == 'E')) {
            ++i;
            if (i < n && (text[i].unicode() == '-' || text[i].unicode() == '+'))
                ++i;
            if (!digits())
                return false;
        }
    }
    if (i != n)
        return false;
    for (qsizetype k = 0; k < n; ++k)
        buf[k] = char(text[k].unicode());
    len = std::size_t(n);
    return true;
}

template <typename T>
bool plainValue(QStringView text, T &value)
{
    char buf[64];
    std::size_t len = 0;
    if (!plainNumber(text, std::is_integral_v<T>, buf, len))
        return false;
    std::from_chars_result res;
    if constexpr (std::is_floating_point_v<T>)
        res = std::from_chars(buf, buf + len, value, std::chars_format::general);
    else
        res = std::from_chars(buf, buf + len, value, 10);
    // Out of range (a value too large or too small) is left to the general way's verdict.
    return res.ec == std::errc() && res.ptr == buf + len;
}

} // namespace

double stringToDouble(QStringView text, bool *ok)
{
    double d = 0;
    if (plainValue(text, d) && std::isfinite(d)) {
        if (ok)
            *ok = true;
        return d;
    }
    return text.toDouble(ok);
}

float stringToFloat(QStringView text, bool *ok)
{
    double d = 0;
    // The general way reads a double and narrows it; it refuses what leaves the float range
    // or vanishes in it, which the general way is left to say.
    if (plainValue(text, d) && std::fabs(d) <= double(std::numeric_limits<float>::max()) &&
        (d == 0 || float(d) != 0)) {
        if (ok)
            *ok = true;
        return float(d);
    }
    return text.toFloat(ok);
}

qlonglong stringToLongLong(QStringView text, bool *ok)
{
    long long v = 0;
    if (plainValue(text, v)) {
        if (ok)
            *ok = true;
        return v;
    }
    return text.toLongLong(ok);
}

QString doubleToText(double value)
{
    return toText(value);
}

QString floatToText(float value)
{
    return toText(value);
}

double textToDouble(const QString &text, bool *ok)
{
    return parse<double>(text, ok);
}

float textToFloat(const QString &text, bool *ok)
{
    return parse<float>(text, ok);
}

int textToInt(const QString &text, bool *ok)
{
    return parse<int>(text, ok);
}

int64_t textToInt64(const QString &text, bool *ok)
{
    return parse<int64_t>(text, ok);
}
