// Values into XML text and back: the escaping every writer uses and its reverse.

#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include <gtest/gtest.h>

namespace {

// The > sign stays as it is in a>b and becomes &gt; only where it would complete ]]>, a sequence
// XML forbids in character data.
TEST(XmlText, EscapingWritesTheFourEntitiesAndDropsWhatXmlCannotCarry)
{
    struct Case {
        QString text;
        QByteArray escaped;
    };
    // Only the last two brackets before > matter: ]]]> gives ]]]&gt;, while the space in ] ]>
    // breaks the run and nothing is escaped.
    const Case cases[] = {
        {"a<b", "a&lt;b"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it's"},
        {"R&B", "R&amp;B"},
        {"a>b", "a>b"},
        {"]]>", "]]&gt;"},
        {"]>", "]>"},
        {"] ]>", "] ]>"},
        {"]]]>", "]]]&gt;"},
        {"ends with <", "ends with &lt;"},
        {"&lt;", "&amp;lt;"},
        {QString::fromUtf8("Größe"), "Gr\xC3\xB6\xC3\x9F" "e"},
        {"tab\tLF\nCR\r", "tab\tLF\nCR\r"},
        // controls that XML 1.0 forbids vanish, also where they would hide "]]>"
        {QString("a") + QChar(0x01) + "b" + QChar(0x1F) + "c" + QChar(0x00) + "d", "abcd"},
        {QString("]]") + QChar(0x07) + ">", "]]&gt;"},
        {QString("x") + QChar(0xFFFE) + QChar(0xFFFF) + "y", "xy"},
        {QString("lone") + QChar(0xD800) + "high" + QChar(0xDC00) + "low", "lonehighlow"},
        {QString::fromUtf8("\xF0\x9F\x8E\xB5"), "\xF0\x9F\x8E\xB5"},
        {QString(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toXmlText(c.text), c.escaped) << c.text.toStdString();
}

TEST(XmlText, UnescapingResolvesOnlyTheFourEntitiesOnce)
{
    struct Case {
        QByteArray text;
        QByteArray plain;
    };
    // The text is resolved in one pass: &amp;lt; becomes &lt; and is not read again as <, so a
    // text that itself shows an entity survives the round trip.
    const Case cases[] = {
        {"&lt;&quot;&amp;&gt;", "<\"&>"},
        {"&amp;lt;", "&lt;"},
        {"x&gt;", "x>"},
        {"&lt", "&lt"},
        {"&", "&"},
        {"a & b", "a & b"},
        {"&apos;&nbsp;&#60;", "&apos;&nbsp;&#60;"},
        {"&&amp;", "&&"},
        {"no entities", "no entities"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unescapeXmlText(c.text), c.plain) << c.text.constData();
}

TEST(XmlText, ColoursAreWrittenAsArgbAndReadAsOpaqueRgb)
{
    // Three components mean full alpha, so ff leads the digits; with all four at zero the hex
    // number has no padding and is just #0.
    EXPECT_EQ(colorToXmlText(ArgbColor(0x33, 0x66, 0x99)), QByteArray("#ff336699"));
    EXPECT_EQ(colorToXmlText(ArgbColor(0, 0, 0, 0)), QByteArray("#0"));
    // No colour is written as an invalid QColor was: opaque black.
    EXPECT_EQ(colorToXmlText(ArgbColor()), QByteArray("#ff000000"));

    struct Case {
        QByteArray text;
        QRgb expected;
    };
    // No valid case below yields 1, 2, 3, so a reader that touches the colour on empty or
    // unreadable text is noticed.
    const QRgb unchanged = qRgb(1, 2, 3);
    // Without a # the number is decimal: 255 is 0x0000ff, blue. Six hex digits carry no alpha, yet
    // the colour comes back opaque because qRgb sets alpha to 0xff.
    const Case cases[] = {
        {"  #ff00ff00  ", qRgb(0x00, 0xff, 0x00)},
        {"255", qRgb(0, 0, 0xff)},
        {"#ff336699", qRgb(0x33, 0x66, 0x99)},
        {"#336699", qRgb(0x33, 0x66, 0x99)},
        {"", unchanged},
        {"   ", unchanged},
        {"#zz", unchanged},
        {"red", unchanged},
    };
    for (const Case &c : cases) {
        ArgbColor colour = ArgbColor::fromRgb(unchanged);
        XML::MemoryInputStream stream("<c>" + c.text + "</c>");
        XML::Input input(stream);
        input.Process({XML::Handler("c", readXmlColor, &colour)});
        EXPECT_EQ(colour.argb(), c.expected) << c.text.constData();
    }
}

TEST(XmlText, Latin1TwinDecodesTheOlderEditorsTexts)
{
    // The older editor declared its files as Latin-1; its texts come back with umlauts.
    XML::MemoryInputStream stream("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>Gr\xF6\xDF" "e &amp; mehr</t>");
    // The bytes F6 and DF are ö and ß in Latin-1 but invalid here as UTF-8, so the text only
    // matches if the handler converts them.
    XML::Input input(stream);
    QString text;
    input.Process({XML::Handler("t", readXmlTextLatin1, &text)});
    EXPECT_EQ(text, QString::fromUtf8("Größe & mehr"));
}

} // namespace
