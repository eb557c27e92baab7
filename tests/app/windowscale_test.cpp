// The main window at the user's scale and icon size, and its state through the project
// commands: the pool's rows grow with the scale, a scale chosen in the settings looks as a
// start at it, "Grosse Icons" enlarges the tool bars' pictures, a maximised window stays
// maximised when another project comes, and on a small screen it opens the second cutter
// only where the screen holds it.

#include "EditorFixture.h"

#include "arranger/TrackHead.h"
#include "box/ClipBoardView.h"
#include "box/MTBox.h"
#include "dialogs/settings/SettingsDialog.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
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

// What a user sees of the scale, on what the window built before and after it came.
struct ScaleLook {
    int headButton = 0;  // a track head's record button, of the project made last
    int poolButton = 0;  // a pool row's play button, of the row made last
    int poolRow = 0;     // the pool's row height
    int fontTenths = 0;  // the application font, in tenths of a point
    QSize icons;

    bool operator==(const ScaleLook &) const = default;
};

void PrintTo(const ScaleLook &l, std::ostream *os)
{
    *os << "head button " << l.headButton << ", pool button " << l.poolButton << ", row " << l.poolRow << ", font "
        << l.fontTenths / 10.0 << " pt, icons " << l.icons.width() << "x" << l.icons.height();
}

TEST_F(WindowScale, AScaleChosenInTheSettingsLooksAsAStartAtThatScale)
{
    // A project made now builds its track heads and its pool row anew.
    const auto look = [this](const QString &project) {
        makeProject(project, 1);
        settle();
        ScaleLook l;
        const TrackHead *head = TrackHead::allHeads().empty() ? nullptr : TrackHead::allHeads().back();
        const QWidget *record = head ? head->findChild<QWidget *>(QStringLiteral("trackRecord")) : nullptr;
        const QList<QWidget *> plays = mt->clipBoardView()->findChildren<QWidget *>(QStringLiteral("PlayButton"));
        EXPECT_TRUE(record && !plays.isEmpty()) << "no track head or pool row in " << qPrintable(project);
        l.headButton = record ? record->width() : 0;
        l.poolButton = plays.isEmpty() ? 0 : plays.back()->width();
        l.poolRow = mt->clipBoardView()->lineHeight();
        l.fontTenths = int(std::lround(QApplication::font().pointSizeF() * 10));
        l.icons = mt->iconSize();
        return l;
    };

    // Given the window at 100 %
    startEditor();
    const ScaleLook plain = look(QStringLiteral("Hundert"));

    // When "Skalierung" 150 % is chosen in the settings and taken with OK
    mt->options(-1);
    SettingsDialog *dialog = mt->settingsDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->appScaleModeCB->setCurrentIndex(2);
    dialog->buttonOk->click();
    settle();
    ASSERT_EQ(mt->settingsDialog(), nullptr) << "the settings were not taken";
    ASSERT_EQ(mt->Settings()->appScaleMode, 2);

    // Then what is built afterwards is at 150 % too, as what was there
    const ScaleLook changed = look(QStringLiteral("Gewechselt"));
    EXPECT_EQ(changed.headButton, int(plain.headButton * 1.5f + 0.5f));
    EXPECT_EQ(changed.poolButton, int(plain.poolButton * 1.5f + 0.5f));
    EXPECT_EQ(changed.poolRow, 30);
    EXPECT_NEAR(changed.fontTenths, plain.fontTenths * 1.5, 1);
    EXPECT_EQ(changed.icons, plain.icons * 1.5);

    // And a start with 150 % in the settings looks the same
    mt->applyScale(0, false); // (a new process starts at 100 %)
    mt.reset();
    make();
    mt->resize(1400, 900);
    mt->finishStartup();
    settle();
    EXPECT_EQ(look(QStringLiteral("Gestartet")), changed);
}

// The width of the head column, as its splitter gives it.
int headColumnWidth(const MT &mt)
{
    const auto *splitter = mt.findChild<const QSplitter *>(QStringLiteral("trackHeadSplitter"));
    return splitter && !splitter->sizes().isEmpty() ? splitter->sizes().front() : 0;
}

