/*
 * Turns bytes into base64 text and back, keeping no state between calls. Encoding packs three
 * bytes into a 24-bit word and cuts it into four 6-bit indices into kAlphabet. Decoding maps
 * characters back through symbolValue, gathers four values and splits their word into one to three
 * bytes. kAlphabet and symbolValue describe the same order and must change together.
 */
#include "basic/base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies just above the 6-bit values 0 to 63, so fill cannot be mistaken for data.
constexpr int kFill = 64;

int symbolValue(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    if (c == u'=')
        return kFill;
    return -1;
}

} // namespace

QString base64Encode(const char *data, qsizetype length, int lineLength)
{
    // Read as unsigned: a negative char would be sign-extended and overwrite the higher bits of
    // the word.
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    QByteArray out;
    out.reserve(length / 3 * 4 + 4 + (lineLength > 0 ? length / 3 * 4 / lineLength + 1 : 0));
    qsizetype i = 0;
    int lineChars = 0;
    for (; i + 3 <= length; i += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
        const unsigned v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
        out.append(kAlphabet[(v >> 18) & 63]);
        out.append(kAlphabet[(v >> 12) & 63]);
        out.append(kAlphabet[(v >> 6) & 63]);
        out.append(kAlphabet[v & 63]);
        lineChars += 4;
        // Checked per group, so a lineLength of 10 breaks after 12 characters; input that ends on
        // a full line ends with the break.
        if (lineLength > 0 && lineChars >= lineLength) {
            out.append('\n');
            lineChars = 0;
        }
    }
    const qsizetype rest = length - i;
    // One byte left fills two symbols ("M" gives "TQ=="), two bytes fill three ("Ma" gives
    // "TWE=").
    if (rest == 1) {
        const unsigned v = unsigned(bytes[i]) << 16;
        out.append(kAlphabet[(v >> 18) & 63]);
        out.append(kAlphabet[(v >> 12) & 63]);
        out.append("==");
    } else if (rest == 2) {
        const unsigned v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8);
        out.append(kAlphabet[(v >> 18) & 63]);
        out.append(kAlphabet[(v >> 12) & 63]);
        out.append(kAlphabet[(v >> 6) & 63]);
        out.append('=');
    }
    return QString::fromLatin1(out);
}

QString base64Encode(const QByteArray &data, int lineLength)
{
    return base64Encode(data.constData(), data.size(), lineLength);
}

QByteArray base64Decode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    int group[4];
    int n = 0;
    for (QChar qc : text) {
        const int v = symbolValue(qc.unicode());
        if (v < 0)
            continue;
        // Skipped characters leave n alone, so a group may continue across a line break.
        group[n++] = v;
        if (n < 4)
            continue;
        n = 0;
        // "=" carries no bits; where it stands decides how many bytes the group gives.
        const auto bits = [](int s) { return unsigned(s == kFill ? 0 : s); };
        const unsigned word = (bits(group[0]) << 18) | (bits(group[1]) << 12) | (bits(group[2]) << 6) | bits(group[3]);
        out.append(char((word >> 16) & 0xff));
        if (group[2] != kFill)
            out.append(char((word >> 8) & 0xff));
        if (group[3] != kFill)
            out.append(char(word & 0xff));
    }
    return out;
}
