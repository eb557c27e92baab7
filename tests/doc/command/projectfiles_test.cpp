// The lookup of a project's known files in any letter case.

#include "TestUtil.h"

#include "doc/command/ProjectFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(ProjectFiles, AKnownFileIsFoundInAnyLetterCaseAndOnlyAsAFile)
{
    rmtest::TempDir tmp;
    const QString dir = tmp.path();
    for (const char *name : {"project.xml", "MASTERFX.XML", "masterfx.xml.LOG", "Arranger.xml.log", "ARRANGER.XML.LOG"})
        ASSERT_TRUE(rmtest::writeAll(tmp.file(name), "x"));
    ASSERT_TRUE(QDir(dir).mkdir("Cutter1FX.XML"));
    // many other entries around them, as a project of takes has
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(rmtest::writeAll(tmp.file(QStringLiteral("Take %1.wav").arg(i)), ""));

    struct LookupCase {
        const char *asked;
        const char *found; // empty: none
    };
    const LookupCase cases[] = {
        {"project.xml", "project.xml"},           // the exact name
        {"Project.XML", "project.xml"},           // another spelling
        {"MasterFX.xml", "MASTERFX.XML"},
        {"MasterFX.xml.log", "masterfx.xml.LOG"},
        {"arranger.xml.log", "ARRANGER.XML.LOG"}, // of two spellings the first in code-point order
        {"Cutter1FX.xml", ""},                    // a directory is no file
        {"clipboard.xml", ""},
        {"project.xm", ""},
    };
    for (const LookupCase &c : cases) {
        SCOPED_TRACE(c.asked);
        const QString expected = *c.found ? QDir(dir).filePath(c.found) : QString();
        EXPECT_EQ(findProjectFile(dir, c.asked), expected);
        EXPECT_EQ(findProjectFile(dir + "/", c.asked), expected);
    }
    EXPECT_TRUE(findProjectFile(QString(), "project.xml").isEmpty());
    EXPECT_TRUE(findProjectFile(dir, QString()).isEmpty());
}

} // namespace
