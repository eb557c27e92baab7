#pragma once
// Parameter values travel as text in caller-given buffers; numbers are written and read
// independently of the user's locale.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace plugin {

// Copies text into buffer. A text that does not fit is cut at a UTF-8 character boundary
// when truncate is set (a marker name), else refused with -971 (a number must be whole).
inline int putText(char *buffer, int size, std::string_view text, bool truncate = false)
{
    if (!buffer || size < 1)
        return -971;
    std::size_t n = text.size();
    if (n >= std::size_t(size)) {
        if (!truncate)
            return -971;
        n = std::size_t(size) - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 0;
}

inline int putNumber(char *buffer, int size, long long value)
{
    char text[24];
    const auto res = std::to_chars(text, text + sizeof text, value);
    return putText(buffer, size, std::string_view(text, std::size_t(res.ptr - text)));
}

// Whole decimal text (optional sign, no blanks, nothing behind); false otherwise.
template <typename T>
bool parseNumber(std::string_view text, T &out)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && !text.empty();
}

// "Marker[12]" -> 12 with rest "" ; "Marker[3].name" -> 3 with rest ".name".
inline bool parseIndexed(std::string_view name, std::string_view prefix, int &index, std::string_view &rest)
{
    if (name.substr(0, prefix.size()) != prefix || name.size() <= prefix.size() || name[prefix.size()] != '[')
        return false;
    const std::size_t close = name.find(']', prefix.size());
    if (close == std::string_view::npos)
        return false;
    const std::string_view digits = name.substr(prefix.size() + 1, close - prefix.size() - 1);
    // Plain digits, what callers that list every marker send, are read here directly.
    if (!digits.empty() && digits.size() <= 9) {
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                value = -1;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (value >= 0) {
            index = value;
            rest = name.substr(close + 1);
            return true;
        }
    }
    if (!parseNumber(digits, index) || index < 0)
        return false;
    rest = name.substr(close + 1);
    return true;
}

} // namespace plugin
