// The plug-in's own editor in the effect window. It needs an X11 window, so on any other
// platform the test runs itself again under Xvfb with the xcb platform.

#include "FxRackFixture.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

using namespace fxracktest;

namespace {

class FxEditorXcb : public RackTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") && !rmtest::haveTool("xvfb-run"))
            GTEST_SKIP() << "xvfb-run is missing";
        RackTest::SetUp();
    }
    // True when this process is the one under Xvfb; otherwise runs the current test there
    // and checks that it passed.
    bool onXcb()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return true;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
        // libxkbcommon-x11 reads its keymap names with strndup past their end, which the
        // strict string checks take for an overflow of ours.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":strict_string_checks=0");
        const auto r = rmtest::run("xvfb-run", {"-a", "env", "QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=" + asan,
                                                QCoreApplication::applicationFilePath(), filter});
        EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
        EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.constData();
        return false;
    }
    void wait(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QList<QByteArray> logLines() { return rmtest::readAll(log).split('\n'); }
    rmtest::TempDir dir;
    QString log = dir.file("load.log");
};

} // namespace

TEST_F(FxEditorXcb, TheEditorFillsTheFrameGetsIdleTimeAndClosesBeforeTheWindow)
{
    if (!onXcb())
        return;
    qputenv("RM_VST_LOAD_LOG", log.toLocal8Bit());
    put(0, "editor");

    // When slot 1's window opens
    FXWindow *w = openWindow(0);
    ASSERT_NE(w, nullptr);

    // Then the editor sits in a frame of its size, and the window fits header and editor
    EXPECT_TRUE(control.windowControl(0)->editorOpen());
    EXPECT_EQ(w->fxFrame->size(), QSize(320, 200));
    EXPECT_EQ(w->width(), std::max(w->headerMinimumWidth(), 320));
    EXPECT_EQ(w->height(), w->headerHeight() + 200);
    EXPECT_TRUE(logLines().contains("effEditOpen"));

    // And it gets its idle call about every 40 ms while open
    wait(800);
    std::vector<long long> times;
    for (const QByteArray &line : logLines())
        if (line.startsWith("effEditIdle "))
            times.push_back(line.mid(12).toLongLong());
    ASSERT_GE(times.size(), 8u);
    std::vector<long long> gaps;
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    std::nth_element(gaps.begin(), gaps.begin() + long(gaps.size() / 2), gaps.end());
    const long long median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 25);
    EXPECT_LE(median, 55);

    // When it is closed by its title bar, the editor closes while its window still exists
    QPointer<FXWindow> gone = w;
    w->close();
    deliverDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(logLines().count("effEditClose parent 1"), 1);
    EXPECT_EQ(rmtest::readAll(log).count("effEditClose"), 1);
    EXPECT_FALSE(control.windowControl(0)->editorOpen());
    EXPECT_FALSE(form->fxEdit[0]->isChecked());
    qunsetenv("RM_VST_LOAD_LOG");
}

TEST_F(FxEditorXcb, APluginThatThrowsKeepsTheWindowAtHeaderSize)
{
    if (!onXcb())
        return;
    put(1, "throw");
    FXWindow *w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(control.windowControl(1)->editorOpen());
    EXPECT_EQ(w->size(), QSize(w->headerMinimumWidth(), w->headerHeight()));
    EXPECT_TRUE(w->fxSelectButton->font().bold());

    // A plug-in change with the window open closes the old editor and opens the new one
    qputenv("RM_VST_LOAD_LOG", log.toLocal8Bit());
    ASSERT_EQ(control.insertFX(1, "editor"), 0);
    EXPECT_TRUE(control.windowControl(1)->editorOpen());
    EXPECT_EQ(w->fxFrame->size(), QSize(320, 200));
    ASSERT_EQ(control.removeFX(1), 0);
    EXPECT_FALSE(control.windowControl(1)->editorOpen());
    EXPECT_EQ(logLines().count("effEditClose parent 1"), 1);
    EXPECT_EQ(w->size(), QSize(w->headerMinimumWidth(), w->headerHeight()));
    qunsetenv("RM_VST_LOAD_LOG");
}