// Every control a track head shows lies wholly within the head, which is as wide as its column.
void expectHeadsWhole(const char *when)
{
    SCOPED_TRACE(when);
    ASSERT_FALSE(TrackHead::allHeads().empty());
    for (const TrackHead *head : TrackHead::allHeads()) {
        const auto *controls = head->findChild<const QWidget *>(QStringLiteral("HeadControls"));
        ASSERT_NE(controls, nullptr);
        EXPECT_LE(controls->geometry().right(), head->rect().right());
        int shown = 0;
        for (const QWidget *w : controls->findChildren<const QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            ++shown;
            const QRect place(w->mapTo(head, QPoint(0, 0)), w->size());
            EXPECT_LE(place.right(), head->rect().right())
                << qPrintable(w->objectName()) << " reaches " << place.right() << " in a head of " << head->width();
        }
        EXPECT_GE(shown, 3) << "the head shows almost nothing";
    }
}

TEST_F(WindowScale, TheTrackHeadsStayWholeInTheirColumnAtALargerScale)
{
    // Given a project saved at 100 %, its layout holding the head column's width
    startEditor();
    const QString dir = makeProject(QStringLiteral("Spalten"), 1);
    ASSERT_EQ(mt->fileSave(), 0);
    settle();
    const int plain = headColumnWidth(*mt);
    ASSERT_GT(plain, 0);
    expectHeadsWhole("at 100 %");

    // When the window starts with 150 % in the settings and opens that project
    mt.reset();
    settings([](MTSettings &s) { s.appScaleMode = 2; });
    make();
    mt->resize(1400, 900);
    mt->finishStartup();
    settle();
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    settle();

    // Then the column is as much wider as its heads, and they show whole in it
    EXPECT_NEAR(headColumnWidth(*mt), plain * 1.5, 1.5);
    expectHeadsWhole("at 150 %");

    // And saved at 150 % and opened at 100 %, the column is as wide as before
    ASSERT_EQ(mt->fileSave(), 0);
    settle();
    mt->applyScale(0, false); // (a new process starts at 100 %)
    mt.reset();
    settings([](MTSettings &s) { s.appScaleMode = 0; });
    startEditor();
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    settle();
    EXPECT_NEAR(headColumnWidth(*mt), plain, 1);
    expectHeadsWhole("at 100 % again");
}

TEST_F(WindowScale, AScaleChosenWhileAProjectIsOpenWidensTheHeadColumnWithItsHeads)
{
    // Given a project open at 100 %
    startEditor();
    const QString dir = makeProject(QStringLiteral("Gewechselt"), 1);
    const int plain = headColumnWidth(*mt);
    ASSERT_GT(plain, 0);

    // When the settings take "Skalierung" 150 %
    ASSERT_TRUE(mt->applyScale(2, false));
    settle();

    // Then the column grows with its heads, which show whole in it
    EXPECT_NEAR(headColumnWidth(*mt), plain * 1.5, 1.5);
    expectHeadsWhole("changed to 150 %");

    // And the project saved so opens at 100 % with the column it had there
    ASSERT_EQ(mt->fileSave(), 0);
    settle();
    mt->applyScale(0, false); // (a new process starts at 100 %)
    mt.reset();
    startEditor();
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    settle();
    EXPECT_NEAR(headColumnWidth(*mt), plain, 1);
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

// The window maximised on a screen of the size the test asks for: the offscreen screen of
// this process has its own size, so the test runs itself again on a screen of that size.
class SizedScreen : public WindowScale {
protected:
    // True in the process whose screen has the size; otherwise runs the current test there
    // and checks that it passed.
    bool onScreenOf(QSize size)
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen && screen->size() == size)
            return true;
        // (a run on a sized screen runs only its own cases)
        if (qEnvironmentVariableIsSet("RM_SIZED_SCREEN"))
            return false;
        const QString config = home.file(QStringLiteral("screen.json"));
        EXPECT_TRUE(rmtest::writeAll(config, QStringLiteral("{ \"screens\": [ { \"name\": \"s\", \"x\": 0, \"y\": 0, "
                                                            "\"width\": %1, \"height\": %2, \"logicalDpi\": 96 } ] }")
                                                 .arg(size.width())
                                                 .arg(size.height())
                                                 .toUtf8()));
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("RM_SIZED_SCREEN"), QStringLiteral("1"));
        // (the one test runs whole there, whatever share of the tests this run has)
        for (const char *var : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
            env.remove(QLatin1String(var));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
        EXPECT_TRUE(child.waitForFinished(300000));
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << out.constData() << child.readAllStandardError().constData();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
        return false;
    }

    // The parts a user looks for, each lying wholly on the screen.
    void expectAllPartsOnTheScreen()
    {
        const QRect area = mt->screen()->availableGeometry();
        EXPECT_LE(mt->frameGeometry().width(), area.width());
        const QWidget *parts[] = {mt->findChild<QWidget *>(QStringLiteral("timeToolbar")), mt->clipBoardView(),
                                  mt->statusBar()->findChild<QWidget *>(QStringLiteral("versionLabel"))};
        for (const QWidget *part : parts) {
            ASSERT_NE(part, nullptr);
            const QRect place(part->mapToGlobal(QPoint(0, 0)), part->size());
            EXPECT_TRUE(part->isVisible() && area.contains(place))
                << qPrintable(part->objectName()) << " at " << place.x() << "," << place.y() << " " << place.width() << "x"
                << place.height() << " on " << area.width() << "x" << area.height();
        }
    }
};

