// The main window at the user's scale and icon size, and its state through the project
// commands: the pool's rows grow with the scale, "Grosse Icons" enlarges the tool bars'
// pictures, and a maximised window stays maximised when another project comes.

#include "EditorFixture.h"

#include "box/ClipBoardView.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace {

using rmtest::EditorFixture;

class WindowScale : public EditorFixture {
protected:
    void TearDown() override
    {
        if (mt)
            mt->applyScale(0, false);
        EditorFixture::TearDown();
    }
    // The tool buttons of the main window's tool bars that show a picture, by action.
    QList<QToolButton *> pictureButtons() const
    {
        QList<QToolButton *> out;
        for (QToolBar *bar : mt->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
            for (QAction *a : bar->actions())
                if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)); b && b->isVisible() && !a->icon().isNull())
                    out << b;
        return out;
    }
};

TEST_F(WindowScale, ThePoolsRowsAreTwentyPixelsTimesTheScale)
{
    startEditor();
    struct Case {
        int mode;
        int rowHeight;
    };
    // 125 %, 150 % and 200 %, then 100 % again.
    for (const Case c : {Case{1, 25}, Case{2, 30}, Case{4, 40}, Case{0, 20}}) {
        ASSERT_TRUE(mt->applyScale(c.mode, false)) << c.mode;
        settle();
        EXPECT_EQ(mt->clipBoardView()->lineHeight(), c.rowHeight) << "scale step " << c.mode;
    }
}

TEST_F(WindowScale, LargeIconsDrawTheToolBarPicturesLarger)
{
    // Given the window with its tool bars, small icons
    startEditor();
    ASSERT_FALSE(mt->largeIconsAction->isChecked());
    const QSize smallIcons = mt->iconSize();
    const QList<QToolButton *> buttons = pictureButtons();
    ASSERT_FALSE(buttons.isEmpty());
    std::vector<QSize> small;
    for (QToolButton *b : buttons)
        small.push_back(b->icon().pixmap(b->iconSize()).size());

    // When "Grosse Icons" is switched on
    mt->largeIconsAction->trigger();
    settle();

    // Then every tool bar picture grows with the buttons, in proportion to the icon size
    ASSERT_GT(mt->iconSize().width(), smallIcons.width());
    for (std::size_t i = 0; i < std::size_t(buttons.size()); ++i) {
        QToolButton *b = buttons[int(i)];
        const QSize drawn = b->icon().pixmap(b->iconSize()).size();
        const int expected = small[i].width() * mt->iconSize().width() / smallIcons.width();
        EXPECT_GT(drawn.width(), small[i].width()) << qPrintable(b->defaultAction()->objectName());
        EXPECT_NEAR(drawn.width(), expected, 1) << qPrintable(b->defaultAction()->objectName());
    }

    // And switched off they are as before
    mt->largeIconsAction->trigger();
    settle();
    for (std::size_t i = 0; i < std::size_t(buttons.size()); ++i)
        EXPECT_EQ(buttons[int(i)]->icon().pixmap(buttons[int(i)]->iconSize()).size(), small[i]);
}

TEST_F(WindowScale, AMaximisedWindowStaysMaximisedThroughNewAndOpen)
{
    // Given a saved project whose layout holds a normal window, the window maximised since
    startEditor();
    ASSERT_TRUE(mt->Settings()->restoreLayoutFromProject);
    const QString dir = makeProject(QStringLiteral("Normal"), 2);
    mt->showNormal();
    settle();
    ASSERT_EQ(mt->fileSave(), 0);
    mt->showMaximized();
    settle();
    ASSERT_TRUE(mt->isMaximized());

    struct Step {
        const char *what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"Projekt > Neu", [this] { mt->fileNew(); }},
        {"the project of a normal window opened", [&] { ASSERT_EQ(mt->load(dir, QString(), true), 0); }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // When a project comes with a layout of a normal window
        s.run();
        settle();
        // Then the window stays maximised
        EXPECT_TRUE(mt->isMaximized());
    }
}

} // namespace
