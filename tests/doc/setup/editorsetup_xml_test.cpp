// The editor view setup in the project file: which form is written, and what a partial
// "Settings" element leaves alone.

#include "doc/setup/EditorSetup.h"

#include "basic/xml/XML.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Writes the setup inside a root element S, because write() emits several sibling elements and an
// XML document needs exactly one root.
QByteArray written(const EditorSetup &s)
{
    XML::MemoryOutputStream stream;
    XML::Output out(stream);
    out.BeginDocument();
    out.BeginElement("S");
    s.write(out);
    out.EndElement();
    out.EndDocument();
    return stream.data();
}

// The "*" handler takes every child of S, so the result lists the written names in file order,
// with unexpected ones included.
QStringList childNames(const QByteArray &xml)
{
    QStringList names;
    XML::MemoryInputStream stream(xml);
    XML::Input input(stream);
    input.Process({XML::Handler("S", [&](XML::Element &e) {
        e.Process({XML::Handler("*", [&](XML::Element &c) { names << c.GetName(); })});
    })});
    return names;
}

// The target travels as an untyped pointer: it must be what the handler expects, one EditorSetup
// for readEditorSetup and an array of them for readEditorSetups.
void readInto(const QByteArray &xml, XML::Handler::Callback handler, void *target)
{
    XML::MemoryInputStream stream(xml);
    XML::Input input(stream);
    input.Process({XML::Handler("S", handler, target)});
}

TEST(EditorSetupXml, DefaultWritesTheClipEditorForm)
{
    const QByteArray xml = written(EditorSetup());
    EXPECT_EQ(childNames(xml), (QStringList{"locator", "selectionstart", "selectionlength", "viewstart", "viewlength",
                                            "loopMode", "isClipEdit", "uid", "yviewstart", "yviewlength"}));
    EXPECT_TRUE(xml.contains("<uid>0:0:0:0</uid>"));
    EditorSetup back;
    // Moved off its default first; otherwise 100000 below would hold even if the element were
    // never read.
    back.yviewlength = 1;
    readInto(xml, readEditorSetup, &back);
    EXPECT_EQ(back.yviewlength, 100000.0);
    EXPECT_EQ(back.yviewstart, 0.0);
}

TEST(EditorSetupXml, ArrangerFormRoundTrip)
{
    EditorSetup a;
    a.isClipEdit = false;
    // A false isClipEdit selects the form with the track range and the snap and follow flags in
    // place of uid and the y range.
    a.locator = 480000;
    a.selectionStart = 1000;
    a.selectionLength = -1;
    a.viewLength = 2000000;
    a.loopMode = 3;
    a.trackStart = 250;
    a.trackLength = 4000;
    a.adjustFollowing = a.syncLocator = a.snapToSample = true;
    const QByteArray xml = written(a);
    EXPECT_EQ(childNames(xml), (QStringList{"locator", "selectionstart", "selectionlength", "viewstart", "viewlength",
                                            "loopMode", "isClipEdit", "trackStart", "trackLength", "snapToMarker",
                                            "snapToSample", "followLocator", "adjustFollowing", "syncLocator"}));
    EditorSetup b;
    readInto(xml, readEditorSetup, &b);
    EXPECT_TRUE(b == a);
    EditorSetup copy;
    copy.assign(a);
    EXPECT_TRUE(copy.adjustFollowing && copy.syncLocator);
}

TEST(EditorSetupXml, SettingsWithoutCutter2LeaveItAlone)
{
    EditorSetup setups[3];
    // Values off the defaults, so a reader that reset the third setup would show.
    setups[2].locator = 777;
    setups[2].clipUid = Uid(1, 2, 3, 4);
    // The element name picks the array entry: Arranger fills index 0 and Cutter1 index 1. Cutter2
    // would be index 2 and is absent.
    readInto("<S><Arranger><isClipEdit>false</isClipEdit><trackLength>9</trackLength></Arranger>"
             "<Cutter1><locator>5</locator></Cutter1></S>",
             readEditorSetups, setups);
    EXPECT_FALSE(setups[0].isClipEdit);
    EXPECT_EQ(setups[0].trackLength, 9);
    EXPECT_EQ(setups[1].locator, 5);
    EXPECT_EQ(setups[2].locator, 777);
    EXPECT_EQ(setups[2].clipUid, Uid(1, 2, 3, 4));
}

} // namespace
