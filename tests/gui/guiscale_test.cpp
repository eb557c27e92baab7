/*
 * Checks the scaling of widgets, fonts and pixmaps, the tree behind long popup menus, and the
 * table of built-in images. The scaling tests build small widget trees, apply a factor given
 * directly or taken from the global settings, and read back sizes and fonts. Those settings are
 * shared by the whole process, so the fixture resets them around each test. The menu tests turn a
 * flat chain of nodes into groups by prefix, then split levels that are too long, and one of them
 * builds a real QMenu from the result.
 */
#include "basic/gui/MenuTreeNode.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test starts from the factors a process starts with.
class GuiScale : public ::testing::Test {
protected:
    void SetUp() override
    {
        setGuiScale(1.0f);
        setWidgetScale(1.0f);
    }
    // Resets again afterwards, so tests outside this fixture do not inherit a changed factor.
    void TearDown() override { SetUp(); }
};

TEST_F(GuiScale, FixedWidgetGrowsExpandingOneKeepsSizeButLimitsScale)
{
    QWidget fixed;
    fixed.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fixed.resize(100, 20);
    // The size policy decides: a fixed widget has to be resized itself, while an expanding one
    // gets its size from the layout and only has its limits scaled.
    scaleWidget(&fixed, 2.0f, false);
    EXPECT_EQ(fixed.size(), QSize(200, 40));

    QWidget expanding;
    expanding.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.resize(100, 20);
    expanding.setMinimumSize(10, 5);
    // The width of 300 is a real limit and doubles to 600; the height of 32767 is treated as "no
    // limit" and has to stay as it is.
    expanding.setMaximumSize(300, 32767);
    scaleWidget(&expanding, 2.0f, false);
    EXPECT_EQ(expanding.size(), QSize(100, 20));
    EXPECT_EQ(expanding.minimumSize(), QSize(20, 10));
    EXPECT_EQ(expanding.maximumWidth(), 600);
    EXPECT_EQ(expanding.maximumHeight(), 32767);

    QWidget unlimited; // Qt 6's own "no limit" stays too
    scaleWidget(&unlimited, 2.0f, false);
    EXPECT_EQ(unlimited.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(GuiScale, CompensationKeepsFontsAtTheirPixelSize)
{
    // The width follows the widget factor alone, while the font is multiplied by the widget factor
    // and divided by the GUI factor: 12 * 1.0 / 1.5 = 8 points, 12 * 1.5 / 1.5 = 12 points.
    struct Case {
        float widgetScale;
        float guiScale;
        int fixedWidth;    // expected width of a fixed 100-pixel child
        double fontPoints; // expected size of a 12-point own font
    };
    const Case cases[] = {
        {1.0f, 1.5f, 100, 8.0},
        {1.5f, 1.5f, 150, 12.0},
        {1.0f, 1.0f, 100, 12.0}, // nothing to do at all
        {2.0f, 1.0f, 200, 24.0},
    };
    for (const Case &c : cases) {
        setWidgetScale(c.widgetScale);
        setGuiScale(c.guiScale);
        QWidget form;
        auto *child = new QWidget(&form);
        child->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        child->resize(100, 20);
        QFont f = child->font();
        f.setPointSize(12);
        // The child gets a font of its own, so the result does not depend on what it would inherit
        // from the form.
        child->setFont(f);
        // Called without a factor, it uses the two global ones, which therefore have to be set
        // before.
        scaleWidgetTree(&form);
        EXPECT_EQ(child->width(), c.fixedWidth) << c.widgetScale << " " << c.guiScale;
        EXPECT_NEAR(child->font().pointSizeF(), c.fontPoints, 1e-6) << c.widgetScale << " " << c.guiScale;
    }
}

TEST_F(GuiScale, TreeScalesChildrenButNotTheWidgetNorInsideComboAndListViews)
{
    QWidget form;
    // The form is fixed, so it would grow to 100 if the tree call scaled its root as well.
    form.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form.resize(50, 50);
    auto *combo = new QComboBox(&form);
    combo->setMinimumWidth(40);
    auto *list = new QListWidget(&form);
    list->setMinimumWidth(40);
    // A widget inside a list view belongs to the view and is left alone, although the view itself
    // is scaled; the one inside a plain widget, equally deep, is reached.
    auto *inner = new QWidget(list);
    inner->setMinimumWidth(10);
    auto *nestedParent = new QWidget(&form);
    auto *nested = new QWidget(nestedParent);
    nested->setMinimumWidth(10);

    scaleWidgetTree(&form, 2.0f, false);
    EXPECT_EQ(form.width(), 50);
    EXPECT_EQ(combo->minimumWidth(), 80);
    EXPECT_EQ(list->minimumWidth(), 80);
    EXPECT_EQ(inner->minimumWidth(), 10);
    EXPECT_EQ(nested->minimumWidth(), 20);
}

TEST_F(GuiScale, PixmapSizesTruncate)
{
    const QPixmap pm(22, 22);
    EXPECT_EQ(scalePixmap(pm, 1.5f).size(), QSize(33, 33));
    // 22 * 1.25 is 27.5, and the fraction is dropped rather than rounded up to 28.
    EXPECT_EQ(scalePixmap(pm, 1.25f).size(), QSize(27, 27));
    EXPECT_EQ(scalePixmap(pm, 1.0f).size(), QSize(22, 22));
}

TEST_F(GuiScale, PixmapButtonsLabelsAndTimeDisplaysFollowTheFactor)
{
    QWidget form;
    auto *b4 = new Q4PixmapButton(&form);
    auto *b2 = new Q2PixmapButton(&form);
    // Each pixmap has a different width, 10 to 13, so a scaled pixmap put back in the wrong place
    // would show up as a wrong size.
    for (int i = 0; i < 4; ++i)
        b4->setPixmapAt(i, QPixmap(10 + i, 10));
    b2->setPixmap(QPixmap(10, 10));
    b2->setPixmap2(QPixmap(12, 12));
    auto *label = new QLabel(&form);
    label->setPixmap(QPixmap(16, 8));
    auto *display = new QTimeDisplay(&form);
    QFont header = display->headerFont();
    header.setPointSize(10);
    display->setHeaderFont(header);
    auto *pixelDisplay = new QTimeDisplay(&form);
    QFont pixelHeader = header;
    // A font set in pixels has no point size to multiply, so the scaling has to leave it at 14.
    pixelHeader.setPixelSize(14);
    pixelDisplay->setHeaderFont(pixelHeader);

    scaleWidgetTree(&form, 2.0f, false);

    EXPECT_EQ(b4->pixmap().size(), QSize(20, 20));
    EXPECT_EQ(b4->pixmap2().size(), QSize(22, 20));
    EXPECT_EQ(b4->pixmap3().size(), QSize(24, 20));
    EXPECT_EQ(b4->pixmap4().size(), QSize(26, 20));
    EXPECT_EQ(b2->pixmap().size(), QSize(20, 20));
    EXPECT_EQ(b2->pixmap2().size(), QSize(24, 24));
    EXPECT_EQ(label->pixmap().size(), QSize(32, 16));
    EXPECT_NEAR(display->headerFont().pointSizeF(), 20.0, 1e-6);
    EXPECT_EQ(pixelDisplay->headerFont().pixelSize(), 14);
}

TEST_F(GuiScale, SmallHelpers)
{
    // The colour sum decides, with the change between 383 and 384: the first colour adds up to 384
    // and gets black, the second to 383 and gets white.
    EXPECT_EQ(contrastColor(QColor(128, 128, 128)), QColor(Qt::black)); // sum 384
    EXPECT_EQ(contrastColor(QColor(128, 128, 127)), QColor(Qt::white));

    QComboBox combo;
    combo.addItems({"44100", "48000", "96000"});
    combo.setCurrentIndex(0);
    EXPECT_TRUE(selectComboText(&combo, "48000"));
    EXPECT_EQ(combo.currentIndex(), 1);
    // A text that is not in the list returns false and must leave the current selection untouched.
    EXPECT_FALSE(selectComboText(&combo, "22050"));
    EXPECT_EQ(combo.currentIndex(), 1);

    QPixmap opaque(4, 4);
    opaque.fill(Qt::red);
    // Works on the pixmap passed in; one filled with an opaque colour has no alpha channel before.
    ensureAlphaPixmap(opaque);
    EXPECT_TRUE(opaque.hasAlphaChannel());
}

// A flat chain from texts; ids count from 1.
std::unique_ptr<MenuTreeNode> chain(const QStringList &names)
{
    // value(0) gives an empty text for an empty list, so there is a head node in any case; it
    // takes id 1.
    auto head = std::make_unique<MenuTreeNode>(names.value(0), 1);
    for (int i = 1; i < names.size(); ++i)
        head->appendSibling(names.at(i), i + 1);
    return head;
}

QStringList texts(const MenuTreeNode *n)
{
    QStringList out;
    // Follows only the siblings and not the children, so one call describes one level; a null
    // pointer gives an empty list.
    for (; n; n = n->next)
        out << n->text;
    return out;
}

TEST(MenuTree, GroupByPrefixJoinsOnlyDirectNeighbours)
{
    // "Other" separates the last Vendor entry from the first two, so it has to form a second group
    // with the same title instead of moving up into the first.
    auto root = chain({"Vendor/A", "Vendor/B", "Other", "Vendor/C", "Deep/X/1", "Deep/X/2"});
    root->groupByPrefix('/');
    EXPECT_EQ(texts(root.get()), QStringList({"Vendor/", "Other", "Vendor/", "Deep/"}));
    EXPECT_EQ(texts(root->child), QStringList({"A", "B"}));
    // Leaves keep their ids through the grouping, since the id is what identifies the chosen entry
    // whatever submenu it ends up in.
    EXPECT_EQ(root->child->id, 1);
    EXPECT_EQ(root->child->next->id, 2);
    const MenuTreeNode *deep = root->next->next->next;
    // Grouping goes on inside a group with the rest of the text: "Deep/X/1" becomes "Deep/", then
    // "X/", then "1".
    EXPECT_EQ(texts(deep->child), QStringList({"X/"}));
    EXPECT_EQ(texts(deep->child->child), QStringList({"1", "2"}));
    EXPECT_EQ(deep->child->child->next->id, 6);
}

TEST(MenuTree, SplitLongLevelsMakesGroupsOfTheComputedSize)
{
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QString("P%1").arg(i, 3, 10, QChar('0'));
    auto root = chain(hundred);
    root->splitLongLevels(20);
    // k = 99, (int)sqrt(99) = 9, g = 99 / 9 = 11
    EXPECT_EQ(root->text, "P000 ...");
    EXPECT_EQ(root->childCount(), 11);
    EXPECT_EQ(root->child->text, "P000");
    EXPECT_EQ(root->next->text, "P011 ...");
    // Groups of 11 start at 0, 11, 22 and so on up to 99, which makes ten, the last with a single
    // entry.
    EXPECT_EQ(root->siblingCount(), 10);

    // 21 entries are one more than the argument and still stay flat.
    auto flat = chain(hundred.mid(0, 21));
    flat->splitLongLevels(20);
    EXPECT_EQ(flat->siblingCount(), 21);
    EXPECT_EQ(flat->child, nullptr);
}

TEST(MenuTree, AGroupThatBecomesAHeaderStaysASubMenu)
{
    QStringList names;
    names << "Vendor/A" << "Vendor/B";
    for (int i = 0; i < 30; ++i)
        names << QString("Q%1").arg(i, 2, 10, QChar('0'));
    // Grouping joins the two Vendor entries, so 32 names become 31 entries at the top, still
    // enough to be split.
    auto root = chain(names);
    root->groupByPrefix('/');
    root->splitLongLevels(20);
    ASSERT_EQ(root->text, "Vendor/ ...");
    // The root node has to stay the head of the chain, so it becomes the header itself, and the
    // Vendor group it held moves into its first child together with its entries.
    const MenuTreeNode *groupCopy = root->child;
    EXPECT_EQ(groupCopy->text, "Vendor/");
    EXPECT_EQ(texts(groupCopy->child), QStringList({"A", "B"}));

    QMenu menu;
    root->buildPopup(&menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    QMenu *first = menu.actions().first()->menu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "Vendor/ ...");
    QMenu *vendor = first->actions().first()->menu();
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->actions().size(), 2);
    // The action carries the node's id as its data; "B" was the second name, so it is 2.
    EXPECT_EQ(vendor->actions().at(1)->data().toInt(), 2);
}

TEST(BuiltinImages, EveryNameHasItsSizeDepthAndAlpha)
{
    installVunoLibImages();
    // A second call must not register anything twice, which the count of names below would show.
    installVunoLibImages(); // installs once only
    struct Expect {
        const char *name;
        int w, h, depth;
    };
    const Expect table[] = {
        {"deleteClip.png", 32, 32, 32}, {"clipProp.png", 32, 32, 32},  {"playClipOff.png", 32, 32, 32},
        {"playClipOn.png", 32, 32, 32}, {"micOn.png", 32, 32, 32},     {"micOff.png", 32, 32, 32},
        {"copyAudio.png", 22, 22, 32},  {"seqLoc.png", 16, 24, 32},    {"textbold.xpm", 22, 22, 8},
        {"textcenter.xpm", 22, 22, 8},  {"textitalic.xpm", 22, 22, 8}, {"textjustify.xpm", 22, 22, 8},
        {"textleft.xpm", 22, 22, 8},    {"textright.xpm", 22, 22, 8},  {"textunder.xpm", 22, 22, 8},
    };
    // The count is compared too, so an image added without a row in this table makes the test
    // fail.
    EXPECT_EQ(MimeSourceFactory_vunoLib::names().size(), int(std::size(table)));
    for (const Expect &e : table) {
        const QImage img = MimeSourceFactory::defaultFactory()->image(e.name);
        ASSERT_FALSE(img.isNull()) << e.name;
        EXPECT_EQ(img.size(), QSize(e.w, e.h)) << e.name;
        EXPECT_EQ(img.depth(), e.depth) << e.name;
        // The 8-bit images have no alpha bits per pixel; for them the channel comes from a
        // transparent entry in the colour table.
        EXPECT_TRUE(img.hasAlphaChannel()) << e.name;
    }
    // An unknown name has to give a null image.
    EXPECT_TRUE(MimeSourceFactory::defaultFactory()->image("unknown.png").isNull());
}

} // namespace
