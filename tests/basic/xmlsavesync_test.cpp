// A saved XML file survives a power cut: its data reaches the disk before it replaces the
// previous file, and the directory holding the new name after that. The program's syncs
// are watched through the C library's entry points.

#include "SyncProbe.h"
#include "TestUtil.h"

#include "basic/DocumentObject.h"
#include "basic/FileBeside.h"
#include "basic/fileutil.h"
#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class TitleDoc : public DocumentObject {
public:
    QString title;
    const char *typeName() const override { return "Title"; }
    void writeContent(XML::Output &out) const override
    {
        DocumentObject::writeContent(out);
        out.WriteElement("title", toXmlText(title));
    }
};

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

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

// A project's save writes every document; the ones the file already holds byte for byte are
// neither written nor synced again, everything else is replaced as above.
TEST(XmlSaveSync, AFileThatHoldsTheDocumentAlreadyIsLeftAlone)
{
    rmtest::TempDir dir, elsewhere;
    const QString path = dir.file("masterfx.xml");
    ref_ptr<TitleDoc> doc(new TitleDoc);
    doc->title = QStringLiteral("Abend");
    ASSERT_EQ(doc->save(path), 0);
    const QByteArray saved = rmtest::readAll(path);

    struct Step {
        const char *what;
        std::function<void()> before;
        bool rewritten;
    };
    const Step steps[] = {
        {"the same document again", [] {}, false},
        {"the file changed on disk, same size",
         [&] {
             QByteArray other = saved;
             other.replace("Abend", "Abent");
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(other);
         },
         true},
        {"the file cut short", [&] { ASSERT_TRUE(QFile::resize(path, 10)); }, true},
        {"a changed document", [&] { doc->title = QStringLiteral("Nacht"); }, true},
        {"the changed document again", [] {}, false},
        // Documents of many blocks are compared block by block as they are written.
        {"a document of many blocks", [&] { doc->title = QString(300000, QLatin1Char('a')) + "Nacht"; }, true},
        {"the same many blocks again", [] {}, false},
        {"many blocks, the last one changed", [&] { doc->title.chop(5); doc->title += "Nackt"; }, true},
        {"many blocks, the first one changed", [&] { doc->title[0] = QLatin1Char('b'); }, true},
        {"the file longer than the document",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("<!-- mehr -->\n");
         },
         true},
        {"the file ending inside the last block", [&] { ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() - 3)); }, true},
        {"a short document over many blocks", [&] { doc->title = QStringLiteral("Nacht"); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        const ino_t inode = inodeOf(path);
        syncprobe::reset(path);
        ASSERT_EQ(doc->save(path), 0);
        EXPECT_EQ(inodeOf(path) != inode, step.rewritten);
        EXPECT_EQ(!syncprobe::taken().empty(), step.rewritten);
        // Whether written or left, the file is what a save into an empty folder gives.
        const QString fresh = elsewhere.file("fresh.xml");
        ASSERT_EQ(doc->save(fresh), 0);
        EXPECT_EQ(rmtest::readAll(path), rmtest::readAll(fresh));
        QFile::remove(fresh);
    }
    EXPECT_TRUE(rmtest::readAll(path).contains("Nacht"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"masterfx.xml"});
}

// Every writer that puts a file in place by a rename (renders, takes and imports through
// FileBeside, saves and settings, copies, journals, a project folder moved by Save As) does
// it in one order: the data synced under the temporary name, the rename, then the folder
// that holds the new name. A name that reached the disk before its data would point at an
// empty file after a power cut.
TEST(XmlSaveSync, EveryWriterSyncsTheDataBeforeItsRenameAndTheFolderAfter)
{
    const QByteArray content = QByteArray(70000, 'a') + "Ende\n";
    struct Case {
        const char *what;
        bool oldFile; // the name holds a file before
        bool folder;  // what is moved is a folder
        std::function<void(const QString &target, const QString &scratch)> write;
    };
    const Case cases[] = {
        {"a render put in place", true, false,
         [&](const QString &target, const QString &) {
             FileBeside render(target);
             ASSERT_TRUE(rmtest::writeAll(render.path(), content));
             ASSERT_EQ(render.commit(), 0);
         }},
        {"a copy under a new name", false, false,
         [&](const QString &target, const QString &scratch) {
             ASSERT_TRUE(rmtest::writeAll(scratch + "/quelle", content));
             ASSERT_EQ(copyFile(scratch + "/quelle", target), 0);
         }},
        {"a copy over a file", true, false,
         [&](const QString &target, const QString &scratch) {
             ASSERT_TRUE(rmtest::writeAll(scratch + "/quelle", content));
             ASSERT_EQ(copyFile(scratch + "/quelle", target), 0);
         }},
        {"a saved document or settings file", true, false,
         [&](const QString &target, const QString &) {
             XML::AtomicFileOutputStream stream(target);
             stream.write(content);
             stream.commit();
         }},
        {"a journal started new", true, false,
         [&](const QString &target, const QString &) {
             XML::FileOutputStream stream(target + ".neu", false);
             stream.write(content);
             stream.flush();
             stream.moveTo(target);
             stream.close();
         }},
        {"a project folder moved into place", false, true,
         [&](const QString &target, const QString &scratch) {
             ASSERT_TRUE(QDir().mkpath(scratch + "/Arbeit"));
             ASSERT_TRUE(rmtest::writeAll(scratch + "/Arbeit/project.xml", content));
             ASSERT_TRUE(renameDurably(scratch + "/Arbeit", target));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rmtest::TempDir dir, scratch;
        QDir(dir.path()).mkdir("ziel");
        const QString target = dir.file("ziel/take.wav");
        if (c.oldFile)
            ASSERT_TRUE(rmtest::writeAll(target, "alt"));
        // When the writer puts its file in place
        syncprobe::reset();
        c.write(target, scratch.path());
        ASSERT_TRUE(c.folder ? QFileInfo(target).isDir() : rmtest::readAll(target) == content);

        // Then the rename onto the name came after a sync of the very file it moved, whole,
        // and was followed by a sync of the folder that holds the name
        const std::vector<syncprobe::Call> syncs = syncprobe::taken();
        std::vector<syncprobe::Rename> onto;
        for (const syncprobe::Rename &r : syncprobe::renames())
            if (QFileInfo(r.to).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
                onto.push_back(r);
        ASSERT_EQ(onto.size(), 1u) << "the file is put in place by one rename";
        const syncprobe::Rename &rename = onto.front();
        const auto dataBefore = std::find_if(syncs.begin(), syncs.end(), [&](const syncprobe::Call &s) {
            return s.seq < rename.seq && s.dev == rename.dev && s.ino == rename.ino && s.directory == c.folder
                   && (c.folder || s.size == content.size());
        });
        EXPECT_NE(dataBefore, syncs.end()) << "no sync of the data before the rename";
        const QString folder = QFileInfo(dir.file("ziel")).canonicalFilePath();
        const auto folderAfter = std::find_if(syncs.begin(), syncs.end(), [&](const syncprobe::Call &s) {
            return s.seq > rename.seq && s.directory && s.path == folder;
        });
        EXPECT_NE(folderAfter, syncs.end()) << "no sync of the folder after the rename";
    }
}

TEST(XmlSaveSync, SyncingADirectoryThatIsNotThereFailsWithoutHarm)
{
    rmtest::TempDir dir;
    EXPECT_TRUE(XML::syncDirectory(dir.path()));
    EXPECT_FALSE(XML::syncDirectory(dir.file("fehlt")));
}

} // namespace
