// The fader-start box of the editor: searched for beside the start, so that a serial port
// without a box (the one most computers have) does not hold the start for a second, and
// opened where it answered once the search is done.

#include "app/shell/MT.h"
#include "app/shell/window/MTFaderStart.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "basic/startup.h"
#include "control/settings/MTSettings.h"
#include "recording/FaderStart.h"
#include "recording/FaderStartSearch.h"

#include "FakeFaderBox.h"
#include "TestUtil.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class MTFaderStartBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        installMtLibImages();
        MTSettings::setSettingsFile(dir.file("mtsettings.pjxset"));
    }
    rmtest::TempDir dir;
};

FaderStartSearch *searchOf(MT &mt)
{
    return mt.findChild<FaderStartSearch *>(QStringLiteral("faderStartSearch"), Qt::FindDirectChildrenOnly);
}

TEST_F(MTFaderStartBox, TheStartDoesNotWaitForASilentPortAndTheBoxOpensWhereItAnswered)
{
    rmtest::FakeBox silent;
    silent.setAnswering(false);
    rmtest::FakeBox box;
    MT mt;
    mt.Settings()->setString(QStringLiteral("faderStartPorts"), silent.name() + QLatin1Char(',') + box.name());

    // Given a silent port before the box, when the start asks for the box,
    EXPECT_EQ(openFaderStartBox(mt.faderStartWindow()), nullptr);
    // then it goes on at once while the search waits for the silent port's answer,
    EXPECT_EQ(faderStartBox(mt), nullptr);
    ASSERT_NE(searchOf(mt), nullptr);
    EXPECT_FALSE(searchOf(mt)->finished());
    EXPECT_EQ(openFaderStartBox(mt.faderStartWindow()), nullptr) << "a second call starts no second search";
    // and the box is opened where it answered once the search is done.
    while (!faderStartBox(mt))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(faderStartBox(mt)->isOpen());
    EXPECT_EQ(faderStartBox(mt)->portName(), box.name());
    EXPECT_EQ(openFaderStartBox(mt.faderStartWindow()), faderStartBox(mt));
}

TEST_F(MTFaderStartBox, AnEndDuringTheSearchCallsItOff)
{
    rmtest::FakeBox silent;
    silent.setAnswering(false);
    rmtest::FakeBox box;
    {
        MT mt;
        mt.Settings()->setString(QStringLiteral("faderStartPorts"), silent.name() + QLatin1Char(',') + box.name());
        EXPECT_EQ(openFaderStartBox(mt.faderStartWindow()), nullptr);
        ASSERT_NE(searchOf(mt), nullptr);
    }
    // The search ended with the window and asked the box nothing.
    EXPECT_TRUE(box.received().empty());
}

} // namespace
