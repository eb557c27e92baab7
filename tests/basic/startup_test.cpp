/*
 * Checks the list of startup steps, the version and language texts, and the queries about the
 * machine. The steps sit in a process-wide list that registerClipTypesAndCodecs works through, so
 * the first test calls it twice to see where it stops and where it resumes. The other tests set or
 * read plain values.
 */
#include "basic/log.h"
#include "basic/gui/guiscale.h"
#include "basic/startup.h"
#include "basic/sysinfo.h"

#include "support/TestUtil.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The hook list lives for the process; this is the only test that fills it.
TEST(Startup, StepsRunInOrderOnceAndTheFirstFailureEndsAndIsLogged)
{
    rmtest::TempDir dir;
    setLogPath(dir.file(QStringLiteral("rm.log")));
    std::vector<QString> ran;
    // The steps capture ran by reference, which holds because both calls below use up the list
    // while it is alive.
    addStartupHook(QStringLiteral("formats"), [&] {
        ran.push_back(QStringLiteral("formats"));
        // A step may register a later step of its own while it runs.
        addStartupHook(QStringLiteral("late"), [&] {
            ran.push_back(QStringLiteral("late"));
            return 0;
        });
        return 0;
    });
    addStartupHook(QStringLiteral("wavefile"), [&] {
        ran.push_back(QStringLiteral("wavefile"));
        return -986;
    });
    addStartupHook(QStringLiteral("readers"), [&] {
        ran.push_back(QStringLiteral("readers"));
        return 0;
    });

    EXPECT_EQ(registerClipTypesAndCodecs(), -986);
    // "late" joined the end of the list behind "readers", and the failure of "wavefile" stopped
    // the run before either.
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("formats"), QStringLiteral("wavefile")}));
    const QString log = QString::fromUtf8(rmtest::readAll(dir.file(QStringLiteral("rm.log"))));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    R"(basic/startup\.cpp\(\d+\):registerClipTypesAndCodecs\(\): wavefile fails with rc=-986)"))
                    .match(log)
                    .hasMatch())
        << log.toStdString();

    // A second call does not repeat the steps that already ran.
    ran.clear();
    // The failed step counts as run too, so this call starts at "readers" and succeeds.
    EXPECT_EQ(registerClipTypesAndCodecs(), 0);
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("readers"), QStringLiteral("late")}));
    // Ends logging into the temporary folder before that folder goes away.
    setLogPath(QString());
}

TEST(Startup, TextValues)
{
    setVersionString(QStringLiteral("3.2.1"));
    setCurrentLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(versionString(), QStringLiteral("3.2.1"));
    EXPECT_EQ(currentLanguageCode(), QStringLiteral("de"));
}

TEST(SystemQueries, NamesAndDevicesOnLinux)
{
    EXPECT_EQ(hostName(), QSysInfo::machineHostName());
    EXPECT_FALSE(computerName().isEmpty());
    EXPECT_FALSE(computerName().contains(QLatin1Char('.')));
    EXPECT_FALSE(userName().isEmpty());
    EXPECT_TRUE(isWindows7OrLater());
    EXPECT_TRUE(isWindows8OrLater());
    EXPECT_EQ(systemDpi(), 96); // the offscreen platform's screen
}

} // namespace
