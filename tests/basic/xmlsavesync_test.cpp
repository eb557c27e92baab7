// A saved XML file survives a power cut: its data reaches the disk before it replaces the
// previous file, and the directory holding the new name after that. The program's syncs
// are watched through the C library's entry points.

#include "SyncProbe.h"
#include "TestUtil.h"

#include "basic/xml/XML.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(XmlSaveSync, SavedFileIsSyncedBeforeItsRenameAndItsDirectoryAfter)
{
    rmtest::TempDir dir;
    QDir(dir.path()).mkdir("projekt");
    const QString target = dir.file("projekt/arranger.xml");
    const QByteArray contents[] = {"<Arrangement/>\n", "<Arrangement><uid/></Arrangement>\n"};
    for (const QByteArray &content : contents) {
        SCOPED_TRACE(QFileInfo::exists(target) ? "replacing a file" : "a new file");
        syncprobe::reset(target);
        {
            XML::AtomicFileOutputStream stream(target);
            stream.write(content);
            stream.commit();
        }
        ASSERT_EQ(rmtest::readAll(target), content);
        const std::vector<syncprobe::Call> calls = syncprobe::taken();

        // The data under the temporary name, whole, then the directory with the new file.
        ASSERT_GE(calls.size(), 2u);
        const syncprobe::Call &data = calls[calls.size() - 2];
        const syncprobe::Call &directory = calls.back();
        EXPECT_FALSE(data.directory);
        EXPECT_EQ(data.size, content.size());
        EXPECT_NE(data.path, QFileInfo(target).canonicalFilePath());
        EXPECT_TRUE(directory.directory);
        EXPECT_EQ(directory.path, QFileInfo(dir.file("projekt")).canonicalFilePath());
        EXPECT_TRUE(directory.watchedExists);
    }
}

TEST(XmlSaveSync, SyncingADirectoryThatIsNotThereFailsWithoutHarm)
{
    rmtest::TempDir dir;
    EXPECT_TRUE(XML::syncDirectory(dir.path()));
    EXPECT_FALSE(XML::syncDirectory(dir.file("fehlt")));
}

} // namespace
