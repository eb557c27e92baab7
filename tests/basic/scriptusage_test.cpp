// What the project's scripts say of themselves: asked with "--help" or "-h", each prints what
// it does and how it is called, and ends at once, without installing, building or starting
// anything (the package installer used to take "--help" for a package list).

#include "TestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Programs the scripts run to do their work; each stand-in notes that it ran.
const char *const kWorkers[] = {"apt-get", "sudo", "dpkg-query", "cmake", "ninja", "ctest", "Xvfb", "openbox",
                                "jackd", "lupdate", "lupdate6", "clang", "gcc", "xvfb-run", "sox", "env"};

TEST(ScriptUsage, EveryScriptTellsItsUsageAndDoesNothingElse)
{
    const QString top = QDir::cleanPath(rmtest::dataDir() + "/../..");
    QStringList scripts = {"run.sh", "test.sh", "tests/production/run.sh", "tests/support/rtprobe/optimised_start.sh"};
    for (const QString &name : QDir(top + "/scripts").entryList({"*.sh"}, QDir::Files, QDir::Name))
        scripts << "scripts/" + name;

    rmtest::TempDir stubs;
    const QString ran = stubs.file("ran.log");
    for (const char *worker : kWorkers) {
        const QString path = stubs.file(QString::fromLatin1(worker));
        ASSERT_TRUE(rmtest::writeAll(path, QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\nexit 1\n")
                                               .arg(QLatin1String(worker), ran)
                                               .toUtf8()));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString path = stubs.path() + ":" + qEnvironmentVariable("PATH");

    for (const QString &script : scripts)
        for (const char *ask : {"--help", "-h"}) {
            SCOPED_TRACE(qPrintable(script + " " + ask));
            const auto r = rmtest::run("/usr/bin/env", {"PATH=" + path, top + "/" + script, QString::fromLatin1(ask)}, 60000);
            EXPECT_EQ(r.exitCode, 0) << r.err.constData();
            const QString out = QString::fromUtf8(r.out);
            EXPECT_TRUE(out.contains("Usage: ")) << qPrintable(out);
            EXPECT_TRUE(out.contains(QFileInfo(script).fileName())) << qPrintable(out);
            EXPECT_FALSE(QFileInfo::exists(ran)) << rmtest::readAll(ran).constData();
            QFile::remove(ran);
        }
}

} // namespace
