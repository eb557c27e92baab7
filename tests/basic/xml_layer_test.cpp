// The XML layer: what the writer puts into a file, what the reader hands back, and the
// positions it reports for broken files.

#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Returns the bytes of a document whose content is written by body. The result begins with the XML
// declaration, and body must close each element it opens. It may write several elements at the top
// level, which is how the journal test below gets its data. The bytes are fetched after
// EndDocument, when the output is finished.
QByteArray writeToMemory(const std::function<void(XML::Output &)> &body)
{
    XML::MemoryOutputStream stream;
    XML::Output out(stream);
    out.BeginDocument("1.0", "UTF-8", true);
    body(out);
    out.EndDocument();
    return stream.data();
}

// The tricky texts of titles and file names: each must come back unchanged after the
// program's escaping, the writer, the reader and the program's unescaping.
const std::vector<QString> kTrickyTexts = {
    QStringLiteral("<"),
    QStringLiteral("&"),
    QStringLiteral("&lt;"),
    QStringLiteral("&amp;lt;"),
    QStringLiteral("]]>"),
    QStringLiteral("a]]>b]]>"),
    QStringLiteral("\"quoted\" and 'single'"),
    QStringLiteral("Grüße aus Köln: äöü ÄÖÜ ß"),
    QStringLiteral("tab\there"),
    QStringLiteral("line one\nline two"),
    QStringLiteral("windows\r\nline end"),
    QStringLiteral("  blanks around  "),
    QStringLiteral("ends with <"),
    QStringLiteral("&quot;&gt;&unknown;"),
    QString::fromUtf8("Noten \xF0\x9F\x8E\xB5 im Titel"),
    QString(),
};

TEST(XmlLayer, TrickyTextsSurviveTheRoundTripAndTheFileIsWellFormed)
{
    // Given a document with one element per tricky text, written to a real file
    rmtest::TempDir dir;
    const QString path = dir.file("texts.xml");
    {
        // The block ends the life of writer and stream before the file is checked and read back.
        XML::FileOutputStream stream(path, false);
        XML::Output out(stream);
        out.BeginDocument("1.0", "UTF-8", true);
        out.BeginElement("Texts", 0);
        for (const QString &t : kTrickyTexts)
            out.WriteElement("t", toXmlText(t));
        out.EndElement(0);
        out.EndDocument();
    }
    // An outside tool judges the file too, so a writer and a reader that share the same mistake
    // would still be noticed.
    EXPECT_EQ(rmtest::xmllintErrors(path), QString());

    // When it is read back with the string handler
    std::vector<QString> read;
    XML::FileInputStream stream(path);
    XML::Input input(stream);
    XML::Handler texts[] = {XML::Handler("t", [&](XML::Element &e) {
        QString s;
        // Undoes the escaping of toXmlText on top of the parser's own decoding, so both pairs of
        // steps are covered by the comparison.
        readXmlText(e, s);
        read.push_back(s);
    })};
    input.Process({XML::Handler("Texts", texts)});

    // Then every text is exactly what was written
    ASSERT_EQ(read.size(), kTrickyTexts.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], kTrickyTexts[i]) << "text " << i;
}

TEST(XmlLayer, ReadDataDeliversTheEscapedFormInAnyChunkSize)
{
    const QByteArray doc = writeToMemory([](XML::Output &out) { out.WriteElement("t", toXmlText("a<b&c>\"ä")); });
    // Sizes 1 to 3 cut through entities such as &amp; and size 1 also through the two bytes of ä,
    // yet the joined bytes must not change. No chunk may exceed the 256 bytes of buf.
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(256)}) {
        XML::MemoryInputStream stream(doc);
        XML::Input input(stream);
        QByteArray got;
        input.Process({XML::Handler("t", [&](XML::Element &e) {
            char buf[256];
            size_t n;
            // Zero marks the end of the text. The buffer is appended by its byte count, as nothing
            // here relies on a closing zero byte.
            while ((n = e.ReadData(buf, chunk)) > 0)
                got.append(buf, qsizetype(n));
        })});
        EXPECT_EQ(got, QByteArray("a&lt;b&amp;c&gt;&quot;\xC3\xA4")) << "chunk " << chunk;
    }
}

