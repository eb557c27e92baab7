/*
 * Checks a built-in image collection against lists kept by hand here: names, order, size, colour
 * depth and alpha channel. The names are compared by index with mtImageTable(), so an image added
 * to or moved in the collection needs the same change in kNames. Sizes and opacity are looked up
 * by name and list just the exceptions to the usual 22 x 22 with alpha. Two further tests cover
 * names that must give a null image, and the lookup through the default MimeSourceFactory after
 * installMtLibImages() has run.
 */
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "basic/gui/MimeSourceFactory.h"

#include <QImage>
#include <QPixmap>
#include <QMap>
#include <QSize>
#include <gtest/gtest.h>

namespace {

// The collection as the image list gives it: names in order, then sizes by group (22 x 22
// for the rest) and the pictures without an alpha channel.
const char *const kNames[] = {
    "filesave", "filenew", "fileopen", "filerecover", "searchfind", "undo.png", "redo.png", "editcut.png",
    "editcopy.png", "editpaste.png", "ProjectToDB.png", "setMarker.png", "nextMarker.png", "prevMarker.png",
    "delMarker.png", "maximize.png", "minimize.png", "winclose.png", "maximizecb.png", "minimizecb.png", "zoomin.png",
    "zoomout.png", "zoominVert.png", "zoomoutVert.png", "snapMarker.png", "snapSample.png", "followLocator.png",
    "digasDBM.png", "switch2DB.png", "playOff.png", "playOn.png", "playOnX2.png", "playOnX3.png", "stopOn.png",
    "recOff.png", "recordDlg.png", "stopOff.png", "recOn.png", "playInnerOn.png", "playOuterOff.png",
    "playOuterOn.png", "playAllOn.png", "clearTrack.png", "setMarkerSmall.png", "take2db.png", "take2File.png",
    "take2Clip.png", "pageClear.png", "importAudio.png", "exportAudio.png", "panvol.png", "pan.png", "recToCB.png",
    "recToArr.png", "vol.png", "selectToStart.png", "selectToEnd.png", "noSelection.png", "addRegion.png",
    "muteSelection.png", "otone.png", "otoneOn.png", "adjustFollowing.png", "duplicateSelection.png",
    "take2Local.png", "syncLocator.png", "snowman.png", "meltman.png", "ToFile.png", "ToTake.png", "ToCutter.png",
    "ToDB.png", "ToArr.png", "ToClipboard.png", "markerleft.png", "markerright.png", "panonly.png", "volonly.png",
    "CDBurn.png", "CDRAddTrack.png", "CDRAutoTracks.png", "CDRSetNextTrack.png", "CDRSetTrackStart.png",
    "CDRSetTrackEnd.png", "CDTrackUp.png", "CDTrackDown.png", "CDTrackRemove.png", "up.png", "down.png",
    "menutriangle.png", "MuteOn.png", "MuteOff.png", "MuteSoloed.png", "SoloOn.png", "SoloOff.png", "FXEditOn.png",
    "FXEditOff.png", "MasterFX-Hdr.png", "Cutter1FX-Hdr.png", "Cutter2FX-Hdr.png", "FXOn.png", "FXOff.png",
    "RecordOn.png", "RecordOff.png", "recMini.png", "playMini.png", "clearSmall.png", "PlaySmall.png"};

// A name missing from this map is expected at 22 x 22, because the caller asks with value(name,
// QSize(22, 22)). "filesave" therefore has no entry, and a name misspelt here is checked against
// the default size instead.
QMap<QString, QSize> expectedSizes()
{
    QMap<QString, QSize> m;
    // QMap::insert replaces an existing value, so a name put into two groups keeps the size of the
    // later group.
    const auto group = [&](QSize size, std::initializer_list<const char *> names) {
        for (const char *n : names)
            m.insert(QString::fromLatin1(n), size);
    };
    group({12, 12}, {"maximize.png", "minimize.png", "winclose.png", "maximizecb.png", "minimizecb.png",
                     "menutriangle.png", "FXEditOn.png", "FXOff.png"});
    group({32, 32}, {"playOff.png", "stopOn.png", "recOff.png", "recordDlg.png", "stopOff.png", "recOn.png",
                     "recToCB.png", "recToArr.png", "meltman.png"});
    group({16, 16}, {"MuteOn.png", "MuteOff.png", "MuteSoloed.png", "SoloOn.png", "SoloOff.png", "RecordOn.png",
                     "RecordOff.png", "clearSmall.png", "PlaySmall.png"});
    group({24, 24}, {"clearTrack.png", "panvol.png", "pan.png", "vol.png", "markerleft.png", "markerright.png"});
    group({28, 28}, {"playInnerOn.png", "playOuterOn.png", "playAllOn.png"});
    group({13, 48}, {"MasterFX-Hdr.png", "Cutter1FX-Hdr.png", "Cutter2FX-Hdr.png"});
    group({16, 22}, {"CDRSetNextTrack.png", "CDRSetTrackStart.png", "CDRSetTrackEnd.png"});
    group({11, 11}, {"up.png", "down.png"});
    group({10, 10}, {"FXEditOff.png", "FXOn.png"});
    group({8, 8}, {"recMini.png", "playMini.png"});
    group({48, 32}, {"switch2DB.png"});
    group({29, 29}, {"playOn.png"});
    // The two sizes mirror each other, 31 wide by 32 high and then 32 wide by 31 high; exchanging
    // them makes the size check fail.
    group({31, 32}, {"playOnX2.png"});
    group({32, 31}, {"playOnX3.png"});
    group({64, 64}, {"playOuterOff.png"});
    group({32, 40}, {"setMarkerSmall.png"});
    group({40, 32}, {"take2db.png", "take2Clip.png"});
    group({45, 36}, {"take2File.png"});
    group({40, 40}, {"pageClear.png"});
    group({64, 36}, {"take2Local.png"});
    group({23, 23}, {"panonly.png"});
    group({24, 22}, {"volonly.png"});
    group({19, 21}, {"CDTrackUp.png"});
    group({21, 21}, {"CDTrackDown.png"});
    group({18, 21}, {"CDTrackRemove.png"});
    return m;
}

// The test demands an alpha channel of each name that is not in this list. The two states of a
// button can differ: FXOff.png is opaque while FXOn.png is not.
const QStringList kOpaque = {"MuteOn.png", "MuteSoloed.png", "SoloOn.png", "FXEditOn.png", "FXOff.png",
                             "RecordOn.png", "MasterFX-Hdr.png", "Cutter1FX-Hdr.png", "Cutter2FX-Hdr.png"};

TEST(MtImages, AllImagesInOrderWithTheirSizeAndAlpha)
{
    const auto &table = mtImageTable();
    // This has to stop the test, since the loop runs to table.size() and uses the same index on
    // kNames; a longer table would read past the array.
    ASSERT_EQ(table.size(), std::size(kNames));
    const QMap<QString, QSize> sizes = expectedSizes();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString name = QString::fromLatin1(kNames[i]);
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(QString::fromUtf8(table[i].name), name);
        const QImage img = findMtImage(name);
        // The checks below read pixels, and pixel(0, 0) is not valid on a null image. A failure
        // here ends the whole test, so later names stay unchecked.
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), sizes.value(name, QSize(22, 22)));
        // Opaque images are held to 32 bits per pixel too, so a 24-bit format without alpha would
        // fail.
        EXPECT_EQ(img.depth(), 32);
        EXPECT_EQ(img.hasAlphaChannel(), !kOpaque.contains(name));
        // Drawn, not blank: at least one pixel differs from the top-left one.
        bool varied = false;
        // Both loop conditions test varied, so the search ends at the first differing pixel; an
        // image of one colour is read completely and leaves it false.
        for (int y = 0; y < img.height() && !varied; ++y)
            for (int x = 0; x < img.width() && !varied; ++x)
                varied = img.pixel(x, y) != img.pixel(0, 0);
        EXPECT_TRUE(varied);
    }
}

