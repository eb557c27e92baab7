// Colour schemes, text formats and the recording window's settings in their XML forms.

#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"
#include "control/settings/TextFormat.h"
#include "app/shell/window/AppStyle.h"

#include "TestUtil.h"
#include "basic/gui/QtColor.h"

#include "basic/xml/XML.h"
#include "gui/SettingsOnScreen.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Wraps whatever the writer emits in a single root element, because the settings classes write
// several sibling elements and a document may have only one at the top. The bytes are taken after
// EndDocument, when the document is complete.
QByteArray written(const std::function<void(XML::Output &)> &write)
{
    XML::MemoryOutputStream stream;
    XML::Output out(stream);
    out.BeginDocument();
    out.BeginElement("root");
    write(out);
    out.EndElement();
    out.EndDocument();
    return stream.data();
}

// The counterpart of written(): it hands the root element to a reader callback. The target travels
// as a void pointer, so it must be of the class the callback belongs to; the compiler cannot check
// that.
void readBack(const QByteArray &xml, XML::Handler::Callback read, void *target)
{
    XML::MemoryInputStream stream(xml);
    XML::Input input(stream);
    input.Process({XML::Handler("root", read, target)});
}

class Colors : public ::testing::Test {
protected:
    // The settings file's path is static, and settingsDir() and "$TemplatePath" follow from it.
    // Pointing it into a fresh directory keeps each test away from the user's own files.
    void SetUp() override { MTSettings::setSettingsFile(dir.file("mtsettings.pjxset")); }
    rmtest::TempDir dir;
};

TEST_F(Colors, DefaultsDerivedFromQtColours)
{
    const ColorSettings c;
    // The comparison is exact: 127 is expected here, not the 128 that Qt::darkBlue has.
    EXPECT_EQ(c.color(17), ArgbColor(0, 0, 127));
    EXPECT_EQ(c.color(21), ArgbColor(127, 127, 255));
    EXPECT_EQ(c.color(51), ArgbColor(51, 51, 255));
    EXPECT_EQ(c.color(28), ArgbColor(127, 0, 0));
    EXPECT_EQ(c.color(38), ArgbColor(80, 80, 82));
    // This default depends on the palette of the running application, so only its validity can be
    // checked.
    EXPECT_TRUE(c.color(55).isValid()) << "taken from the application palette";
    EXPECT_EQ(c.backgroundImage, "$TemplatePath/back/back.png");
}

TEST_F(Colors, ElementNamesAndKeys)
{
    // These names are the keys in stored colour files. A different spelling, even one underscore
    // fewer, would leave that colour unread in files already written.
    EXPECT_EQ(colorElementName(12), "Spuren_Drag__n_Drop_Clip");
    EXPECT_EQ(colorElementName(19), "Spuren_Clip_stummgeschaltet2");
    EXPECT_EQ(colorElementName(9), QString("Spuren_ausgewählter_Clip").toUtf8());
    // Numbers beyond either end get a fixed text, so a caller may pass an index it has not
    // checked.
    EXPECT_EQ(colorKey(64), "unbekannte Farbe");
    EXPECT_EQ(colorKey(-1), "unbekannte Farbe");
    EXPECT_EQ(colorKey(0), "Spuren Hintergrund");
}

