/*
 * Builds the main controller in a temporary folder and checks it from outside through its actions,
 * labels, toolbars and settings file. The fixture puts images, languages, version string and
 * settings path in place first, and each test then constructs its own controller on top of them.
 * Where a test looks at visibility or layout it lets the event loop run before the expectations,
 * because shows, hides and moves take effect through events.
 */
#include "app/shell/MT.h"
#include "control/settings/MTSettings.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "app/shell/start/UiDump.h"
#include "basic/startup.h"
#include "basic/vunoSettings.h"
#include "gui/QTimeDisplay.h"
#include "gui/TimeToolbar.h"

#include "TestUtil.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

void settle()
{
    // Several short rounds let events posted by earlier events be delivered too; a single pass
    // could stop before a follow-up arrives.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The main controller over a settings file of its own in a temporary folder.
class MainController : public ::testing::Test {
protected:
    void SetUp() override
    {
        installMtLibImages();
        clearLanguages();
        addLanguage("en", "English");
        addLanguage("de", "Deutsch");
        setCurrentLanguageCode("de");
        setVersionString("reelMonarch v1.45.2223 (Jul 13 2019)");
        MTSettings::setSettingsFile(dir.file("Einstellungen Ü/mtsettings.pjxset"));
    }
    void TearDown() override
    {
        // The language list and the current code outlive the controller, so they are emptied here
        // for the next test.
        setCurrentLanguageCode(QString());
        clearLanguages();
    }
    rmtest::TempDir dir;
};

TEST_F(MainController, StatusBarClockAndCaption)
{
    MT mt;
    EXPECT_EQ(mt.windowTitle(), "reelMonarch");
    // The version string is split at its first space: the first word becomes the caption, the rest
    // goes into this label with a blank on either side.
    EXPECT_EQ(mt.versionLabel()->text(), " v1.45.2223 (Jul 13 2019) ");
    // Disk space, sound problem, modified state and version, from left to right.
    QList<QLabel *> labels;
    for (QLabel *l : mt.statusBar()->findChildren<QLabel *>())
        if (!l->objectName().isEmpty())
            labels << l;
    std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    mt.show();
    settle();
    // Sorted again, since the labels get their final x positions only when the layout has run in
    // the shown window.
    std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    QStringList order;
    for (QLabel *l : labels)
        order << l->objectName();
    EXPECT_EQ(order, QStringList({"diskSpaceLabel", "soundProblemLabel", "modifiedLabel", "versionLabel"}));

    ASSERT_NE(mt._timeToolbar, nullptr);
    EXPECT_FALSE(mt._timeToolbar->display()->time().isEmpty());
    EXPECT_TRUE(dumpUi(mt).contains("toolbar\t10\tUhrzeit\t"));
    EXPECT_EQ(mt.helpAboutAction->iconText(), QString::fromUtf8("Über reelMonarch"));
}

TEST_F(MainController, ShowActionsAndToolbarsFollowEachOther)
{
    MT mt;
    mt.show();
    settle();
    EXPECT_TRUE(mt.showClockAction->isChecked());
    mt.showClockAction->setChecked(false);
    settle();
    EXPECT_FALSE(mt._timeToolbar->isVisible());
    // Shown directly rather than through the action, to test the opposite direction.
    mt._timeToolbar->show();
    settle();
    EXPECT_TRUE(mt.showClockAction->isChecked());
    // "Standard Toolbar" is the edit tool bar, not the project one.
    mt.showToolbarAction->setChecked(false);
    settle();
    EXPECT_FALSE(mt.editToolbar->isVisible());
    EXPECT_TRUE(mt.projectToolbar->isVisible());
}

TEST_F(MainController, TeardownWritesTheSettingsFile)
{
    const QString file = settingsFilePath();
    ASSERT_FALSE(QFileInfo::exists(file));
    {
        // The inner scope ends the controller, whose destruction writes the file read below.
        MT mt;
        mt.Settings()->timermsec = 77;
    }
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(rmtest::readAll(file).contains("<timermsec>77</timermsec>"));
}

TEST_F(MainController, ScaleStepsAreAppliedFromTheLastFactor)
{
    MT mt;
    const QSize base = mt.iconSize();
    EXPECT_TRUE(mt.applyScale(2, false));
    EXPECT_FLOAT_EQ(mt.lastScaleFactor(), 1.5f);
    EXPECT_EQ(mt.iconSize(), QSize(int(base.width() * 1.5f), int(base.height() * 1.5f)));
    // Step 0 stands for factor 1.0. Coming from 1.5, the sizes must be scaled by 1.0 / 1.5 to
    // return to the base.
    EXPECT_TRUE(mt.applyScale(0, false));
    EXPECT_EQ(mt.iconSize(), base);
    // A step whose factor is no usable number changes nothing.
    EXPECT_FALSE(mt.applyScale(-4, false));
    EXPECT_EQ(mt.iconSize(), base);
    EXPECT_FLOAT_EQ(mt.lastScaleFactor(), 1.0f);
}

TEST_F(MainController, ExitClosesTheWindow)
{
    MT mt;
    mt.show();
    settle();
    mt.fileExitAction->trigger();
    settle();
    EXPECT_FALSE(mt.isVisible());
}

} // namespace
