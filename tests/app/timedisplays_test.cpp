// The time displays of the main window as a user reads them: the arranger's "Restzeit" and
// "Gesamtlänge" over the projects opened one after the other.

#include "EditorFixture.h"

namespace {

using rmtest::EditorFixture;

class TimeDisplays : public EditorFixture {};

TEST_F(TimeDisplays, TotalLengthIsTheContentAndTheTimeLeftFollowsEachProjectOpened)
{
    // Given two saved projects of 32 s and 75 s, each left with its locator at 5 s
    startEditor();
    struct Case {
        const char *name;
        double seconds;
        const char *total;
        const char *left;
    };
    const Case cases[] = {{"Kurz", 32, "0:32.000", "0:27.000"}, {"Lang", 75, "1:15.000", "1:10.000"}};
    std::vector<QString> dirs;
    for (const Case &c : cases) {
        dirs.push_back(makeProject(QString::fromUtf8(c.name), c.seconds));
        arranger()->setLocator(5 * kRate);
        ASSERT_EQ(mt->fileSave(), 0);
    }

    // When they are opened one after the other, twice over
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            ASSERT_EQ(mt->load(dirs[i], QString(), true), 0);
            settle();
            // Then "Gesamtlänge" is the length of what the arrangement holds, not the minute it
            // is rounded up to, and "Restzeit" what is left of it after the locator
            ASSERT_EQ(arranger()->locator(), 5 * kRate);
            EXPECT_EQ(barDisplay("TotalTimeDisplay")->time(), QString::fromUtf8(cases[i].total));
            EXPECT_EQ(barDisplay("SelectionTimeDisplay")->header(), QStringLiteral("Restzeit"));
            EXPECT_EQ(barDisplay("SelectionTimeDisplay")->time(), QString::fromUtf8(cases[i].left));
        }
}

} // namespace
