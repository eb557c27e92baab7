// The window layout file: all of its values round trip, and reading it runs the corrections.

#include "control/settings/MTSettings.h"
#include "control/settings/MTSettingsFields.h"
#include "app/WindowLayout.h"

#include "TestUtil.h"

#include <QGuiApplication>
#include <QScreen>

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
