// Clip actions over audio-file directories and document trees: regions pointed from one
// directory to another (exact letter case, canonical paths, placeholders back to their
// audio), the walks over every clip of an arrangement or pool, and the small queries.

#include "../ClipActionsFixture.h"

#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandGroup.h"
#include "doc/track/TrackDoc.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace clipactiontest;

class ClipActionsFiles : public ClipActionFixture {
protected:
    void SetUp() override
    {
        ClipActionFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(QDir().mkpath(dir.file("Alt/sub")));
        ASSERT_TRUE(QDir().mkpath(dir.file("Neu")));
        ASSERT_TRUE(QDir().mkpath(dir.file("Leer")));
        ASSERT_TRUE(QFile::link(dir.file("Alt"), dir.file("Link")));
        for (const char *name : {"Alt/x.wav", "Alt/sub/y.wav", "Neu/x.wav", "Neu/y.wav", "Neu/z.wav"})
            ramp(name, 1000);
    }

    // Regions on Alt/x.wav, Alt/sub/y.wav and the placeholder of the missing Alt/z.wav.
    ref_ptr<ClipDoc> oldClip(const QString &title = QStringLiteral("Beitrag"))
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        c->setTitle(title);
        EXPECT_EQ(c->_insertRegion(0, dir.file("Alt/x.wav"), 0, 500), 0);
        EXPECT_EQ(c->_insertRegion(1, dir.file("Alt/sub/y.wav"), 100, 500), 0);
        ClipRegion::usePlaceholders = true;
        EXPECT_EQ(c->_insertRegion(2, dir.file("Alt/z.wav"), 200, 500), 0);
        ClipRegion::usePlaceholders = false;
        return c;
    }

    QStringList filenames(const ClipDoc &clip) const
    {
        const QString root = dir.file("Alt").chopped(3);
        QStringList out;
        for (int i = 0; i < clip.RegionCount(); ++i) {
            const QString f = clip.Region(i)->Filename();
            out << (f.startsWith(root) ? f.mid(root.size()) : f);
        }
        return out;
    }
};

