/*
 * Compiles small translation sources in a temporary folder and checks the results by loading them
 * with QTranslator or reading their bytes. compileTranslation places its output beside the source
 * and skips the work if that output is newer, while convertTranslation takes the target path and
 * is tested here for its error codes.
 */
#include "app/shell/start/Translations.h"

#include "TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// One finished and one unfinished message, so a single compile shows both what is taken over and
// what is dropped.
const QByteArray kSource = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>MTMainWindow</name>
    <message>
        <source>Projekt öffnen</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>Noch offen</source>
        <translation type="unfinished">Still open</translation>
    </message>
</context>
</TS>
)";

TEST(Translations, SourceIsCompiledBesideItselfAndOnlyWhenNewer)
{
    rmtest::TempDir dir;
    const QString ts = dir.file("Sprache mit Ü/language_en.ts");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ts).absolutePath()));
    ASSERT_TRUE(rmtest::writeAll(ts, kSource));
    ASSERT_EQ(compileTranslation(ts), 0);
    const QString qm = QFileInfo(ts).absolutePath() + "/language_en.qm";
    QTranslator t;
    ASSERT_TRUE(t.load(qm));
    EXPECT_EQ(t.translate("MTMainWindow", "Projekt öffnen"), QStringLiteral("Open Project"));
    EXPECT_TRUE(t.translate("MTMainWindow", "Noch offen").isEmpty()) << "unfinished texts are left out";

    // A compiled file newer than its source is kept as it is.
    ASSERT_TRUE(rmtest::writeAll(qm, "stale"));
    {
        QFile g(qm);
        ASSERT_TRUE(g.open(QIODevice::ReadWrite));
        // Set a minute ahead, because two files written in quick succession may carry the same
        // time. The file has to be open for setFileTime to work.
        ASSERT_TRUE(g.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(compileTranslation(ts), 0);
    // The bytes aren't a valid compiled file, so finding them unchanged proves that nothing was
    // rebuilt.
    EXPECT_EQ(rmtest::readAll(qm), QByteArray("stale"));

    // An older one is rebuilt.
    {
        QFile g(qm);
        ASSERT_TRUE(g.open(QIODevice::ReadWrite));
        ASSERT_TRUE(g.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(compileTranslation(ts), 0);
    EXPECT_NE(rmtest::readAll(qm), QByteArray("stale"));
}

TEST(Translations, Failures)
{
    rmtest::TempDir dir;
    EXPECT_EQ(compileTranslation(dir.file("missing.ts")), -982);
    EXPECT_EQ(convertTranslation(dir.file("missing.ts"), dir.file("x.qm")), -982);
    const QString ts = dir.file("a.ts");
    ASSERT_TRUE(rmtest::writeAll(ts, kSource));
    // No folder can be created under /proc, so opening the target fails even for a privileged
    // user.
    EXPECT_EQ(convertTranslation(ts, "/proc/reelMonarch/a.qm"), -984);
    EXPECT_EQ(convertTranslation(ts, QString()), -984);
    const QString broken = dir.file("broken.ts");
    ASSERT_TRUE(rmtest::writeAll(broken, "kein XML"));
    // A source that isn't XML gives the same code as a missing one.
    EXPECT_EQ(convertTranslation(broken, dir.file("broken.qm")), -982);
}

} // namespace