TEST_F(Colors, WrittenInHexAndReadInHexOrDecimal)
{
    ColorSettings c;
    // Black given as three parts comes out as #ff000000: alpha is written first and defaults to
    // fully opaque.
    c.setColor(0, ArgbColor(0, 0, 0));
    const QByteArray xml = written([&](XML::Output &out) { c.write(out); });
    EXPECT_TRUE(xml.contains("<Spuren_Hintergrund>#ff000000</Spuren_Hintergrund>"));
    EXPECT_TRUE(xml.contains(QString("<Spuren_ausgewählter_Clip>#ffb44646</Spuren_ausgewählter_Clip>").toUtf8()));

    // Only the colours named change; a decimal value reads as the same colour.
    ColorSettings d;
    readBack("<root><Spuren_Text>16711680</Spuren_Text><Spuren_Clip_stummgeschaltet2>#ff010203"
             "</Spuren_Clip_stummgeschaltet2></root>",
             &ColorSettings::read, &d);
    // 16711680 is 0xff0000, so red is 255 and the rest 0. The decimal form here has no alpha part,
    // yet the result equals the opaque colour.
    EXPECT_EQ(d.color(2), ArgbColor(255, 0, 0));
    EXPECT_EQ(d.color(19), ArgbColor(1, 2, 3));
    // Colour 3 does not appear in the text read, so it must keep its default.
    EXPECT_EQ(d.color(3), ColorSettings().color(3));
}

TEST_F(Colors, TemplatePathRoundTrip)
{
    // Given a scheme whose image lies in the settings directory
    ColorSettings c;
    // The image has to lie below the settings directory, because that is the part of the path
    // replaced by the placeholder on saving.
    c.backgroundImage = MTSettings::settingsDir() + "back/holz.png";
    const QString file = dir.file("holz.colors");
    ASSERT_EQ(c.save(file), 0);
    // Then the file names it relative to "$TemplatePath"
    EXPECT_TRUE(rmtest::readAll(file).contains("<backgroundImage>$TemplatePath/back/holz.png</backgroundImage>"));
    EXPECT_EQ(rmtest::xmllintErrors(file), QString());
    // And it reads back as written; a relative path is taken inside the settings directory
    ColorSettings d;
    ASSERT_EQ(d.load(file), 0);
    // The placeholder stays unexpanded in memory, so the scheme still finds its image when the
    // settings directory is elsewhere.
    EXPECT_EQ(d.backgroundImage, "$TemplatePath/back/holz.png");
    // The reads go into the same object one after the other, each replacing the path before. A
    // placeholder is kept, a relative path gets the settings directory in front, and an absolute
    // path stays as it is.
    readBack("<root><backgroundImage>bilder/a.png</backgroundImage></root>", &ColorSettings::read, &d);
    EXPECT_EQ(d.backgroundImage, MTSettings::settingsDir() + "bilder/a.png");
    readBack("<root><backgroundImage>/usr/share/a.png</backgroundImage></root>", &ColorSettings::read, &d);
    EXPECT_EQ(d.backgroundImage, "/usr/share/a.png");
}

TEST_F(Colors, PaletteTakesTheImageUnlessBackgroundIsSkipped)
{
    // The default scheme names "$TemplatePath/back/back.png", so the picture goes exactly there.
    // The folder must exist first, since saving an image does not create it.
    QDir().mkpath(dir.file("back"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(dir.file("back/back.png")));
    ColorSettings c;
    // Colour 55 ends up as the window colour and 59 as the button colour, as the checks below
    // show.
    c.setColor(55, ArgbColor(10, 10, 10));
    c.setColor(59, ArgbColor(200, 0, 0));

    QPalette p;
    fillColorGroup(c, p);
    EXPECT_FALSE(p.brush(QPalette::Active, QPalette::Window).texture().isNull());
    EXPECT_FALSE(p.brush(QPalette::Active, QPalette::Button).texture().isNull());
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Button), QColor(200, 0, 0));
    // Dark is derived from the button colour: a factor of 200 halves its brightness, so red 200
    // becomes 100.
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Dark), QColor(200, 0, 0).darker(200));

    const QPalette::ColorRole skipped[] = {QPalette::Window};
    QPalette q;
    // Read before the call, because fillColorGroup changes the palette in place.
    const QColor before = q.color(QPalette::Active, QPalette::Window);
    fillColorGroup(c, q, skipped, 1);
    // Skipping the window role also keeps the image off the buttons, although only Window is in
    // the list.
    EXPECT_TRUE(q.brush(QPalette::Active, QPalette::Button).texture().isNull());
    EXPECT_EQ(q.color(QPalette::Active, QPalette::Button), QColor(200, 0, 0)) << "the button colour without image";
    EXPECT_EQ(q.color(QPalette::Active, QPalette::Window), before);

    // An image that cannot be loaded leaves the plain colours.
    c.backgroundImage = dir.file("fehlt.png");
    QPalette r;
    fillColorGroup(c, r);
    EXPECT_TRUE(r.brush(QPalette::Active, QPalette::Window).texture().isNull());
    EXPECT_EQ(r.color(QPalette::Active, QPalette::Window), QColor(10, 10, 10));
}

