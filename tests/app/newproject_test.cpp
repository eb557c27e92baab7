// What a new project starts with in the main window: the editors' view setup of a project
// that has none yet, whatever the project before it left behind.

#include "EditorFixture.h"

#include "app/project/MTDoc.h"
#include "arranger/ArrangerEdit.h"
#include "doc/setup/EditorSetup.h"

namespace {

using rmtest::EditorFixture;

class NewProject : public EditorFixture {};

TEST_F(NewProject, StartsAtItsBeginningWithoutTheLastProjectsSelectionOrTitle)
{
    // Given a saved project left with its locator at 20 s, a selection from 5 s to 10 s and a
    // CD title, opened again
    startEditor();
    const QString dir = makeProject(QStringLiteral("Vorher"), 30);
    arranger()->setLocator(20 * kRate);
    arranger()->selectionChanged(5 * kRate, 5 * kRate);
    mt->Doc()->setCdrTitle(QStringLiteral("Vorherige CD"));
    ASSERT_EQ(mt->fileSave(), 0);
    ASSERT_EQ(mt->load(dir, QString(), true), 0);
    settle();
    ASSERT_EQ(arranger()->locator(), 20 * kRate);
    ASSERT_EQ(arranger()->tracks()->selLength(), 5 * kRate);

    // When a new project is made ("Projekt > Neu", the old one not saved once more, the
    // new-project dialog accepted as it stands)
    dialogs.answerButton(1).answerNewProject(QString(), 4, kRate);
    mt->fileNew();
    settle();
    ASSERT_NE(mt->Doc()->ProjectDir(), dir);
    ASSERT_EQ(mt->Doc()->Arranger()->Track(0)->ClipCount(), 0);

    // Then its locator stands at its start and nothing is selected: no band over the empty
    // tracks, "Tonkopf" at 0
    EXPECT_EQ(arranger()->locator(), 0);
    EXPECT_LT(arranger()->tracks()->selLength(), 0);
    EXPECT_EQ(arranger()->tracks()->locator(), 0);
    EXPECT_EQ(barDisplay("LocatorTimeDisplay")->time(), QStringLiteral("0:00.000"));
    EXPECT_EQ(barDisplay("SelectionTimeDisplay")->header(), QStringLiteral("Restzeit"));
    EXPECT_EQ(barDisplay("SelectionTimeDisplay")->time(), QStringLiteral("0:00.000"));
    // And the project holds the setups and the title of a project that has none: saved,
    // the old project's view would come back with it
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mt->Doc()->Setup(i), EditorSetup()) << i;
    EXPECT_EQ(mt->Doc()->CdrTitle(), mt->Doc()->ProjectName());
}

} // namespace
