// The take list: a clip's files each once under its title, files added by setFiles kept
// sorted, and a clip without regions.

#include "doc/ClipTestFiles.h"

#include "cutter/TakeList.h"
#include "doc/clip/ClipDoc.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class TakeListFixture : public cliptest::ClipFixture {
protected:
    void TearDown() override
    {
        clip = nullptr;
        cliptest::ClipFixture::TearDown();
    }
    ref_ptr<ClipDoc> clip{new ClipDoc};
};

} // namespace

TEST_F(TakeListFixture, AClipListsEachFileOfItsRegionsOnce)
{
    const QString b = ramp("b.wav", 4800), a = ramp("a.wav", 4800);
    ASSERT_EQ(clip->_insertRegion(0, b, 0, 1000), 0);
    ASSERT_EQ(clip->_insertRegion(1, a, 0, 1000), 0);
    ASSERT_EQ(clip->_insertRegion(2, b, 2000, 1000), 0);
    ASSERT_EQ(clip->setTitle("Interview"), 0);
    TakeList list(nullptr);
    EXPECT_EQ(list.objectName(), "TakeList");
    EXPECT_EQ(list.windowTitle(), "Takes");
    EXPECT_EQ(list.takeList->headerItem()->text(0), "Dateiname");
    list.setClip(clip);
    EXPECT_EQ(list.windowTitle(), "Takes von Interview");
    EXPECT_EQ(list.rows(), (QStringList{a, b}));
    // setFiles adds, sorted by name
    list.setFiles({dir.file("c.wav"), dir.file("0.wav")});
    EXPECT_EQ(list.rows(), (QStringList{dir.file("0.wav"), a, b, dir.file("c.wav")}));
    list.setList({dir.file("z.wav")});
    EXPECT_EQ(list.rows(), QStringList{dir.file("z.wav")});
    // A clip without regions: the caption names it, no rows
    TakeList empty(nullptr, "Leer");
    ref_ptr<ClipDoc> none(new ClipDoc);
    ASSERT_EQ(none->setTitle("Nichts"), 0);
    empty.setClip(none);
    EXPECT_EQ(empty.objectName(), "Leer");
    EXPECT_EQ(empty.windowTitle(), "Takes von Nichts");
    EXPECT_TRUE(empty.rows().isEmpty());
}