TEST_F(Colors, EditColorsFollowTheActiveState)
{
    ColorSettings c;
    QWidget w;
    // The last argument chooses the colours, not the palette group: true gives base 51 with text
    // 53, false gives base 52 even in the Active group.
    applyEditColors(c, &w, true);
    EXPECT_EQ(w.palette().color(QPalette::Inactive, QPalette::Base), toQColor(c.color(51)));
    EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Text), toQColor(c.color(53)));
    applyEditColors(c, &w, false);
    EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Base), toQColor(c.color(52)));
}

// The ink of a text in a picture: of the pixels that differ from the most common colour
// (the background), the one that differs most. Anti-aliasing softens only the edges.
QColor inkIn(const QImage &image, const QRect &area)
{
    // Counts how often each colour occurs. bottom() and right() are the last coordinates inside
    // the rectangle, hence the <=. The area must lie within the image.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    // Starting at -1 lets the first colour counted become the background at once.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // Sum of the differences in red, green and blue. Against white, grey 128 scores 3 * 127 = 381
    // and black 765, so a full stroke beats its blended edge.
    const auto distance = [&](QRgb c) {
        return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
               std::abs(qBlue(c) - qBlue(background));
    };
    // Starting from the background, at distance 0, means that an area of one colour returns that
    // colour.
    QRgb ink = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (distance(it.key()) > distance(ink))
            ink = it.key();
    return QColor(ink);
}

// Style and palette belong to the whole application, so they are saved before and put back after
// each run; otherwise later tests would draw with the scheme installed here.
class DisabledEntries : public Colors, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Colors::SetUp();
        savedPalette = QApplication::palette();
        savedStyle = QApplication::style()->name();
    }
    void TearDown() override
    {
        // The palette goes back last, because changing the style can bring in a palette of its
        // own.
        QApplication::setStyle(savedStyle);
        QApplication::setPalette(savedPalette);
    }
    QPalette savedPalette;
    // Kept as a name, since setting a new style deletes the old style object.
    QString savedStyle;
};

TEST_P(DisabledEntries, MenuDrawsADisabledEntryGreyAndAnEnabledOneInTheTextColour)
{
    // Given the editor's style and its default scheme installed for the whole application,
    // as the box does
    applyAppStyle(GetParam());
    // Taken after the style is applied, so the scheme's colours go on top of that style's palette.
    // The same copy supplies the expected colours below.
    QPalette palette = QApplication::palette();
    fillColorGroup(ColorSettings(), palette);
    QApplication::setPalette(palette);

    // When a menu with an enabled and a disabled entry is drawn
    QMenu menu;
    QAction *enabled = menu.addAction(QStringLiteral("Einstellungen exportieren"));
    // Both entries have the same text, so their pictures differ only through the enabled state.
    QAction *disabled = menu.addAction(QStringLiteral("Einstellungen exportieren"));
    disabled->setEnabled(false);
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    ASSERT_TRUE(menu.isVisible());
    const QImage shot = menu.grab().toImage();
    menu.close();

    // Then the disabled entry's text is grey, well apart from the enabled entry's
    const QColor on = inkIn(shot, menu.actionGeometry(enabled));
    const QColor off = inkIn(shot, menu.actionGeometry(disabled));
    EXPECT_EQ(on, palette.color(QPalette::Active, QPalette::Text)) << qPrintable(on.name());
    EXPECT_EQ(off, palette.color(QPalette::Disabled, QPalette::Text)) << qPrintable(off.name());
    // The two checks above would also pass with a palette whose colours are nearly alike; this one
    // demands a visible difference in brightness.
    EXPECT_GT(std::abs(qGray(on.rgb()) - qGray(off.rgb())), 60) << qPrintable(on.name() + " " + off.name());
}