// The reader parses in blocks of 64 KiB; an element's text must come back whole wherever a
// block ends: inside the text, right behind it, or inside a child between two pieces.
TEST(XmlLayer, TextSurvivesTheEndOfAParseBlockAnywhere)
{
    // The same text twice: value is the escaped form as it stands in the file, decoded is what
    // GetText must return.
    const QByteArray value = "Wert &amp; &lt;mehr&gt; \xC3\xA4 und noch etwas Text";
    const QString decoded = QString::fromUtf8("Wert & <mehr> \xC3\xA4 und noch etwas Text");
    constexpr qsizetype kBlock = 64 * 1024;
    for (const bool pieces : {false, true}) {
        // The first 11 bytes are "Wert &amp; " with its closing blank, so the child c splits the
        // text behind a whole entity. No handler reads c, and the two pieces must still come back
        // as one text.
        const QByteArray element = pieces ? "<t>" + value.left(11) + "<c/>" + value.mid(11) + "</t>" : "<t>" + value + "</t>";
        // At shift 0 the element ends exactly at the block's end. At shift element.size() the
        // block ends right before the element, and the last four steps move its end into the tail
        // of the comment.
        for (qsizetype shift = 0; shift <= element.size() + 4; ++shift) {
            // Given the element placed so that the block ends shift bytes before its end, and
            // plenty of other text in the next block
            const QByteArray head = "<Root><!--";
            // Solves 10 + pad + 3 + element.size() = kBlock + shift for the comment's filling, 10
            // being the head and 3 the closing "-->". The plain element has 53 bytes, so shift 0
            // gives 65536 - 10 - 3 - 53 = 65470.
            const qsizetype pad = kBlock - head.size() - 3 - element.size() + shift;
            QByteArray doc = head + QByteArray(pad, 'x') + "-->" + element;
            for (int i = 0; i < 200; ++i)
                doc += "<u>anderer Text, der den Block " + QByteArray::number(i) + " füllt</u>";
            doc += "</Root>";
            // The document is parsed afresh for each way of reading: ReadData must give the
            // escaped bytes, GetText the decoded text.
            for (const bool raw : {false, true}) {
                XML::MemoryInputStream stream(doc);
                XML::Input input(stream);
                QString text;
                QByteArray data;
                int others = 0;
                XML::Handler inner[] = {
                    XML::Handler("t", [&](XML::Element &e) {
                        if (raw) {
                            // Seven bytes are less than the text needs, so ReadData has to
                            // continue where it stopped, also across the block's end and the
                            // child.
                            char buf[7];
                            size_t n;
                            while ((n = e.ReadData(buf, sizeof buf)) > 0)
                                data.append(buf, qsizetype(n));
                        } else {
                            text = e.GetText();
                        }
                    }),
                    XML::Handler("u", [&](XML::Element &e) { others += e.GetText().startsWith(u"anderer") ? 1 : 0; }),
                };
                input.Process({XML::Handler("Root", inner)});
                // Then the text is the one written, decoded or in its escaped form
                if (raw)
                    EXPECT_EQ(data, value) << "pieces " << pieces << " shift " << shift;
                else
                    EXPECT_EQ(text, decoded) << "pieces " << pieces << " shift " << shift;
                // The elements behind the tested one must all arrive intact too; a reader that
                // lost its place at the block's end would miss some.
                EXPECT_EQ(others, 200);
            }
        }
    }
}

TEST(XmlLayer, LayoutIndentsChildrenAndKeepsValuesAndModeOneOnOneLine)
{
    const QByteArray doc = writeToMemory([](XML::Output &out) {
        out.BeginElement("MTSettings", 0);
        out.WriteElement("language", "Deutsch");
        out.BeginElement("ValueMap", 0);
        out.BeginElementAttrs("e");
        out.WriteAttr("name", "/CDR/speed");
        // Mode 1 puts no line break behind the start tag. A break there would become part of the
        // value, which has to be exactly 16.
        out.EndAttrs(1);
        out.writeString("16");
        out.EndElement(1);
        out.EndElement(0);
        out.BeginElement("undo", 0);
        // Nothing was written since the start tag, so it is closed as <undo/> instead of getting a
        // separate end tag.
        out.EndElement(0);
        out.EndElement(0);
    });
    EXPECT_EQ(doc, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<MTSettings>\n"
                              "  <language>Deutsch</language>\n"
                              "  <ValueMap>\n"
                              "    <e name=\"/CDR/speed\">16</e>\n"
                              "  </ValueMap>\n"
                              "  <undo/>\n"
                              "</MTSettings>\n"));
}

// Values go out as one piece when they fit; the layout must be the one element by element:
// after an open start tag, inside text, with no text, a carriage return, and names and
// values too long for the piece.
TEST(XmlLayer, ValueElementsKeepTheLayoutInEveryPlace)
{
    const QByteArray longName(200, 'n');
    const QByteArray longText(300, 'x');
    const QByteArray doc = writeToMemory([&](XML::Output &out) {
        out.BeginElementAttrs("Clip");
        out.WriteAttr("id", "7");
        out.EndAttrs(0);
        out.WriteElement("Length", 900);
        out.WriteElement("Text", QByteArray());
        // A carriage return goes out as a character reference, because an XML parser turns a raw
        // one into a line feed and the value would come back changed.
        out.WriteElement("Title", QByteArray("a\rb"));
        out.BeginElement("Deep", 0);
        // Two start tags in a row without text. The value inside stands three levels deep and so
        // gets six blanks.
        out.BeginElement("Deeper", 0);
        out.WriteElement("Gain", 0.5);
        out.EndElement(0);
        out.EndElement(0);
        out.WriteElement(longName.constData(), 1);
        out.WriteElement("Long", longText);
        out.BeginElement("Mixed", 0);
        // Once an element holds text, what follows stays on its line; a break and indent before In
        // would add blanks to that text.
        out.writeString("t");
        out.WriteElement("In", 1);
        out.EndElement(0);
        // Opened in mode 1, so the child follows without a break although the element holds no
        // text of its own.
        out.BeginElement("Line", 1);
        // Minus zero is written as 0, without its sign.
        out.WriteElement("In", -0.0);
        out.EndElement(0);
        out.EndElement(0);
    });
    EXPECT_EQ(doc, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<Clip id=\"7\">\n"
                              "  <Length>900</Length>\n"
                              "  <Text/>\n"
                              "  <Title>a&#13;b</Title>\n"
                              "  <Deep>\n"
                              "    <Deeper>\n"
                              "      <Gain>0.5</Gain>\n"
                              "    </Deeper>\n"
                              "  </Deep>\n"
                              "  <" + longName + ">1</" + longName + ">\n"
                              "  <Long>" + longText + "</Long>\n"
                              "  <Mixed>t<In>1</In></Mixed>\n"
                              "  <Line><In>0</In></Line>\n"
                              "</Clip>\n"));
}