TEST_F(ClipActionsFiles, RegionsInTheOldDirectoryAreMovedToTheNewOne)
{
    struct Case {
        const char *name;
        QString oldpath;
        QString newpath;
        QStringList files;
    };
    const QStringList unchanged{"Alt/x.wav", "Alt/sub/y.wav", "Alt/z.wav.alg"};
    const Case cases[] = {
        // White space and the trailing slash go; the subdirectory is not the directory;
        // the placeholder finds its audio under its own name.
        {"the directory", "  " + dir.file("Alt") + "/ ", dir.file("Neu"),
         {"Neu/x.wav", "Alt/sub/y.wav", "Neu/z.wav"}},
        {"through a symlink", dir.file("Link"), dir.file("Neu") + "/", {"Neu/x.wav", "Alt/sub/y.wav", "Neu/z.wav"}},
        {"another spelling of the path", dir.file("Neu/../Alt/./"), dir.file("Neu"),
         {"Neu/x.wav", "Alt/sub/y.wav", "Neu/z.wav"}},
        // File names are case-sensitive: another letter case is another directory.
        {"another letter case", dir.file("ALT"), dir.file("Neu"), unchanged},
        {"no old directory: every region", "", dir.file("Neu"), {"Neu/x.wav", "Neu/y.wav", "Neu/z.wav"}},
        {"the subdirectory", dir.file("Alt/sub"), dir.file("Neu"), {"Alt/x.wav", "Neu/y.wav", "Alt/z.wav.alg"}},
        // Without the file in the new directory a region keeps its old one.
        {"a directory without the files", dir.file("Alt"), dir.file("Leer"), unchanged},
        {"the same directory", dir.file("Alt/sub"), dir.file("Alt/sub"), unchanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<ClipDoc> clip = oldClip();
        const int edits = step(clip, [&] { return ReplaceAudioFileDirs(&mgr, clip, c.oldpath, c.newpath); });
        EXPECT_EQ(filenames(*clip), c.files);
        EXPECT_EQ(edits > 0, c.files != unchanged) << "a walk that moves nothing leaves no step";
        EXPECT_EQ(extents(*clip), (Lengths{{0, 500}, {100, 500}, {200, 500}}));
        if (edits > 0)
            EXPECT_EQ(mgr.undoText(0), QStringLiteral("replace file pathes"));
    }
}

TEST_F(ClipActionsFiles, UndoPutsARegionBackOnThePlaceholderItLetGoOf)
{
    // Given a region on the placeholder of a missing file, the placeholder's only user
    ref_ptr<ClipDoc> clip = oldClip();
    // When the region goes, and the placeholder with it, the undo still finds its 700
    // frames of silence
    EXPECT_EQ(step(clip, [&] { return RemoveRegion(&mgr, clip, 2, true); }), 3);
    EXPECT_EQ(filenames(*clip), (QStringList{"Alt/x.wav", "Alt/sub/y.wav"}));
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(filenames(*clip), (QStringList{"Alt/x.wav", "Alt/sub/y.wav", "Alt/z.wav.alg"}));
    EXPECT_EQ(extents(*clip), (Lengths{{0, 500}, {100, 500}, {200, 500}}));
    EXPECT_EQ(clip->Region(2)->File()->Length(), 700);
}

TEST_F(ClipActionsFiles, TheWalksVisitEveryPlacementInTrackOrder)
{
    // Given an arrangement of two tracks holding three clips, one of them twice, and a pool
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    ref_ptr<ClipDoc> c1 = oldClip("Eins"), c2 = oldClip("Zwei"), c3 = oldClip("Drei");
    ASSERT_EQ(arr->Track(0)->_addClip(c1, 0), 0);
    ASSERT_EQ(arr->Track(0)->_addClip(c2, 48000), 0);
    ASSERT_EQ(arr->Track(1)->_addClip(c3, 0), 0);
    ASSERT_EQ(arr->Track(1)->_addClip(c1, 96000), 0);

    struct Titles : s_executeForEachClip {
        int execute(ref_ptr<ClipDoc> clip) override
        {
            seen << clip->Title();
            return seen.size() == failAt ? rc::FILE_OPEN : rc::OK;
        }
        QStringList seen;
        qsizetype failAt = -1;
    };
    Titles all;
    EXPECT_EQ(forEachClip(arr, all), 0);
    EXPECT_EQ(all.seen, (QStringList{"Eins", "Zwei", "Drei", "Eins"}));
    Titles stopping;
    stopping.failAt = 2;
    EXPECT_EQ(forEachClip(arr, stopping), rc::FILE_OPEN);
    EXPECT_EQ(stopping.seen, (QStringList{"Eins", "Zwei"}));
    ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
    ASSERT_EQ(pool->insertClip(0, c3), 0);
    Titles pooled;
    EXPECT_EQ(forEachClip(pool, pooled), 0);
    EXPECT_EQ(pooled.seen, QStringList{"Drei"});
    EXPECT_EQ(forEachClip(nullptr, pooled), rc::INVALID_ARGUMENT);

    // When the directories of the whole arrangement are replaced in the caller's group
    const QByteArray before = doccmdtest::xmlOf(*arr);
    {
        CommandGroup grp(mgr, QStringLiteral("Audiodateien verschieben"));
        ASSERT_EQ(RecursiveReplaceAudioFileDirs(&mgr, arr, dir.file("Alt"), dir.file("Neu")), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    // Then every clip moved, and the whole change is one step
    for (const ref_ptr<ClipDoc> &c : {c1, c2, c3})
        EXPECT_EQ(filenames(*c), (QStringList{"Neu/x.wav", "Alt/sub/y.wav", "Neu/z.wav"}));
    const QByteArray after = doccmdtest::xmlOf(*arr);
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_FALSE(mgr.canUndo());
    EXPECT_EQ(doccmdtest::xmlOf(*arr), before);
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(doccmdtest::xmlOf(*arr), after);
    EXPECT_EQ(RecursiveReplaceAudioFileDirs(nullptr, arr, "", ""), rc::INVALID_ARGUMENT);
}

TEST_F(ClipActionsFiles, ExternalAndPlaceholderRegionsAreCounted)
{
    ref_ptr<ClipDoc> clip = oldClip();
    ASSERT_EQ(clip->_insertRegion(3, a, 0, 100), 0);
    EXPECT_EQ(countAlgRegions(clip), 1);
    // Without a project directory every file counts as external.
    EXPECT_EQ(countExternalRegionFiles(clip), 4);
    setCurrentProjectDir(dir.file("Alt") + "/");
    EXPECT_EQ(countExternalRegionFiles(clip), 1) << "files below the project directory are its own";
    setCurrentProjectDir(dir.file("Link") + "/");
    EXPECT_EQ(countExternalRegionFiles(clip), 1) << "the project reached through a symlink";
    EXPECT_EQ(countAlgRegions(nullptr), rc::INVALID_ARGUMENT);
}

TEST_F(ClipActionsFiles, RegionBoundariesAreTheClipEdgesAndTheRegionStarts)
{
    ref_ptr<ClipDoc> clip = clipOnB({{0, 500}, {600, 300}, {1000, 200}});
    struct Case {
        int pos;
        bool boundary;
    };
    const Case cases[] = {{0, true},    {500, true},  {800, true},  {1000, true}, {1, false},
                          {499, false}, {501, false}, {999, false}, {-1, false},  {1001, false}};
    for (const Case &c : cases)
        EXPECT_EQ(isRegionBoundary(clip, c.pos), c.boundary) << c.pos;
    ref_ptr<ClipDoc> empty(new ClipDoc);
    EXPECT_TRUE(isRegionBoundary(empty, 0));
    EXPECT_FALSE(isRegionBoundary(empty, 10));
}

} // namespace
