// The default crossfade of the cutters' cuts: a crossfade saved as the "Standard" template
// takes the place of the built-in 128/128 one for the next cut, and again when the program
// starts anew and opens a project.

#include "EditorFixture.h"

#include "basic/Globals.h"
#include "control/IArrangerHost.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/XFadeDoc.h"
#include "gui/control/TimeViewControl.h"
#include "gui/templates/Templates.h"

#include <QFileInfo>

namespace {

using rmtest::EditorFixture;

class DefaultCrossfade : public EditorFixture {
protected:
    void TearDown() override
    {
        mt.reset();
        Globals::CmdCfg().setDefaultRegionXFade(XFadeSettings{128, 128, 0.0, 0.0, 0.0});
        EditorFixture::TearDown();
    }
    // Half a second cut out of the clip in the first cutter at the clip time at; the clip.
    ref_ptr<ClipDoc> cutInCutter(LocatorPos at)
    {
        const ref_ptr<ClipDoc> clip = arrangementClip();
        if (cutter(0)->Clip() != clip) {
            mt->arrangerHost()->editClip(clip);
            settle();
        }
        cutter(0)->setSelection(at, kRate / 2);
        EXPECT_EQ(cutter(0)->deleteSelected(), 0);
        return clip;
    }
};

TEST_F(DefaultCrossfade, ASavedDefaultShapesTheNextCutAndTheCutsAfterTheNextStart)
{
    // Given a clip of 4 s cut once in the first cutter, its crossfade shaped by hand
    startEditor();
    const QString dir = makeProject(QStringLiteral("Beitrag"), 4);
    ref_ptr<ClipDoc> clip = cutInCutter(kRate);
    ASSERT_EQ(clip->RegionCount(), 2);
    EXPECT_EQ(clip->Region(0)->XFade(), XFadeDoc(128, 128, 0.0, 0.0, 0.0)) << "the built-in default";
    const XFadeDoc shaped(2000, 3000, 1.0, 0.0, 0.25);
    ASSERT_EQ(cutter(0)->setXFade(0, shaped), 0);

    // When it is saved as the global default from the cutter's crossfade menu
    // (the crossfade menu belongs to the boundary at the edit locator)
    static_cast<TimeViewControl *>(cutter(0))->setEditLocator(kRate);
    dialogs.answerMenu(templates::GlobalDefaultId);
    ASSERT_EQ(cutter(0)->openXFadeMenu(), 1);
    ASSERT_TRUE(QFileInfo::exists(templateDefaultPath(QStringLiteral(".xfade"))));

    // Then the next cut's boundary gets the saved crossfade
    clip = cutInCutter(2 * kRate);
    ASSERT_EQ(clip->RegionCount(), 3);
    EXPECT_EQ(clip->Region(1)->XFade(), shaped);
    ASSERT_EQ(mt->fileSave(), 0);

    // And so does a cut after the program started anew with the built-in default and opened
    // the project
    mt.reset();
    Globals::CmdCfg().setDefaultRegionXFade(XFadeSettings{128, 128, 0.0, 0.0, 0.0});
    startEditor();
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    settle();
    clip = cutInCutter(kRate / 4);
    ASSERT_EQ(clip->RegionCount(), 4);
    EXPECT_EQ(clip->Region(0)->XFade(), shaped);
}

} // namespace
