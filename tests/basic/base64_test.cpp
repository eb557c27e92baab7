#include "basic/base64.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(Base64, PublishedTestVectors)
{
    // The vectors of the published base64 definition: three bytes give four characters
    // without fill, two bytes three and "=", one byte two and "==".
    struct Case {
        const char *plain;
        const char *encoded;
    } cases[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const Case &k : cases) {
        EXPECT_EQ(base64Encode(QByteArray(k.plain), 0), QString::fromLatin1(k.encoded)) << k.plain;
        EXPECT_EQ(base64Decode(QString::fromLatin1(k.encoded)), QByteArray(k.plain)) << k.encoded;
    }
    // All 64 symbols in order, including the last two of the alphabet.
    QByteArray all;
    for (int i = 0; i < 64; ++i) {
        const unsigned v = unsigned(i) << 18 | unsigned(i) << 12 | unsigned(i) << 6 | unsigned(i);
        all.append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    }
    const QString symbols = base64Encode(all, 0);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(symbols.mid(i * 4, 4), QString(4, symbols.at(i * 4)));
    EXPECT_EQ(symbols.at(62 * 4), QLatin1Char('+'));
    EXPECT_EQ(symbols.at(63 * 4), QLatin1Char('/'));
}

TEST(Base64, LineBreaksFollowCompleteGroupsOnly)
{
    const QByteArray data(62, 'a'); // 20 full groups and a remainder of 2
    const QString text = base64Encode(data, 80);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 80);
    EXPECT_EQ(lines[1], QStringLiteral("YWE="));

    // A line length that is not a multiple of four breaks after the group that reaches it.
    const QStringList short6 = base64Encode(QByteArray(9, 'a'), 6).split(QLatin1Char('\n'));
    EXPECT_EQ(short6, (QStringList{QStringLiteral("YWFhYWFh"), QStringLiteral("YWFh")}));
    // Exactly one full line: the break follows the last group, none follows fill.
    QString oneLine;
    for (int i = 0; i < 20; ++i)
        oneLine += QStringLiteral("YWFh");
    EXPECT_EQ(base64Encode(QByteArray(60, 'a'), 80), oneLine + QLatin1Char('\n'));
}

TEST(Base64, DecodingSkipsBlanksAndDropsAnIncompleteGroup)
{
    EXPECT_EQ(base64Decode(QStringLiteral(" Zm9v\r\nYm\tFy \n")), QByteArray("foobar"));
    EXPECT_EQ(base64Decode(QStringLiteral("Zm9v!Y*mFy")), QByteArray("foobar"));
    EXPECT_EQ(base64Decode(QStringLiteral("Zm9vYmF")), QByteArray("foo"));
    // Concatenated encodings decode group by group.
    EXPECT_EQ(base64Decode(QStringLiteral("Zg==Zm8=")), QByteArray("ffo"));
}

TEST(Base64, RandomBlocksRoundTripAtTheChunkLineLength)
{
    QRandomGenerator rng(4711);
    for (int len : {0, 1, 2, 3, 59, 60, 61, 4096, 100003}) {
        QByteArray data(len, '\0');
        for (char &c : data)
            c = char(rng.bounded(256));
        const QString text = base64Encode(data, 80);
        for (const QString &line : text.split(QLatin1Char('\n')))
            ASSERT_LE(line.size(), 80);
        ASSERT_EQ(base64Decode(text), data) << len;
        ASSERT_EQ(QByteArray::fromBase64(text.toLatin1()), data) << len; // independent decoder
    }
}

} // namespace