// Doubles in the shortest form that reads back, exactly as Qt spells it, over every
// magnitude, both signs, whole numbers up to and past 2^53, and the values that are not
// numbers.
TEST(XmlLayer, DoublesAreSpelledAsQtSpellsTheShortestForm)
{
    // 5e-324 is the smallest double above zero and 9007199254740992 is 2^53. double(0.1f) is
    // really 0.10000000149011612 and must keep those digits, although 0.1 would do for a float.
    std::vector<double> values = {0.5, 0.1, 1e-4, 1e-5, 3e5, 24000, 2500000, 1e15, 1e16, 1e21, 1e300, 5e-324,
                                  9007199254740991.0, 9007199254740992.0, 9007199254740993.0 * 3,
                                  171612458358548736.0, double(0.1f), 1.0 / 3.0, -0.0, 1.0, 0.0,
                                  std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    // The fixed seed gives the same values on each run of a build, so a failure can be repeated.
    std::mt19937_64 random(47);
    for (int i = 0; i < 20000; ++i) {
        // Shifting by 11 leaves 53 bits, which a double holds exactly. The exponent runs from -120
        // to 39, so tiny fractions and numbers far beyond 2^53 both occur; each third value is
        // rounded to a whole number.
        double v = std::ldexp(double(random() >> 11), int(random() % 160) - 120);
        if (i % 3 == 0)
            v = std::round(v);
        values.push_back(random() & 1 ? -v : v);
    }
    for (const double v : values) {
        const QByteArray doc = writeToMemory([&](XML::Output &out) { out.WriteElement("d", v); });
        // The comparison with 0 is true for -0.0 as well, so plain 0 is expected for both zeros,
        // however Qt would spell the negative one.
        const QByteArray qt = v == 0 ? QByteArray("0") : QString::number(v, 'g', QLocale::FloatingPointShortest).toLatin1();
        ASSERT_TRUE(doc.contains("<d>" + qt + "</d>")) << qt.constData() << " in " << doc.constData();
    }
}

TEST(XmlLayer, AttributesKeepTabsAndLineEnds)
{
    const QString key = QStringLiteral("a\tb\nc\r\nd <&> \"q\"");
    // A parser replaces raw tabs and line ends in an attribute by blanks. The key can only come
    // back whole if they are written as character references.
    const QByteArray doc = writeToMemory([&](XML::Output &out) {
        out.BeginElementAttrs("e");
        out.WriteAttr("name", toXmlText(key));
        out.EndAttrs(1);
        out.EndElement(1);
    });
    XML::MemoryInputStream stream(doc);
    XML::Input input(stream);
    // The preset differs from the key, so a handler that never ran would be noticed.
    QString got = QStringLiteral("unset");
    QString missing;
    input.Process({XML::Handler("e", [&](XML::Element &e) {
        got = e.GetAttribute("name");
        missing = e.GetAttribute("other", QStringLiteral("default"));
    })});
    EXPECT_EQ(got, key);
    EXPECT_EQ(missing, QStringLiteral("default"));
}

// One target for each type a handler can fill. All start at zero, so a value that was not stored
// shows up in the comparison.
struct Values {
    int i = 0;
    unsigned u = 0;
    long l = 0;
    long long ll = 0;
    float f = 0;
    double d = 0;
    bool b = false;
};

TEST(XmlLayer, TypedValuesRoundTripExactly)
{
    const double third = 1.0 / 3.0;
    const QByteArray doc = writeToMemory([&](XML::Output &out) {
        out.BeginElement("v", 0);
        // Written as a difference because 2147483648 does not fit an int, so the plain literal
        // with a minus sign would have a wider type.
        out.WriteElement("i", -2147483647 - 1);
        out.WriteElement("u", 4294967295u);
        out.WriteElement("l", -5000000000L);
        out.WriteElement("ll", 9000000000000000000LL);
        // Written as a double and read into a float. The nearest float to 0.1 is expected back,
        // hence the comparison with 0.1f.
        out.WriteElement("f", 0.1);
        out.WriteElement("d", third);
        out.WriteElement("b", true);
        out.EndElement(0);
    });
    EXPECT_TRUE(doc.contains("<f>0.1</f>")) << doc.constData();
    EXPECT_TRUE(doc.contains("<b>true</b>"));

    Values v;
    // Bounds of 0 and 0 mean that no range is checked: -2147483648 is accepted for i although it
    // lies outside 0 to 0.
    XML::Handler h[] = {
        XML::Handler("i", &v.i, 0, 0),     XML::Handler("u", &v.u, 0, 0), XML::Handler("l", &v.l, 0, 0),
        XML::Handler("ll", &v.ll, 0, 0),   XML::Handler("f", &v.f, 0, 0), XML::Handler("d", &v.d, 0, 0),
        XML::Handler("b", &v.b),
    };
    XML::MemoryInputStream stream(doc);
    XML::Input input(stream);
    input.Process({XML::Handler("v", h)});
    EXPECT_EQ(v.i, -2147483647 - 1);
    EXPECT_EQ(v.u, 4294967295u);
    EXPECT_EQ(v.l, -5000000000L);
    EXPECT_EQ(v.ll, 9000000000000000000LL);
    EXPECT_EQ(v.f, 0.1f);
    // Compared for exact equality, so the written form must carry enough digits to give the same
    // double again.
    EXPECT_EQ(v.d, third);
    EXPECT_TRUE(v.b);
}

TEST(XmlLayer, TypedTargetsAcceptOnlyWhatTheyCanHold)
{
    struct Case {
        const char *xml;
        bool ok;
        double expected;
    };
    // Each document holds one element "x" read into the target named by its first letter.
    const Case cases[] = {
        {"<b>true</b>", true, 1},    {"<b>false</b>", true, 0},   {"<b>1</b>", true, 1},
        {"<b>0</b>", true, 0},       {"<b> true </b>", true, 1},  {"<b>yes</b>", false, 0},
        {"<b></b>", false, 0},       {"<i>42</i>", true, 42},     {"<i>-7</i>", true, -7},
        {"<i>4.5</i>", false, 0},    {"<i>12a</i>", false, 0},    {"<i>2147483648</i>", false, 0},
        {"<u>-1</u>", false, 0},     {"<u>4294967296</u>", false, 0}, {"<d>2.5</d>", true, 2.5},
        {"<d>1e-3</d>", true, 0.001}, {"<d>2,5</d>", false, 0},   {"<d>abc</d>", false, 0},
        {"<r>5</r>", true, 5},       {"<r>11</r>", false, 0},     {"<r>-1</r>", false, 0},
    };
    for (const Case &c : cases) {
        Values v;
        int ranged = -1;
        // The target r takes 0 to 10: 5 is stored, while 11 and -1 throw although both fit an int.
        // The others have no bounds beyond their type, so 2147483648 fails for i by overflow.
        XML::Handler h[] = {
            XML::Handler("i", &v.i, 0, 0), XML::Handler("u", &v.u, 0, 0), XML::Handler("d", &v.d, 0, 0),
            XML::Handler("b", &v.b),       XML::Handler("r", &ranged, 0, 10),
        };
        XML::MemoryInputStream stream(QByteArray("<v>") + c.xml + "</v>");
        XML::Input input(stream);
        bool ok = true;
        try {
            input.Process({XML::Handler("v", h)});
        } catch (const XML::ParseException &e) {
            ok = false;
            EXPECT_EQ(e.GetLine(), 1);
        }
        EXPECT_EQ(ok, c.ok) << c.xml;
        // The target is looked at only after a successful read; what a refused value leaves in it
        // is not laid down here. The letter behind the opening bracket picks the target.
        if (ok && c.ok) {
            const double got = c.xml[1] == 'b' ? double(v.b)
                : c.xml[1] == 'i'              ? double(v.i)
                : c.xml[1] == 'u'              ? double(v.u)
                : c.xml[1] == 'r'              ? double(ranged)
                                               : v.d;
            EXPECT_EQ(got, c.expected) << c.xml;
        }
    }
}

TEST(XmlLayer, HandlersDispatchByNameSkipUnknownAndNest)
{
    // Given a document with unknown elements at every level and a handler that reads only
    // part of its element
    const QByteArray doc = "<Root>"
                           "<future><deep><deeper>x</deeper></deep></future>"
                           "<a>1</a>"
                           "<group><a>2</a><skip>no</skip><a>3</a></group>"
                           "<partial><first>f</first><second>s</second></partial>"
                           "<other>o</other>"
                           "<a>4</a>"
                           "</Root>";
    std::vector<int> as;
    QStringList wild;
    // The target is the &as given to Process below. The nested list of group receives the same
    // pointer, as 2 and 3 must land in the same vector between 1 and 4.
    auto readA = [](XML::Element &e, void *target) {
        static_cast<std::vector<int> *>(target)->push_back(e.GetText().toInt());
    };
    XML::Handler groupHandlers[] = {XML::Handler("a", readA)};
    // The handler for partial reads nothing of its element. Its children first and second must
    // then be skipped, or the wildcard would record them as "*first" and "*second".
    XML::Handler rootHandlers[] = {
        XML::Handler("a", readA),
        XML::Handler("group", groupHandlers),
        XML::Handler("partial", [&](XML::Element &e) { wild << e.GetName(); }),
        XML::Handler("*", [&](XML::Element &e) { wild << "*" + e.GetName(); }),
    };
    XML::MemoryInputStream stream(doc);
    XML::Input input(stream);
    input.Process({XML::Handler("Root", rootHandlers)}, &as);

    // Then named handlers win over the wildcard, nested lists see their children, and the
    // unread rest of an element never reaches the handlers of its parent
    EXPECT_EQ(as, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(wild, (QStringList{"*future", "partial", "*other"}));
}

TEST(XmlLayer, MalformedDocumentReportsLineAndColumn)
{
    struct Case {
        QByteArray xml;
        int line;
        int column;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<Root>\n  <a>x</b>\n</Root>\n", 3, 10},
        {"<Root>\n<a>&bogus;</a>\n</Root>", 2, 10},
        {"<Root>\n<a>1</a>\n", 3, 0},
        {"", 1, 0},
    };
    for (const Case &c : cases) {
        XML::MemoryInputStream stream(c.xml);
        XML::Input input(stream);
        try {
            // An empty handler list walks through the element and skips all children, which brings
            // the parser to the broken place.
            input.Process({XML::Handler("Root", [](XML::Element &e) { e.Process({}); })});
            ADD_FAILURE() << "no exception for " << c.xml.constData();
        } catch (const XML::ParseException &e) {
            EXPECT_EQ(e.GetLine(), c.line) << c.xml.constData();
            EXPECT_EQ(e.GetColumn(), c.column) << c.xml.constData();
            EXPECT_FALSE(e.GetMessage().isEmpty());
        }
    }
}

// A journal-shaped file: a declaration, then top-level elements without a root.
QStringList readSequence(XML::Input &input)
{
    // Gives one "name=text" entry for each top-level element, the text taken from its child v;
    // without a v it stays empty, as in "undo=". A ParseException passes through to the caller,
    // and the entries gathered so far are lost with it.
    QStringList seen;
    input.Process({XML::Handler("*", [&](XML::Element &e) {
        QString text;
        e.Process({XML::Handler("v", [&](XML::Element &v) { readXmlText(v, text); })});
        seen << e.GetName() + "=" + text;
    })});
    return seen;
}

TEST(XmlLayer, FragmentFilesAreReadElementByElement)
{
    const QByteArray withDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Arrangement><v>doc</v></Arrangement>\n"
                                "<SetTrackGain><v>0.5</v></SetTrackGain>\n"
                                "<undo/>\n";
    const QByteArray withoutDecl = "<A><v>ä</v></A><B><v>&lt;</v></B>";
    const QByteArray empty;
    {
        XML::MemoryInputStream stream(withDecl);
        XML::Input input(stream, XML::Input::Fragment);
        EXPECT_EQ(readSequence(input), (QStringList{"Arrangement=doc", "SetTrackGain=0.5", "undo="}));
    }
    {
        XML::MemoryInputStream stream(withoutDecl);
        XML::Input input(stream, XML::Input::Fragment);
        EXPECT_EQ(readSequence(input), (QStringList{QString::fromUtf8("A=ä"), "B=<"}));
    }
    {
        XML::MemoryInputStream stream(empty);
        // No data at all is a valid sequence of no elements in this mode, whereas an empty
        // document read without the option throws.
        XML::Input input(stream, XML::Input::Fragment);
        EXPECT_EQ(readSequence(input), QStringList());
    }
    {
        // The same data without the option has no single root.
        XML::MemoryInputStream stream(withDecl);
        XML::Input input(stream);
        EXPECT_THROW(readSequence(input), XML::ParseException);
    }
}

TEST(XmlLayer, FragmentErrorsPointIntoTheRealFile)
{
    struct Case {
        QByteArray xml;
        int line;
        int column;
    };
    // Positions must be those of the bytes given, without anything the reader adds around them.
    // "<A/><B>x</C>" has 4 + 3 + 1 + 4 = 12 characters, hence column 12; in the last case the
    // second line has 15.
    const Case cases[] = {
        // with a declaration, an error further down
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A/>\n<B>\n  <c>x</d>\n</B>\n", 4, 10},
        // without one, an error on the first line (the synthetic root is not counted)
        {"<A/><B>x</C>", 1, 12},
        {"<A>\n</A><B/><C></B>", 2, 15},
    };
    for (const Case &c : cases) {
        XML::MemoryInputStream stream(c.xml);
        XML::Input input(stream, XML::Input::Fragment);
        try {
            readSequence(input);
            ADD_FAILURE() << "no exception for " << c.xml.constData();
        } catch (const XML::ParseException &e) {
            EXPECT_EQ(e.GetLine(), c.line) << c.xml.constData();
            EXPECT_EQ(e.GetColumn(), c.column) << c.xml.constData();
        }
    }
}

TEST(XmlLayer, CutLastElementIsDroppedOnlyWhenAsked)
{
    const QByteArray complete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Arrangement><v>Grüße</v></Arrangement>\n"
                                "<StartGroup><v>Clips verschieben</v></StartGroup>\n";
    struct Case {
        const char *name;
        QByteArray tail;
    };
    // Each tail is put behind complete elements. The byte C3 is the first half of a two-byte
    // character, and the zero bytes need their length given, since a plain C string would end at
    // the first of them.
    const Case cuts[] = {
        {"inside a child's text", "<MoveClip><v>tr"},
        {"inside a tag", "<MoveClip><v>x</v"},
        {"inside a multi-byte character", "<MoveClip><v>\xC3"},
        {"after the start tag", "<MoveClip>"},
        {"zero bytes after a crash", QByteArray("\0\0\0\0", 4)},
    };
    for (const Case &c : cuts) {
        const QByteArray data = complete + c.tail;
        {
            // Without StopAtCut the same data is an error; a cut is forgiven only on request.
            XML::MemoryInputStream stream(data);
            XML::Input input(stream, XML::Input::Fragment);
            EXPECT_THROW(readSequence(input), XML::ParseException) << c.name;
        }
        XML::MemoryInputStream stream(data);
        XML::Input input(stream, XML::Input::Fragment | XML::Input::StopAtCut);
        EXPECT_EQ(readSequence(input),
                  (QStringList{QString::fromUtf8("Arrangement=Grüße"), "StartGroup=Clips verschieben"}))
            << c.name;
        EXPECT_TRUE(input.IsCut()) << c.name;
        // A writer that continues the journal goes on right behind the last complete element.
        EXPECT_EQ(input.CompleteSize(), complete.size() - 1) << c.name;
    }

    XML::MemoryInputStream stream(complete);
    // StopAtCut alone also reads elements without a common root. With nothing cut off, the
    // complete size is the whole data including the last line break.
    XML::Input input(stream, XML::Input::StopAtCut);
    EXPECT_EQ(readSequence(input).size(), 2);
    EXPECT_FALSE(input.IsCut());
    EXPECT_EQ(input.CompleteSize(), complete.size());
}

TEST(XmlLayer, BrokenMiddleElementIsNotMistakenForACut)
{
    // Holds both a mismatched tag in the second element and a cut in the third. Taking the
    // mismatch for a cut would silently drop the elements from there on, so it must throw even
    // with StopAtCut.
    const QByteArray data = "<A><v>1</v></A>\n<B><v>2</w></B>\n<C><v>3</v>";
    XML::MemoryInputStream stream(data);
    XML::Input input(stream, XML::Input::StopAtCut);
    try {
        readSequence(input);
        ADD_FAILURE() << "a mismatched tag in the middle must fail";
    } catch (const XML::ParseException &e) {
        EXPECT_EQ(e.GetLine(), 2);
    }
}

// A file of several hundred kilobytes is read from a mapping of the file: the same
// elements, errors at the same place, the same restart point after a cut as the same bytes
// from memory, and the content stays valid when the stream is gone before the parse.
TEST(XmlLayer, ALargeFileReadsAsItsBytesInMemory)
{
    QByteArray body;
    // Each line has 37 bytes besides its number, so 12000 of them come to 492890 bytes, above the
    // 409600 demanded for each case below.
    for (int i = 0; i < 12000; ++i)
        body += "<SetTrackGain><v>" + QByteArray::number(i) + "</v></SetTrackGain>\n";
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    struct Case {
        const char *name;
        QByteArray data;
        int options;
    };
    const Case cases[] = {
        {"a journal", decl + body, XML::Input::Fragment},
        {"a journal behind a byte order mark", "\xEF\xBB\xBF" + decl + body, XML::Input::Fragment},
        {"a journal cut by a crash", decl + body + "<MoveClip><v>1", XML::Input::StopAtCut},
        {"a document broken at its end", decl + "<Root>" + body + "<a>x</b></Root>", 0},
        {"a journal broken in its middle", decl + body + "<a>x</b>" + body, XML::Input::Fragment},
    };
    rmtest::TempDir dir;
    for (const Case &c : cases) {
        ASSERT_GT(c.data.size(), 400 * 1024) << c.name;
        const QString path = dir.file("large.xml");
        ASSERT_TRUE(rmtest::writeAll(path, c.data)) << c.name;
        // What one reading produced, in a form that can be compared: the elements, the error as
        // "line:column message", and the restart point.
        struct Read {
            QStringList seen;
            QString error;
            qint64 completeSize = -1;
        };
        auto readAll = [&](XML::Input &input) {
            Read r;
            // When a sequence fails, the exception leaves readSequence before the assignment, so
            // seen stays empty and the error carries the comparison. Under Root the names are
            // added one by one and those before the error remain.
            try {
                if (c.options & XML::Input::Fragment)
                    r.seen = readSequence(input);
                else
                    input.Process({XML::Handler("Root", [&](XML::Element &root) {
                        root.Process({XML::Handler("*", [&](XML::Element &e) { r.seen << e.GetName(); })});
                    })});
            } catch (const XML::ParseException &e) {
                r.error = QStringLiteral("%1:%2 %3").arg(e.GetLine()).arg(e.GetColumn()).arg(e.GetMessage());
            }
            r.completeSize = input.CompleteSize();
            return r;
        };
        XML::MemoryInputStream memory(c.data);
        XML::Input fromMemory(memory, c.options);
        // Reading from memory sets the standard; the file must give the same result, errors
        // included.
        const Read expected = readAll(fromMemory);
        // Held by pointer so that it can be created inside the block and outlive the stream. The
        // stream is destroyed at the block's end, before the first element is parsed.
        std::unique_ptr<XML::Input> fromFile;
        {
            XML::FileInputStream stream(path);
            fromFile = std::make_unique<XML::Input>(stream, c.options);
        }
        const Read got = readAll(*fromFile);
        // Comparing the counts first gives a short message ahead of the one that prints thousands
        // of entries.
        EXPECT_EQ(got.seen.size(), expected.seen.size()) << c.name;
        EXPECT_EQ(got.seen, expected.seen) << c.name;
        EXPECT_EQ(got.error, expected.error) << c.name;
        EXPECT_EQ(got.completeSize, expected.completeSize) << c.name;
    }
}

TEST(XmlLayer, FileStreamErrorsAreFileExceptions)
{
    rmtest::TempDir dir;
    EXPECT_THROW(XML::FileInputStream(dir.file("missing.xml")), XML::FileException);
    // A directory exists but can't be read as a file, and must be refused when the stream is
    // created.
    EXPECT_THROW(XML::FileInputStream(dir.path()), XML::FileException);
    // The braces keep this an expression; with round brackets it would be parsed as the
    // declaration of a function named QString.
    EXPECT_THROW(XML::FileInputStream{QString()}, XML::FileException);
    EXPECT_THROW(XML::FileOutputStream(dir.file("no/such/dir/x.xml"), false), XML::FileException);

    // A full disk shows at the latest when the document ends.
    if (QFile::exists("/dev/full")) {
        // Writing to this device fails for want of space. The few bytes written first must not
        // throw, and the failure has to surface in EndDocument instead of getting lost.
        XML::FileOutputStream stream("/dev/full", false);
        XML::Output out(stream);
        out.BeginDocument();
        out.WriteElement("x", 1);
        EXPECT_THROW(out.EndDocument(), XML::FileException);
    }
}

TEST(XmlLayer, AppendingContinuesAJournal)
{
    rmtest::TempDir dir;
    const QString path = dir.file("arranger.xml.log");
    {
        XML::FileOutputStream stream(path, false);
        XML::Output out(stream);
        out.BeginDocument();
        out.BeginElement("Arrangement", 0);
        out.EndElement(0);
        // The journal is left open-ended: flush passes the bytes on, and EndDocument is not
        // called.
        out.flush();
    }
    {
        // True appends to the existing file. BeginDocument is left out this time, because an XML
        // declaration may stand only at the very start of a file.
        XML::FileOutputStream stream(path, true);
        XML::Output out(stream);
        out.BeginElement("undo", 0);
        out.EndElement(0);
        out.flush();
    }
    XML::FileInputStream stream(path);
    XML::Input input(stream, XML::Input::Fragment);
    EXPECT_EQ(readSequence(input), (QStringList{"Arrangement=", "undo="}));
}

// A German locale writes "0,5" with printf and reads "2.5" as 2 with strtod; the layer
// must not care.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null locale only asks for the current one. The answer is copied into a string, because
        // the returned buffer may be overwritten by the next setlocale call.
        _saved = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
            return;
        // Built on the fly where the system has the definitions but not the compiled locale.
        if (!rmtest::haveTool("localedef"))
            GTEST_SKIP() << "no German locale";
        // Compiles the locale into the fixture's own directory. Whether that worked is decided by
        // the setlocale call further down, which skips the test if the locale still can't be set.
        rmtest::run("localedef", {"-i", "de_DE", "-f", "UTF-8", _dir.file("de_DE.UTF-8")});
        // Tells the C library where to look for locales, so it must be set before setlocale is
        // tried again.
        setenv("LOCPATH", QFile::encodeName(_dir.path()).constData(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "no German locale";
    }
    void TearDown() override
    {
        // The locale belongs to the whole process, so it is put back for the tests that follow.
        // This also runs after a skip in SetUp.
        std::setlocale(LC_ALL, _saved.c_str());
        unsetenv("LOCPATH");
    }

private:
    std::string _saved;
    // Lives as long as the fixture, so the compiled locale stays on disk throughout the test.
    rmtest::TempDir _dir;
};

TEST_F(GermanLocale, NumbersAreWrittenAndReadInTheCLocale)
{
    char probe[16];
    // Proves that printf really writes a comma now; otherwise the checks below would pass without
    // showing anything.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale is not in effect";

    const QByteArray doc = writeToMemory([](XML::Output &out) {
        out.BeginElement("v", 0);
        out.WriteElement("d", 0.5);
        out.WriteElement("i", 1234567);
        out.EndElement(0);
    });
    EXPECT_TRUE(doc.contains("<d>0.5</d>")) << doc.constData();
    EXPECT_TRUE(doc.contains("<i>1234567</i>")) << doc.constData();

    double d = 0;
    float f = 0;
    // A reader that followed the locale would stop at the point and store 2 and 0 instead of 2.5
    // and 0.25.
    XML::Handler h[] = {XML::Handler("d", &d, 0, 0), XML::Handler("f", &f, 0, 0)};
    XML::MemoryInputStream stream("<v><d>2.5</d><f>0.25</f></v>");
    XML::Input input(stream);
    input.Process({XML::Handler("v", h)});
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(f, 0.25f);
}

} // namespace

namespace {

// Every length a crash can leave of a journal: the complete elements before the cut are
// read, nothing throws, and the writer's restart point never lies beyond the cut.
TEST(XmlLayer, EveryTruncationOfAJournalReadsItsCompleteElements)
{
    const QByteArray journal = writeToMemory([](XML::Output &out) {
        out.BeginElement("Arrangement", 0);
        out.WriteElement("v", toXmlText(QStringLiteral("Grüße & <Töne>")));
        out.EndElement(0);
        out.BeginElement("StartGroup", 0);
        out.WriteElement("v", toXmlText(QStringLiteral("Clips verschieben")));
        out.EndElement(0);
        out.BeginElement("undo", 0);
        out.EndElement(0);
    });
    const QStringList all = {QString::fromUtf8("Arrangement=Grüße & <Töne>"), "StartGroup=Clips verschieben", "undo="};
    int lastCount = 0;
    // Starts at no bytes and ends with the whole journal, so cuts fall inside the declaration,
    // tags, entities and the two bytes of an umlaut.
    for (qsizetype len = 0; len <= journal.size(); ++len) {
        const QByteArray cut = journal.left(len);
        XML::MemoryInputStream stream(cut);
        XML::Input input(stream, XML::Input::StopAtCut);
        QStringList seen;
        try {
            seen = readSequence(input);
        } catch (const XML::ParseException &e) {
            ADD_FAILURE() << "length " << len << ": " << e.what();
            continue;
        }
        ASSERT_LE(seen.size(), all.size());
        // What was read must be the beginning of the full list, so a half-written element may not
        // appear with part of its text.
        EXPECT_EQ(seen, all.mid(0, seen.size())) << "length " << len;
        // A longer piece of the journal may never yield fewer elements than a shorter one.
        EXPECT_GE(seen.size(), lastCount) << "length " << len;
        lastCount = int(seen.size());
        EXPECT_LE(input.CompleteSize(), len);
        // Continuing the file at the restart point gives a well-formed sequence again.
        const QByteArray continued = cut.left(input.CompleteSize()) + "\n<redo/>";
        XML::MemoryInputStream again(continued);
        XML::Input reread(again, XML::Input::Fragment);
        EXPECT_NO_THROW(readSequence(reread)) << "length " << len << ":\n" << continued.constData();
    }
    // The last round has the uncut journal and must give all three elements, which shows that the
    // loop did not pass on empty results.
    EXPECT_EQ(lastCount, all.size());
}

// Damaged files of every kind end in ParseException, never in a crash or a hang.
TEST(XmlLayer, DamagedFilesFailCleanly)
{
    const QByteArray doc = writeToMemory([](XML::Output &out) {
        out.BeginElement("Root", 0);
        out.WriteElement("t", toXmlText(QStringLiteral("Ä<&>\"")));
        out.WriteElement("n", 42);
        out.BeginElementAttrs("e");
        out.WriteAttr("name", "k");
        out.EndAttrs(1);
        out.writeString("v");
        out.EndElement(1);
        out.EndElement(0);
    });
    // A small generator with a fixed start, so each run damages the same bytes. The low 8 bits are
    // dropped because they repeat after short periods in a generator of this kind.
    quint32 seed = 12345;
    auto random = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = doc;
        // One to four bytes are replaced by random values; a place may be hit twice, and the new
        // byte may equal the old one.
        const int flips = 1 + int(random() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[qsizetype(random() % quint32(damaged.size()))] = char(random() & 0xFF);
        // The same damaged bytes go through all three modes, since each has its own idea of where
        // data may end.
        for (int options : {0, int(XML::Input::Fragment), int(XML::Input::StopAtCut)}) {
            XML::MemoryInputStream stream(damaged);
            XML::Input input(stream, options);
            int n = 0;
            QString t;
            XML::Handler h[] = {XML::Handler("t", readXmlText, &t), XML::Handler("n", &n, 0, 0),
                                XML::Handler("e", [](XML::Element &e) { (void)e.GetAttribute("name"); })};
            // A round without an exception is fine too, since a changed letter in a text leaves
            // the document well-formed. An exception of another type is not caught and fails the
            // test.
            try {
                // The wildcard takes the same handlers, so the children are still read when the
                // damage has hit the name of the root.
                input.Process({XML::Handler("Root", h), XML::Handler("*", h)});
            } catch (const XML::ParseException &) {
            }
        }
    }
}

// Elements nested n levels deep, each named "a".
QByteArray nested(int n)
{
    QByteArray data;
    // Seven bytes for each level: three for the start tag and four for the end tag.
    data.reserve(qsizetype(n) * 7);
    for (int i = 0; i < n; ++i)
        data += "<a>";
    for (int i = 0; i < n; ++i)
        data += "</a>";
    return data;
}

TEST(XmlLayer, DataNestedWithoutEndIsBrokenDataAndTheDeepestOfOursReads)
{
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Taken from the reader, so the cases at the limit move along if it is changed.
    const int limit = XML::Input::kMaxDepth;
    struct Case {
        const char *what;
        QByteArray data;
        int options;
        bool readable;
    };
    // A document's root is its first level; a journal's elements stand at the top.
    const Case cases[] = {
        {"a document a hundred thousand levels deep", decl + "<Root>" + nested(100000) + "</Root>", 0, false},
        {"a journal a hundred thousand levels deep", decl + "<Root/>" + nested(100000), XML::Input::Fragment, false},
        {"a journal read up to a cut, a hundred thousand levels deep", decl + "<Root/>" + nested(100000),
         XML::Input::StopAtCut, false},
        {"a document one level too deep", decl + "<Root>" + nested(limit) + "</Root>", 0, false},
        {"a document as deep as allowed", decl + "<Root>" + nested(limit - 1) + "</Root>", 0, true},
        {"a journal as deep as allowed", decl + "<Root/>" + nested(limit - 1), XML::Input::Fragment, true},
    };
    for (const Case &c : cases) {
        // Given data nested that deep, when its elements are read level by level
        XML::MemoryInputStream stream(c.data);
        XML::Input input(stream, c.options);
        int deepest = 0;
        // Calls itself once for each level, which is why it is a std::function and not a plain
        // lambda. The stack grows with the nesting, so the reader's limit also bounds this
        // recursion.
        std::function<void(XML::Element &, int)> down = [&](XML::Element &e, int level) {
            deepest = std::max(deepest, level);
            e.Process({XML::Handler("*", [&](XML::Element &child) { down(child, level + 1); })});
        };
        QString error;
        try {
            // The top elements count as level 1, which for a document is its root.
            input.Process({XML::Handler("*", [&](XML::Element &e) { down(e, 1); })});
        } catch (const XML::ParseException &e) {
            error = e.GetMessage();
        }
        // Then too deep a nesting is refused with its reason, and the deepest allowed reads
        if (c.readable) {
            EXPECT_EQ(error, QString()) << c.what;
            // In a document the root adds one level to the limit - 1 below it. In a journal the
            // empty Root stands beside the nested elements and adds none.
            EXPECT_EQ(deepest, (c.options & XML::Input::Fragment) ? limit - 1 : limit) << c.what;
        } else {
            // The message has to name the nesting as the reason, so a refusal for some other error
            // does not pass.
            EXPECT_TRUE(error.contains("verschachtelt")) << c.what << ": " << error.toStdString();
            // Handlers may have run before the refusal, but none for an element below the limit.
            EXPECT_LE(deepest, limit) << c.what;
        }
    }
}

} // namespace
