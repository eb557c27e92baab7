// Numbers read from documents the short way must come out exactly as the general conversion
// reads them, value and verdict: documents written before keep their meaning to the bit.

#include "basic/numtext.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// Compares the bytes because == calls 0.0 and -0.0 equal, and "-0" has to keep its sign.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Sends one text through the double, float and integer readers and holds each against the QString
// conversion, for both the value and the ok flag. A text may pass one and fail another: "0.5" is a
// valid double but no integer.
void expectAsQt(const QString &text)
{
    const std::string shown = text.toStdString();
    // The flag starts as true, so a reader that forgets to write it is caught on a text that Qt
    // rejects.
    bool qtOk = false, ok = !qtOk;
    const double qd = text.toDouble(&qtOk);
    const double d = stringToDouble(text, &ok);
    EXPECT_EQ(ok, qtOk) << shown;
    // NaN is accepted separately because its bit pattern may differ between two correct results.
    EXPECT_TRUE(sameBits(d, qd) || (std::isnan(d) && std::isnan(qd))) << shown << ": " << d << " vs " << qd;

    // Read as float on its own, since the limits differ: "3.5e38" fits a double but exceeds the
    // float range.
    const float qf = text.toFloat(&qtOk);
    const float f = stringToFloat(text, &ok);
    EXPECT_EQ(ok, qtOk) << shown;
    EXPECT_TRUE(sameBits(f, qf) || (std::isnan(f) && std::isnan(qf))) << shown << ": " << f << " vs " << qf;

    const qlonglong ql = text.toLongLong(&qtOk);
    const qlonglong l = stringToLongLong(text, &ok);
    EXPECT_EQ(ok, qtOk) << shown;
    EXPECT_EQ(l, ql) << shown;
}

TEST(NumberText, ReadsEverySpellingAsTheGeneralConversion)
{
    // Many entries sit on a limit, such as the largest 64-bit integer and the number after it, or
    // the smallest normal double and its neighbour below.
    const char *texts[] = {
        "0", "-0", "1", "-1", "48000", "-16777216", "4294967295", "0.5", "-0.5", "1e-07", "1E+05", "2.5e3",
        "0.1", "0.30000000000000004", "3.4028234663852886e38", "3.5e38", "-3.5e38", "1e-40", "1e-46", "1e-320",
        "1e-400", "1e309", "-1e309", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "123456789012345678901234567890", "00012", "-007", "0.", ".5", "1.", "+1", "+-1",
        "--1", "1e", "1e+", "e5", "-", "", " 12", "12 ", "1,5", "1 000", "0x10", "inf", "-inf", "nan", "NaN",
        "infinity", "1.5.2", "١٢", "12abc", "0.000000000000000000000000000000000000000000001",
        "2.2250738585072011e-308", "2.2250738585072014e-308", "1.7976931348623157e308", "1.7976931348623159e308",
    };
    for (const char *t : texts)
        expectAsQt(QString::fromUtf8(t));
}

TEST(NumberText, ReadsRandomValuesAsTheGeneralConversion)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 rng(59);
    std::uniform_int_distribution<int> exponent(-330, 330);
    std::uniform_int_distribution<int> digits(1, 20);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        if (i % 3 == 0)
            text += QLatin1Char('-');
        const int whole = digits(rng);
        // The first digit is 1 to 9, so no random number has a leading zero. Up to 20 digits
        // follow in total, which crosses the 19 digits of the largest 64-bit integer.
        text += QChar(u'1' + digit(rng) % 9);
        for (int k = 1; k < whole; ++k)
            text += QChar(u'0' + digit(rng));
        if (i % 2 == 0) {
            text += QLatin1Char('.');
            const int frac = digits(rng);
            for (int k = 0; k < frac; ++k)
                text += QChar(u'0' + digit(rng));
        }
        // These rounds have an odd i, so an exponent is attached only to whole numbers and never
        // to a fraction.
        if (i % 4 == 1)
            text += QStringLiteral("e") + QString::number(exponent(rng));
        expectAsQt(text);
        // Shortest spellings of doubles and floats, as documents are written.
        const double v = std::ldexp(double(rng() >> 11) / double(1ull << 53), exponent(rng) / 2);
        // v is 53 random bits scaled into [0, 1) times a power of two between -165 and 165, and
        // every fifth one is negated.
        expectAsQt(doubleToText(i % 5 == 0 ? -v : v));
        expectAsQt(floatToText(float(v)));
    }
}

} // namespace