TEST(MtImages, UnknownNamesGiveNullImages)
{
    EXPECT_TRUE(findMtImage(QStringLiteral("nothere.png")).isNull());
    EXPECT_TRUE(findMtImage(QString()).isNull());
    EXPECT_TRUE(findMtImage(QStringLiteral("FILENEW")).isNull()) << "names are compared exactly";
    MimeSourceFactory_mtlib source;
    EXPECT_TRUE(source.image(QStringLiteral("nothere.png")).isNull());
    EXPECT_TRUE(source.image(QString()).isNull());
}

TEST(MtImages, DefaultFactoryFindsThemByName)
{
    // The second call checks that installing twice leaves the lookup working.
    installMtLibImages();
    installMtLibImages();
    // No other name is listed at 64 x 64, so the size also shows that the right picture came back.
    const QImage img = MimeSourceFactory::defaultFactory()->image(QStringLiteral("playOuterOff.png"));
    EXPECT_EQ(img.size(), QSize(64, 64));
    EXPECT_FALSE(MimeSourceFactory::defaultFactory()->pixmap(QStringLiteral("filenew")).isNull());
    // The support library's own images are still found beside them.
    installVunoLibImages();
    EXPECT_FALSE(MimeSourceFactory::defaultFactory()->image(QStringLiteral("deleteClip.png")).isNull());
}

} // namespace