INSTANTIATE_TEST_SUITE_P(Styles, DisabledEntries, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Fusion") : std::string("Windows");
                         });

TEST_F(Colors, DisabledGroupGreysEveryTextRoleThatIsNotSkipped)
{
    ColorSettings c;
    QPalette p;
    fillColorGroup(c, p);
    for (auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        EXPECT_EQ(p.color(QPalette::Disabled, role), QColor(128, 128, 128)) << int(role);
    // A skipped role is not greyed: the disabled group takes it as the active one has it.
    const QPalette::ColorRole skipped[] = {QPalette::Text};
    QPalette q;
    q.setColor(QPalette::Active, QPalette::Text, QColor(10, 20, 30));
    // The number of skipped roles is passed separately and must match the array.
    fillColorGroup(c, q, skipped, 1);
    EXPECT_EQ(q.color(QPalette::Disabled, QPalette::Text), QColor(10, 20, 30));
}

TEST(TextFormats, ColourAsSignedNumber)
{
    TextFormat f;
    const QByteArray xml = written([&](XML::Output &out) { f.write(out); });
    // Opaque black is 0xff000000; read as a signed 32-bit number that is 4278190080 - 4294967296 =
    // -16777216.
    EXPECT_TRUE(xml.contains("<color>-16777216</color>"));
    TextFormat g;
    // Set away from the defaults first, so that values surviving the read can be told from values
    // reset by it.
    g.italic = true;
    g.pointSize = 11;
    readBack("<root><color>255</color><family>DejaVu &amp; Co</family></root>", &TextFormat::read, &g);
    EXPECT_EQ(g.color, ArgbColor(0, 0, 255));
    EXPECT_EQ(g.family, "DejaVu & Co");
    EXPECT_TRUE(g.italic) << "absent children keep their values";
    EXPECT_EQ(g.pointSize, 11);

    TextFormat h;
    h.italic = h.bold = h.underline = true;
    h.family = "Liberation Serif";
    h.pointSize = 9;
    h.color = ArgbColor(1, 2, 3);
    h.alignment = 0x84;
    TextFormat back;
    readBack(written([&](XML::Output &out) { h.write(out); }), &TextFormat::read, &back);
    // Compares the whole format, so a field that write() or read() forgets shows up as long as it
    // was changed above.
    EXPECT_TRUE(back == h);
}

TEST(RecorderSettingsXml, InputGainAndTimes)
{
    struct Case {
        const char *gain;
        int expected;
    };
    // A gain outside the range falls back to 2000 instead of the nearest limit: 12000 does not
    // become 9999, and -1 does not become 0.
    for (const Case &c : {Case{"12000", 2000}, Case{"-1", 2000}, Case{"0", 0}, Case{"9999", 9999}}) {
        RecorderSettings r;
        readBack(QByteArray("<root><inputGain>") + c.gain + "</inputGain></root>", &RecorderSettings::read, &r);
        EXPECT_EQ(r.inputGain, c.expected) << c.gain;
    }
    RecorderSettings r;
    // Remembered before the read, so that the check below compares with this object's own starting
    // value.
    const QDateTime made = r.startTime;
    readBack("<root><startTime>gestern</startTime><endTime>2024-02-03T04:05:06</endTime></root>",
             &RecorderSettings::read, &r);
    EXPECT_EQ(r.startTime, made) << "no ISO date: the value stays";
    // The unreadable start time does not stop the reader: the end time after it is still taken.
    EXPECT_EQ(r.endTime, QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
}

} // namespace
