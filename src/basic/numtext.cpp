#include "basic/numtext.h"

#include <charconv>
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

} // namespace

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
