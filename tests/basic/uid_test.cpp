// Uids and their text forms, and the "uid" element that every document writes first.

#include "basic/Uid.h"
#include "basic/xml/XML.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(Uid, ColonFormIsLowerCaseHexWithoutLeadingZerosAndReadsBack)
{
    const Uid uid(0x1a2b, 0, 0xff, 0x12345678);
    EXPECT_EQ(uid.toText(), QByteArray("1a2b:0:ff:12345678"));
    Uid back;
    ASSERT_TRUE(back.fromText(uid.toText()));
    EXPECT_EQ(back, uid);

    const Uid fresh = Uid::create();
    ASSERT_TRUE(back.fromText(fresh.toText()));
    EXPECT_EQ(back, fresh);
}

TEST(Uid, TextFormsReadAsTheirWords)
{
    struct Case {
        const char *text;
        Uid expected;
    };
    const Case cases[] = {
        // GUID form: word 1 and word 2 are each made of two 16-bit halves, the lower half
        // of word 2 joined to the eight digits of word 3
        {"00000001-0002-0003-0004-000500000006", Uid(1, 0x20003, 0x40005, 6)},
        {"1-2-3-4-0000000500000006", Uid(1, 0x20003, 0x40005, 6)},
        {"DEADBEEF-AbCd-Ef01-2345-6789abcdef01", Uid(0xdeadbeef, 0xabcdef01, 0x23456789, 0xabcdef01)},
        // colon form, as written, also with upper-case digits and blanks around it
        {"1:20003:40005:6", Uid(1, 0x20003, 0x40005, 6)},
        {"ffffffff:0:0:FFFFFFFF", Uid(0xffffffff, 0, 0, 0xffffffff)},
        {" 1:2:3:4 ", Uid(1, 2, 3, 4)},
    };
    for (const Case &c : cases) {
        Uid uid;
        EXPECT_TRUE(uid.fromText(c.text)) << c.text;
        EXPECT_EQ(uid, c.expected) << c.text;
    }
}

TEST(Uid, GarbageDoesNotParseAndLeavesTheUid)
{
    const char *garbage[] = {
        "", "   ", "xyz", "1:2:3", "1:2:3:", "1:2:3:4:5", "1:2:3:4x", "1::3:4", "100000000:0:0:0",
        "1-2-3-4", "1-2-3-4-", "1-2-3-4-10000000000000000", "{1-2-3-4-5}", "g:0:0:0",
    };
    for (const char *text : garbage) {
        Uid uid(9, 9, 9, 9);
        EXPECT_FALSE(uid.fromText(text)) << text;
        EXPECT_EQ(uid, Uid(9, 9, 9, 9)) << text;
    }
}

TEST(Uid, CreatedUidsDiffer)
{
    QSet<Uid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Uid uid = Uid::create();
        EXPECT_FALSE(uid.isNull());
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 1000);
}

Uid readUidElement(const QByteArray &text)
{
    XML::MemoryInputStream stream("<Doc><uid>" + text + "</uid></Doc>");
    XML::Input input(stream);
    Uid uid;
    XML::Handler h[] = {XML::Handler("uid", readXmlUid, &uid)};
    input.Process({XML::Handler("Doc", h)});
    return uid;
}

TEST(Uid, ElementIsCutToFortyCharactersBeforeParsing)
{
    // 41 characters: the last digit falls away, so word 3 reads 0x1234 instead of 0x12345.
    const QByteArray fortyOne = "1:2:3:" + QByteArray(30, '0') + "12345";
    ASSERT_EQ(fortyOne.size(), 41);
    EXPECT_EQ(readUidElement(fortyOne), Uid(1, 2, 3, 0x1234));
    // Blanks beyond the fortieth character do not matter.
    EXPECT_EQ(readUidElement("00000001-0002-0003-0004-000500000006" + QByteArray(10, ' ')), Uid(1, 0x20003, 0x40005, 6));
}

TEST(Uid, ElementWithGarbageThrowsAtItsPosition)
{
    try {
        readUidElement("\nnot a uid");
        ADD_FAILURE() << "garbage accepted";
    } catch (const XML::ParseException &e) {
        EXPECT_EQ(e.GetLine(), 1);
        EXPECT_TRUE(e.GetMessage().contains("uid"));
    }
}

TEST(Uid, ElementIsWrittenInColonForm)
{
    XML::MemoryOutputStream stream;
    XML::Output out(stream);
    writeXmlUid(out, Uid(0xa, 0xb, 0xc, 0xd));
    writeXmlUid(out, Uid(1, 2, 3, 4), "doc");
    out.EndDocument();
    EXPECT_EQ(stream.data(), QByteArray("<uid>a:b:c:d</uid>\n<doc>1:2:3:4</doc>\n"));
}

} // namespace
