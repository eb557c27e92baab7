// The main window's first layout: the first start writes the default layout file (its
// folder does not exist yet) and the first project takes a size that fits the screen; a
// maximised window stays whole when a project is made; the clipboard beside the arranger
// starts at its built-in width when no sizes are stored, and that width is what is stored.

#include "ControllerFixture.h"

#include "app/shell/window/WindowLayout.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

namespace {

class FirstWindow : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        setControllerSetFactory({});
    }
    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QString projectDir(const char *name) { return home.file(QString::fromUtf8(name)) + "/"; }
};

} // namespace

TEST_F(FirstWindow, TheFirstStartWritesTheDefaultLayoutAndItsProjectFitsTheScreen)
{
    // Given a home without a settings folder (the first start),
    const QString settingsDir = QFileInfo(settingsFilePath()).absolutePath();
    ASSERT_TRUE(QDir(settingsDir).removeRecursively());
    // when the editor starts and makes its first project,
    make();
    const QString layout = MTSettings::projectSettingsFile();
    EXPECT_TRUE(QFileInfo::exists(layout)) << "the default layout was not written";
    mt->show();
    settle();
    ASSERT_EQ(mt->createNew(projectDir("Beitrag 1"), ProjectConfig{48000, 4}), 0);
    settle();
    // then the window takes the default layout's size, which fits the screen's available
    // area (as far as the window's minimum size lets it: the offscreen screen is small).
    MTSettings defaults;
    ASSERT_EQ(WindowLayout(defaults).load(layout), 0);
    const QRect area = screenArea();
    EXPECT_LE(defaults.windowWidth, area.width());
    EXPECT_LE(defaults.windowHeight, area.height());
    EXPECT_EQ(mt->size(), QSize(defaults.windowWidth, defaults.windowHeight).expandedTo(mt->minimumSize()));
    EXPECT_LE(mt->height(), area.height());
    EXPECT_TRUE(area.contains(mt->geometry().topLeft())) << mt->x() << "," << mt->y();
}

TEST_F(FirstWindow, MakingAProjectWhileMaximisedKeepsTheWindowAndItsContentWhole)
{
    // The default layout: stored normal at a small size, maximised or not.
    struct Case {
        const char *name;
        bool layoutMaximized;
    };
    const Case cases[] = {{"the layout says maximised", true}, {"the layout says normal", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MTSettings stored;
        stored.windowLeft = screenArea().left();
        stored.windowTop = screenArea().top();
        stored.windowWidth = 500;
        stored.windowHeight = 400;
        stored.windowMaximized = c.layoutMaximized;
        ASSERT_EQ(WindowLayout(stored).save(MTSettings::projectSettingsFile()), 0);
        // Given the editor's window maximised,
        make();
        mt->showMaximized();
        settle();
        ASSERT_TRUE(mt->isMaximized());
        const QSize whole = mt->size();
        // when a project is made,
        ASSERT_EQ(mt->createNew(projectDir(c.name), ProjectConfig{48000, 4}), 0);
        settle();
        // then the window keeps the screen the user maximised it on, with its content laid
        // out over all of it, whatever size the layout stores for it
        EXPECT_TRUE(mt->isMaximized());
        EXPECT_EQ(mt->size(), whole);
        EXPECT_EQ(mt->centralWidget()->width(), mt->width());
        mt.reset();
    }
}

TEST_F(FirstWindow, TheClipboardBesideTheArrangerStartsAtItsBuiltInWidthWithoutStoredSizes)
{
    // Given the clipboard beside the arranger and no stored splitter sizes,
    settings([](MTSettings &s) {
        s.restoreLayoutFromProject = false;
        s.clipboardFullRight = false;
        s.cbSplitterL = s.cbSplitterR = -1;
    });
    // when the editor starts,
    make();
    mt->resize(1400, 900);
    mt->show();
    settle();
    MTBox &box = *mt->MTCtrl()->Box();
    // then the clipboard is open at its minimum width at least,
    EXPECT_FALSE(box.isClipboardFullRight());
    EXPECT_GE(box.cbSplitter->sizes().value(1), 130);
    EXPECT_EQ(box.layoutState().left(1), QStringLiteral("0"));
    // and that is the width stored when the editor ends.
    mt.reset();
    MTSettings stored;
    stored.load(settingsFilePath());
    EXPECT_GE(stored.cbSplitterR, 130);
}
