// The window layout file: all of its values round trip, and reading it runs the corrections;
// a project's layout puts the window where it says on a screen with a window manager.

#include "control/settings/MTSettings.h"
#include "control/settings/MTSettingsFields.h"
#include "app/shell/window/WindowLayout.h"
#include "dialogs/settings/SettingsDialog.h"

#include "EditorFixture.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class Layout : public ::testing::Test {
protected:
    void SetUp() override { MTSettings::setSettingsFile(dir.file("mtsettings.pjxset")); }
    rmtest::TempDir dir;
};

TEST_F(Layout, ReproducesAllThirtyEightValues)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    MTSettings a;
    // Values the screen correction leaves alone: small and inside the screen.
    int n = 0;
    for (const char *key : WindowLayout::kKeys) {
        ++n;
        std::visit(
            [&](auto p) {
                using P = decltype(p);
                if constexpr (std::is_same_v<P, QString MTSettings::*>)
                    a.*p = QStringLiteral("Zustand <%1> & ä").arg(n);
                else if constexpr (std::is_same_v<P, int MTSettings::*>)
                    a.*p = n;
                else if constexpr (std::is_same_v<P, bool MTSettings::*>)
                    a.*p = !(a.*p);
            },
            findSettingField(key)->ptr);
    }
    a.windowLeft = area.left() + 3;
    a.windowTop = area.top() + 4;
    const QString file = dir.file("settings.xml");
    ASSERT_EQ(WindowLayout(a).save(file), 0);
    EXPECT_EQ(rmtest::xmllintErrors(file), QString());

    MTSettings b;
    ASSERT_EQ(WindowLayout(b).load(file), 0);
    for (const char *key : WindowLayout::kKeys)
        EXPECT_EQ(settingFieldText(b, *findSettingField(key)), settingFieldText(a, *findSettingField(key))) << key;
    // Nothing but the layout is carried.
    EXPECT_FALSE(rmtest::readAll(file).contains("timermsec"));
}

TEST_F(Layout, ReadingRunsTheCorrections)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    MTSettings s;
    s.timermsec = 1; // out of range before the file is read
    const int width = s.windowWidth;
    const QString file = dir.file("only.xml");
    rmtest::writeAll(file, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProjectSettings><windowLeft>%1"
                                          "</windowLeft></ProjectSettings>\n")
                               .arg(area.right() + 100)
                               .toUtf8());
    ASSERT_EQ(WindowLayout(s).load(file), 0);
    EXPECT_EQ(s.windowLeft, area.left()) << "beyond the right edge: back at the left";
    EXPECT_EQ(s.windowWidth, width);
    EXPECT_EQ(s.timermsec, 10) << "the validation ran over all settings";
}

} // namespace

// ---- the window on a screen with a window manager ----

namespace {

// A window manager frames a window some moments after it is shown, so this runs on X11:
// elsewhere the test runs itself again under Xvfb with openbox.
class WindowPlace : public rmtest::EditorFixture {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") &&
            (!rmtest::haveTool("xvfb-run") || !rmtest::haveTool("openbox") || !rmtest::haveTool("xprop")))
            GTEST_SKIP() << "xvfb-run, openbox or xprop is missing";
        EditorFixture::SetUp();
    }
    // True in the process under the window manager; otherwise runs the current test there and
    // checks that it passed.
    bool underWindowManager()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return true;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
        // (libxkbcommon-x11 reads its keymap names past their end, which the strict string
        // checks take for an overflow of ours.)
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":strict_string_checks=0");
        const QString script = QStringLiteral(
            "openbox & wm=$!\n"
            "for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done\n"
            "env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=\"$1\" \"$2\" \"$3\"; rc=$?\n"
            "kill $wm; exit $rc\n");
        const auto r = rmtest::run("xvfb-run", {"-a", "-s", "-screen 0 1600x1000x24", "sh", "-c", script, "sh", asan,
                                                QCoreApplication::applicationFilePath(), filter});
        EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
        EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.constData();
        return false;
    }
    // Events until the window manager has framed the window and left it in place (at most a
    // few seconds).
    void settleFramed()
    {
        QElapsedTimer waited;
        waited.start();
        QRect last;
        int still = 0;
        while (waited.elapsed() < 5000 && still < 10) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            const QRect now = mt->frameGeometry();
            still = now == last && !mt->windowHandle()->frameMargins().isNull() ? still + 1 : 0;
            last = now;
        }
    }
    // The client windows as the window manager stacks them, the lowest first.
    static QList<WId> stacking()
    {
        const auto r = rmtest::run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
        QList<WId> ids;
        const QString text = QString::fromLatin1(r.out);
        const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto m = id.globalMatch(text.mid(text.indexOf(QLatin1Char('#')))); m.hasNext();)
            ids.append(WId(m.next().captured().toULongLong(nullptr, 16)));
        return ids;
    }
};

TEST_F(WindowPlace, TheWindowStandsWhereItsProjectPutItStartAfterStart)
{
    if (!underWindowManager())
        return;
    // Given a saved project whose layout puts the window's frame at (100, 300)
    make();
    const QString dir = makeProject(QStringLiteral("Platz"), 1);
    mt.reset();
    QString layout = QString::fromUtf8(rmtest::readAll(dir + "settings.xml"));
    for (const auto &[key, value] : {std::pair{"windowLeft", 100}, {"windowTop", 300}, {"windowWidth", 1200},
                                     {"windowHeight", 600}})
        layout.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(key))),
                       QStringLiteral("<%1>%2</%1>").arg(QLatin1String(key)).arg(value));
    ASSERT_TRUE(rmtest::writeAll(dir + "settings.xml", layout.toUtf8()));
    QFile::remove(dir + "settings.xml.log");

    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        // When the program starts (its window shown) and opens the project, which it then
        // saves with the layout as it finds it
        make();
        mt->finishStartup();
        ASSERT_EQ(mt->load(dir, QString(), true), 0);
        settleFramed();
        // Then the window's frame stands where the layout says, every time
        EXPECT_EQ(mt->frameGeometry().topLeft(), QPoint(100, 300));
        ASSERT_EQ(mt->fileSave(), 0);
        mt.reset();
    }
}

TEST_F(WindowPlace, TheAudioPageOfAFirstStartWithoutSoundCardStandsBeforeTheWindow)
{
    if (!underWindowManager())
        return;
    // Given a machine without any sound card and a user who has chosen none,
    soundCards.cards.clear();
    settings([](MTSettings &s) {
        s.audioDeviceConfig.inputDevice = -1;
        s.audioDeviceConfig.outputDevice = -1;
    });
    // when the program starts, the settings dialog open on its audio page before the window
    // is shown,
    make();
    SettingsDialog *dialog = mt->settingsDialog();
    ASSERT_NE(dialog, nullptr);
    // (the plug-ins are scanned meanwhile, long enough for a window manager to frame what
    // is shown)
    QElapsedTimer scan;
    scan.start();
    while (scan.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    mt->finishStartup();
    settleFramed();
    // then the window manager stacks the dialog above the window, where the user sees it,
    const QList<WId> order = stacking();
    ASSERT_TRUE(order.contains(mt->winId())) << order.size();
    ASSERT_TRUE(order.contains(dialog->winId())) << order.size();
    EXPECT_GT(order.indexOf(dialog->winId()), order.indexOf(mt->winId()));
    // and the window stands on the screen, not pushed beside the dialog below its edge.
    const QRect area = mt->screen()->availableGeometry();
    const QRect frame = mt->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

} // namespace