TEST_F(SizedScreen, TheSecondCutterOpensInAMaximisedWindowOnlyWhereTheScreenHoldsIt)
{
    struct Case {
        QSize screen;
        bool bothFit;
    };
    // 1024 pixels hold two cutters beside the pool; 960 hold the window with one only.
    for (const Case c : {Case{QSize(1024, 768), true}, Case{QSize(960, 720), false}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.screen.width()).arg(c.screen.height()).toStdString());
        if (!onScreenOf(c.screen))
            continue;
        // Given the window maximised with one cutter
        startEditor();
        auto *box = qobject_cast<MTBox *>(mt->centralWidget());
        ASSERT_NE(box, nullptr);
        if (box->areBothCuttersOpen())
            box->toggleCutter(1);
        mt->showMaximized();
        settle();
        ASSERT_TRUE(mt->isMaximized());
        ASSERT_FALSE(box->areBothCuttersOpen());
        expectAllPartsOnTheScreen();

        // When "zwei Cutter darstellen" is chosen
        mt->twoCutterViewAction->trigger();
        settle();
        settle();

        // Then the window keeps to its screen: with both cutters where they fit, else with one
        // and the status bar saying why
        EXPECT_TRUE(mt->isMaximized());
        EXPECT_EQ(box->areBothCuttersOpen(), c.bothFit);
        EXPECT_EQ(mt->twoCutterViewAction->isChecked(), c.bothFit);
        EXPECT_EQ(mt->statusBar()->currentMessage().contains(QStringLiteral("zu schmal")), !c.bothFit)
            << qPrintable(mt->statusBar()->currentMessage());
        expectAllPartsOnTheScreen();
    }
}

TEST_F(SizedScreen, ALargerScaleKeepsTheMaximisedWindowWithTwoCuttersOnItsScreen)
{
    if (!onScreenOf(QSize(1024, 768)))
        return;
    // Given the window maximised on a 1024 pixel screen with both cutters
    startEditor();
    auto *box = qobject_cast<MTBox *>(mt->centralWidget());
    ASSERT_NE(box, nullptr);
    if (!box->areBothCuttersOpen())
        box->toggleCutter(0);
    mt->showMaximized();
    settle();
    ASSERT_TRUE(mt->isMaximized());
    ASSERT_TRUE(box->areBothCuttersOpen());
    expectAllPartsOnTheScreen();

    // When the settings take "Skalierung" 125 %
    ASSERT_TRUE(mt->applyScale(1, false));
    settle();
    settle();

    // Then the window keeps to its screen with one cutter, the status bar saying why, and its
    // smallest size is what its parts need, not the former one times the factor
    EXPECT_TRUE(mt->isMaximized());
    EXPECT_FALSE(box->areBothCuttersOpen());
    EXPECT_TRUE(mt->statusBar()->currentMessage().contains(QStringLiteral("zu schmal")))
        << qPrintable(mt->statusBar()->currentMessage());
    EXPECT_EQ(mt->minimumSize(), mt->layout()->totalMinimumSize());
    expectAllPartsOnTheScreen();
}

} // namespace
