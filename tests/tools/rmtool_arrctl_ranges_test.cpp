// rmtool arrctl's range, clip-ring, marker and mixdown actions end to end on a 3-track
// project of sox-made audio: what each run leaves of the placements, the steps it adds
// (undone and redone byte for byte by --undo-check), the ring and marker lines it prints,
// and a mixdown file of the range's length.

#include "ArrctlToolFixture.h"

#include "app/project/MTDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"

#include <QDir>

namespace {

using arrctltest::kRate;

// Checks range edits, the clip ring, markers and mixdown by building a small project in this
// process and letting the tool work on it in another. The document is written to disk before the
// tool starts, and the results are read from what the tool prints, from the mixdown file and from
// its own undo check. Positions and lengths are in samples at kRate. Tests that edit rebuild the
// project first, because a run without --no-save changes it.
class ArrctlRanges : public arrctltest::ArrctlToolTest {
protected:
    void SetUp() override
    {
        ArrctlToolTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before more work is done.
        if (IsSkipped() || HasFatalFailure())
            return;
        sine("a.wav", 3, 440, 2);
        sine("c.wav", 3, 440, 2);
    }

    // Track 0: A (48000) at 96000 and B (48000) at 240000. Track 1: C (48000) at 100000.
    // Track 2: D (24000) at 10000.
    void makeProject()
    {
        // The current project directory is set while the document is built and saved, and emptied
        // again afterwards so that it does not outlast this project.
        setCurrentProjectDir(project);
        MTDoc doc;
        const ProjectConfig config{kRate, 3};
        doc.newDocument(&config, true);
        const ref_ptr<ArrangerDoc> arr = doc.Arranger();
        ASSERT_EQ(arr->Track(0)->_addClip(clip("A", "a.wav", 0, kRate), 96000), 0);
        ASSERT_EQ(arr->Track(0)->_addClip(clip("B", "a.wav", 0, kRate), 240000), 0);
        ASSERT_EQ(arr->Track(1)->_addClip(clip("C", "c.wav", 0, kRate), 100000), 0);
        ASSERT_EQ(arr->Track(2)->_addClip(clip("D", "c.wav", 0, kRate / 2), 10000), 0);
        ASSERT_EQ(doc.saveAs(project), 0);
        setCurrentProjectDir(QString());
    }
};

// Placements read track:start:length, ordered by track and then by start.
const char *const kRangesUntouched = "0:96000:48000 0:240000:48000 1:100000:48000 2:10000:24000";

TEST_F(ArrctlRanges, RangesRingAndMarkersAsEachRunLeavesThem)
{
    struct Case {
        const char *what;
        QStringList args;
        int steps;
        const char *undo;
        const char *after;
        QStringList ring;    // "ring" then "ring-entry" lines
        QStringList markers; // "marker" lines
    };
    // Cutting 20000 at 110000 leaves A (96000 to 144000) as 14000 before the gap and 14000 from
    // 130000. With the gap closed the two parts count as one clip of 28000, and B moves from
    // 240000 to 220000. The copy of 0 to 100000 takes 4000 of A but nothing of C, which starts
    // exactly at the range's end.
    const Case cases[] = {
        {"a range cut with the gap kept splits the spanning clips",
         {"range-cut", "110000", "20000"}, 1, "Bereich ausschneiden",
         "0:96000:14000 0:130000:14000 0:240000:48000 1:100000:10000 1:130000:18000 2:10000:24000",
         {"2", "0 110000 20000\tA", "1 110000 20000\tC"}, {}},
        {"a range cut closing the gap moves the later clips",
         {"range-cut", "110000", "20000", "--set", "arrangerAdjustFollowing=1"}, 1, "Bereich ausschneiden",
         "0:96000:28000 0:220000:48000 1:100000:28000 2:10000:24000",
         {"2", "0 110000 20000\tA", "1 110000 20000\tC"}, {}},
        {"a range copy changes nothing", {"range-copy", "0", "100000"}, 0, "", kRangesUntouched,
         {"2", "0 96000 4000\tA", "2 10000 24000\tD"}, {}},
        {"an empty range is refused", {"range-cut", "0", "0"}, 0, "", kRangesUntouched, {"0"}, {}},
        {"a cut of clips fills the ring", {"cut", "--select", "0:1,2:0"}, 1, "Clips ausschneiden",
         "0:96000:48000 1:100000:48000", {"2", "0 240000 48000\tB", "2 10000 24000\tD"}, {}},
        {"markers added, the second numbered",
         {"marker-add", "1000", "Start", "+", "marker-add", "500"}, 2, "Textmarker hinzufügen", kRangesUntouched, {},
         {"text 0 1000\tStart", "text 0 500\t1", "text 1 1000\tStart"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        makeProject();
        const auto r = arrctl(c.args + QStringList{"--undo-check"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(rmtest::lineValue(r.out, "steps").toInt(), c.steps);
        EXPECT_EQ(QString::fromUtf8(rmtest::lineValue(r.out, "undo")), QString::fromUtf8(c.undo));
        EXPECT_EQ(placements(r.out), QString::fromLatin1(c.after));
        // The count line comes first, then the entries. A run with marker actions only prints no
        // ring line, while a refused range still prints a count of 0.
        EXPECT_EQ(texts(r.out, "ring") + texts(r.out, "ring-entry"), c.ring);
        EXPECT_EQ(texts(r.out, "marker"), c.markers);
    }
}

TEST_F(ArrctlRanges, ARingLivesAcrossChainedActionsAndPastesAtTheLocator)
{
    makeProject();
    // Both actions must be in one run, as the ring is filled by the first and read by the second.
    // The earliest copied clip, A, lands on the locator; C keeps its distance of 4000 and lies at
    // 304000.
    const auto r = arrctl({"copy", "--select", "0:0,1:0", "+", "paste", "0", "--locator", "300000", "--no-save"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(texts(r.out, "rc"), (QStringList{"0", "0"}));
    EXPECT_EQ(placements(r.out),
              "0:96000:48000 0:240000:48000 0:300000:48000 1:100000:48000 1:304000:48000 2:10000:24000");
}

TEST_F(ArrctlRanges, AMixdownWritesTheRangeToTheFileNamed)
{
    makeProject();
    const QString out = dir.file("mix.wav");
    // The arguments are start and length, so the file must hold 48000 frames, even though C sounds
    // on past the end of the range at 144000.
    const auto r = arrctl({"mixdown-file", "96000", "48000", "--file", out, "--no-save"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(rmtest::lineValue(r.out, "rc").toInt(), 0);
    EXPECT_EQ(texts(r.out, "file"), QStringList{out});
    EXPECT_EQ(rmtest::run("soxi", {"-s", out}).out.trimmed(), "48000");
    EXPECT_EQ(rmtest::run("soxi", {"-c", out}).out.trimmed(), "2");

    // No target given: the question counts as cancelled, no file.
    const auto none = arrctl({"mixdown-file", "96000", "48000", "--no-save"});
    EXPECT_EQ(rmtest::lineValue(none.out, "rc").toInt(), 0);
    EXPECT_TRUE(texts(none.out, "file").isEmpty());
    // A range of length 0 is an error with its own code, unlike the cancelled question above,
    // which returns 0; neither leaves a file.
    const auto empty = arrctl({"mixdown-file", "96000", "0", "--file", dir.file("x.wav"), "--no-save"});
    EXPECT_EQ(rmtest::lineValue(empty.out, "rc").toInt(), -945);
    EXPECT_FALSE(QFile::exists(dir.file("x.wav")));
}

} // namespace
