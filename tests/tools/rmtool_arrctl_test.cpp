// rmtool arrctl end to end: a 3-track project of sox-made audio written by the program's
// own project code, one edit of the arranger controller per run, the clips the tool prints
// afterwards, the undo steps it counts, and its --undo-check, which undoes and redoes every
// step and compares the project's files byte for byte.

#include "ArrctlToolFixture.h"

#include "app/project/MTDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

#include <QDir>
#include <QFile>

namespace {

using arrctltest::kRate;

// Exercises the arranger's clip and track edits through the tool and pins down their limits,
// return codes, undo steps and undo texts. A project is built and saved in this process, the tool
// edits it in a process of its own, and the printed clips are compared with hand-worked positions.
// Two levels of failure are told apart: a refused edit prints a negative rc while the process
// exits with 0, whereas malformed arguments end it with 1. Later tests cover the crossfade
// template and reopening from the journals.
class ArrctlTool : public arrctltest::ArrctlToolTest {
protected:
    void SetUp() override
    {
        ArrctlToolTest::SetUp();
        // The base SetUp can skip or fail without ending this function, so its outcome is checked
        // before audio is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // a.wav 3 s, b.wav and c.wav 1 s each.
        sine("a.wav", 3, 440);
        sine("b.wav", 1, 550);
        sine("c.wav", 1, 660);
    }

    // Track 0: A (a.wav 1 s from 1 s) at 2 s and B (all of b.wav) at 5 s. Track 1: C (all
    // of c.wav) at 100000. Track 2: D (a.wav 0.5 s from 2 s) at 10000.
    void makeProject()
    {
        setCurrentProjectDir(project);
        MTDoc doc;
        const ProjectConfig config{kRate, 3};
        doc.newDocument(&config, true);
        const ref_ptr<ArrangerDoc> arr = doc.Arranger();
        // A uses the middle second of the three in a.wav, which leaves one second of audio on
        // either side; the cases that lengthen its start and end depend on that.
        ASSERT_EQ(arr->Track(0)->_addClip(clip("A", "a.wav", kRate, kRate), 2 * kRate), 0);
        // A length of -1 takes the whole file, here 48000 samples, so B has no audio left to be
        // lengthened into.
        ASSERT_EQ(arr->Track(0)->_addClip(clip("B", "b.wav", 0, -1), 5 * kRate), 0);
        ASSERT_EQ(arr->Track(1)->_addClip(clip("C", "c.wav", 0, -1), 100000), 0);
        ASSERT_EQ(arr->Track(2)->_addClip(clip("D", "a.wav", 2 * kRate, kRate / 2), 10000), 0);
        // This one lies in the pool and not on a track. It is the 1 in the "4 1" that the journal
        // test expects after reopening.
        ASSERT_EQ(doc.ClipBoard()->insertClip(0, clip("Pool", "b.wav", 0, -1)), 0);
        ASSERT_EQ(doc.saveAs(project), 0);
        setCurrentProjectDir(QString());
    }
};

// Placements as track:start:length, for the edits that must change nothing.
const char *const kUntouched = "0:96000:48000 0:240000:48000 1:100000:48000 2:10000:24000";

TEST_F(ArrctlTool, EveryClipEditIsOneStepThatUndoGivesBackExactly)
{
    struct Case {
        const char *what;
        QStringList args;
        int rc;
        int steps;
        // Text of the newest undo step, empty when the run added none.
        const char *undo;
        const char *after;
    };
    // Moves are clamped: -200000 becomes -96000, since A starts at 96000, and B follows by the
    // same amount to 144000. Trims stop at one sample or at the file's edge: A's start can go back
    // 48000, to 48000, and no further. A start before 0 is refused instead of clamped: D at 10000
    // trimmed by -50000 would begin at -40000, although its file has audio enough.
    const Case cases[] = {
        {"a set dragged left past 0 stops as a block when its first clip reaches 0",
         {"move", "-200000", "0", "--select", "0:0,0:1"}, 0, 1, "Clips verschieben",
         "0:0:48000 0:144000:48000 1:100000:48000 2:10000:24000"},
        {"a drag below the last track stops on the last track",
         {"move", "1000", "5", "--select", "0:0"}, 0, 1, "Clips verschieben",
         "0:240000:48000 1:100000:48000 2:10000:24000 2:97000:48000"},
        {"a drag above the first track stops on the first track",
         {"move", "0", "-3", "--select", "2:0"}, 0, 1, "Clips verschieben",
         "0:10000:24000 0:96000:48000 0:240000:48000 1:100000:48000"},
        {"a move that the limits make zero adds no step", {"move", "0", "-1", "--select", "0:0,1:0,2:0"}, 0, 0, "",
         kUntouched},
        {"a move of nothing adds no step", {"move", "0", "0", "--select", "0:0"}, 0, 0, "", kUntouched},
        {"a start trim beyond the clip leaves one sample",
         {"trim-start", "100000", "--select", "0:0"}, 0, 1, "Clipanfang verschieben",
         "0:143999:1 0:240000:48000 1:100000:48000 2:10000:24000"},
        {"a start lengthened at most to the file's start",
         {"trim-start", "-100000", "--select", "0:0"}, 0, 1, "Clipanfang verschieben",
         "0:48000:96000 0:240000:48000 1:100000:48000 2:10000:24000"},
        {"a start that would lie before 0 is refused", {"trim-start", "-50000", "--select", "2:0"}, -988, 0, "",
         kUntouched},
        {"an end trim beyond the clip leaves one sample",
         {"trim-end", "-100000", "--select", "0:0"}, 0, 1, "Clipende verschieben",
         "0:96000:1 0:240000:48000 1:100000:48000 2:10000:24000"},
        {"an end lengthened at most to the file's end",
         {"trim-end", "100000", "--select", "0:0"}, 0, 1, "Clipende verschieben",
         "0:96000:96000 0:240000:48000 1:100000:48000 2:10000:24000"},
        {"a split at a clip's start leaves it alone", {"split", "96000", "--select", "0:0"}, 0, 0, "", kUntouched},
        {"a split at a clip's end leaves it alone", {"split", "144000", "--select", "0:0"}, 0, 0, "", kUntouched},
        {"a split across tracks cuts every clip spanning the position",
         {"split", "120000", "--select", "0:0,1:0,2:0"}, 0, 1, "Clips am Tonkopf zerschneiden",
         "0:96000:24000 0:120000:24000 0:240000:48000 1:100000:20000 1:120000:28000 2:10000:24000"},
        {"a duplicate on the same track lies right behind its source",
         {"duplicate", "same", "--select", "0:0"}, 0, 1, "Clips duplizieren",
         "0:96000:48000 0:144000:48000 0:240000:48000 1:100000:48000 2:10000:24000"},
        {"a duplicate to the next track lies at the same time",
         {"duplicate", "next", "--select", "0:0"}, 0, 1, "Clips duplizieren",
         "0:96000:48000 0:240000:48000 1:96000:48000 1:100000:48000 2:10000:24000"},
        {"a duplicate to the next track from the last track is refused",
         {"duplicate", "next", "--select", "2:0"}, -971, 0, "", kUntouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The runs save their edits, so without a fresh project the positions of one case would
        // carry over into the next.
        makeProject();
        const QByteArray before = rmtest::readAll(project + "arranger.xml");
        const auto r = arrctl(c.args + QStringList{"--undo-check"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(rmtest::lineValue(r.out, "rc").toInt(), c.rc);
        EXPECT_EQ(rmtest::lineValue(r.out, "steps").toInt(), c.steps);
        EXPECT_EQ(QString::fromUtf8(rmtest::lineValue(r.out, "undo")), QString::fromUtf8(c.undo));
        EXPECT_EQ(placements(r.out), QString::fromLatin1(c.after));
        EXPECT_TRUE(lines(r.out, "seconds").size() == 1);
        // Compared only for refused edits, where the saved file has to stay the same byte for
        // byte.
        if (c.rc != 0)
            EXPECT_EQ(rmtest::readAll(project + "arranger.xml"), before) << "a refused edit leaves the file";
    }
}

// One request of the track heads or the track menu per run: the steps it adds and its text.
TEST_F(ArrctlTool, TrackRequestsAreOneStepEach)
{
    // Fifty values from 0.99 down to 0.50, passed as one list to one track-gain action: a whole
    // fader movement must end up as a single undo step.
    QStringList gains;
    for (int i = 1; i <= 50; ++i)
        gains << QString::number(1.0 - 0.01 * i, 'f', 2);
    struct Case {
        QStringList args;
        int rc;
        int steps;
        const char *undo;
        int tracks;
    };
    // Chained actions count one step each, so muting and unmuting gives 2. Of the three deletions
    // only two count, because the last remaining track cannot be deleted.
    const Case cases[] = {
        {{"track-gain", "1", gains.join(',')}, 0, 1, "Verstärkung ändern", 3},
        {{"track-pan", "1", "-0.5,-0.25,0.5"}, 0, 1, "Panorama ändern", 3},
        {{"track-mute", "0", "1"}, 0, 1, "Spur stumm schalten", 3},
        {{"track-mute", "0", "1", "+", "track-mute", "0", "0"}, 0, 2, "Spur anschalten", 3},
        {{"track-solo", "2", "1"}, 0, 1, "Spur Solo setzen", 3},
        {{"track-arm", "2", "1"}, 0, 1, "Spur auf Aufnahme stellen", 3},
        {{"track-name", "1", "Moderation"}, 0, 1, "Spur Name ändern", 3},
        {{"track-insert", "2"}, 0, 1, "Spur einfügen", 4},
        {{"track-duplicate", "2"}, 0, 1, "Spur duplizieren", 4},
        {{"track-delete", "1"}, 0, 1, "Spur löschen", 2},
        {{"track-delete", "1", "+", "track-delete", "0", "+", "track-delete", "0"}, 0, 2, "Spur löschen", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').left(60).toStdString());
        makeProject();
        const auto r = arrctl(c.args + QStringList{"--undo-check"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(rmtest::lineValue(r.out, "steps").toInt(), c.steps);
        EXPECT_EQ(QString::fromUtf8(rmtest::lineValue(r.out, "undo")), QString::fromUtf8(c.undo));
        EXPECT_EQ(rmtest::lineValue(r.out, "tracks").toInt(), c.tracks);
        // Refused actions print their rc too, so there is one line more than there are "+"
        // separators.
        EXPECT_EQ(lines(r.out, "rc").size(), c.args.count("+") + 1);
    }
    // The last track stays.
    makeProject();
    // The same chain of deletions, now looked at by return code: the third one is refused with
    // -971 and the run still exits with 0.
    const auto r = arrctl({"track-delete", "0", "+", "track-delete", "0", "+", "track-delete", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lines(r.out, "rc"), (QList<QByteArray>{"0", "0", "-971"}));
}

TEST_F(ArrctlTool, ClipsArriveOnTheirTracks)
{
    makeProject();
    // Track 5 of 3: tracks appended up to it; onto an occupied place a new track.
    auto r = arrctl({"insert-clip", project + "c.wav", "5", "1000", "+", "insert-clip", project + "c.wav", "0",
                     "100000", "Neu", "--undo-check"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lines(r.out, "rc"), (QList<QByteArray>{"0", "0"}));
    // The first clip extends the 3 tracks to 6 and lies on track 5. The second meets A on track 0,
    // so a new track is put in at the top; all others move down by one, which takes the first clip
    // to track 6.
    EXPECT_EQ(rmtest::lineValue(r.out, "tracks").toInt(), 7);
    EXPECT_EQ(placements(r.out), "0:100000:48000 1:96000:48000 1:240000:48000 2:100000:48000 3:10000:24000 "
                                 "6:1000:48000");
    EXPECT_EQ(rmtest::lineValue(r.out, "steps").toInt(), 2);

    // A recording at the locator: the first free track, else a new one; undo takes both.
    makeProject();
    // The track -1 leaves the choice to the tool, and the locator at the end holds for both
    // actions. At 120000 A and C are in the way, so the first recording goes to track 2, behind D.
    // The second finds no free track and gets track 3.
    r = arrctl({"record-clip", project + "c.wav", "-1", "+", "record-clip", project + "c.wav", "-1", "--locator",
                "120000", "--undo-check"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(placements(r.out), "0:96000:48000 0:240000:48000 1:100000:48000 2:10000:24000 2:120000:48000 "
                                 "3:120000:48000");
    EXPECT_EQ(rmtest::lineValue(r.out, "undo"), "Aufnahmeclip einfügen");

    // A negative track: refused, nothing added.
    makeProject();
    // In insert-clip -1 is no request for a free track, as it is in record-clip, but an error.
    r = arrctl({"insert-clip", project + "c.wav", "-1", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(rmtest::lineValue(r.out, "rc").toInt(), -971);
    EXPECT_EQ(rmtest::lineValue(r.out, "steps").toInt(), 0);
    EXPECT_EQ(placements(r.out), kUntouched);
}

TEST_F(ArrctlTool, TheStandardCrossfadeReachesNewOverlapsOnly)
{
    // Stands alone without a document; only its fade shares of 0.5 matter, as the content of the
    // template written below.
    TrackClipData data(nullptr, 0);
    data.setFadein(0.5f, 0.0f, 0.0f);
    data.setFadeout(0.5f, 0.0f, 0.0f);
    // B moved onto the end of A: the new pair gets the template's shares.
    makeProject();
    // B goes from 240000 to 120000 and overlaps the last 24000 of A. This run has to come before
    // the template is written, as it shows the fades that apply without one.
    auto r = arrctl({"move", "-120000", "0", "--select", "0:1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const auto without = lines(r.out, "clip");
    ASSERT_EQ(saveXMLtoFile(data, "Crossfade", settings + "Standard.cfade"), 0);
    makeProject();
    r = arrctl({"move", "-120000", "0", "--select", "0:1", "--undo-check"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const auto with = lines(r.out, "clip");
    ASSERT_EQ(with.size(), 4);
    // The last two numbers are the fade-in and fade-out shares. Only the sides that meet change to
    // 0.500, A's fade-out and B's fade-in; the outer sides stay at 1.000.
    EXPECT_TRUE(with.at(0).startsWith("0 0 96000 48000 1.0000 1.000 0.500 -")) << with.at(0).constData();
    EXPECT_TRUE(with.at(1).startsWith("0 1 120000 48000 1.0000 0.500 1.000 -")) << with.at(1).constData();
    EXPECT_TRUE(without.at(0).startsWith("0 0 96000 48000 1.0000 1.000 1.000 -")) << without.at(0).constData();
    EXPECT_TRUE(without.at(1).startsWith("0 1 120000 48000 1.0000 1.000 1.000 -")) << without.at(1).constData();
}

TEST_F(ArrctlTool, JournalsOfTwentyEditsAreWellFormedAndReopenAsTheSameClips)
{
    makeProject();
    QStringList args;
    // Ten moves by 100 and ten end trims by -10 in turn, so both selected clips end up 1000 later
    // and 100 shorter.
    for (int i = 0; i < 20; ++i) {
        if (i > 0)
            args << "+";
        if (i % 2 == 0)
            args << "move" << "100" << "0";
        else
            args << "trim-end" << "-10";
    }
    // One selection serves all twenty actions. With --no-save the edits are left in the journals
    // only, and that is what the reopening below relies on.
    const auto r = arrctl(args + QStringList{"--select", "0:0,1:0", "--no-save"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(rmtest::lineValue(r.out, "steps").toInt(), 20);
    for (const char *journal : {"arranger.xml.log", "clipboard.xml.log"}) {
        ASSERT_TRUE(QFile::exists(project + journal)) << journal;
        // A journal is a sequence of elements: well-formed once a root is put around it.
        if (rmtest::haveTool("xmllint")) {
            const QByteArray text = rmtest::readAll(project + journal);
            const QString wrapped = dir.file(QString::fromLatin1(journal) + ".wrapped.xml");
            // The text up to the end of the XML declaration is cut off, because a declaration is
            // not allowed inside an element.
            ASSERT_TRUE(rmtest::writeAll(wrapped, "<journal>" + text.mid(text.indexOf("?>") + 2) + "</journal>\n"));
            EXPECT_EQ(rmtest::xmllintErrors(wrapped).toStdString(), "") << journal;
        }
    }
    const auto open = rmtest::run(rmtest::rmtool(), {"project", "open", project});
    ASSERT_EQ(open.exitCode, 0) << open.err.constData();
    EXPECT_EQ(rmtest::lineValue(open.out, "journal"), "1");
    EXPECT_EQ(rmtest::lineValue(open.out, "clips"), "4 1");
    // Opened again from the journals, the clips are where the edits left them.
    const auto again = arrctl({"move", "0", "0", "--select", "0:0", "--no-save"});
    ASSERT_EQ(again.exitCode, 0) << again.err.constData();
    EXPECT_EQ(lines(again.out, "clip"), lines(r.out, "clip"));
    // Written out as well, so that two equally wrong runs cannot pass: 96000 + 1000 = 97000 and
    // 48000 - 100 = 47900.
    EXPECT_EQ(placements(again.out), "0:97000:47900 0:240000:48000 1:101000:47900 2:10000:24000");
}

TEST_F(ArrctlTool, BadArgumentsAndProjectsEndWithOneLine)
{
    makeProject();
    // Too few numbers, an unknown action, a word for a number, a track that does not exist, an
    // unknown direction, a selection outside the project, an unknown setting and an unknown
    // option.
    const QList<QStringList> bad = {
        {"move", "1"},
        {"nonsense"},
        {"move", "x", "0"},
        {"track-mute", "9", "1"},
        {"duplicate", "left", "--select", "0:0"},
        {"move", "0", "0", "--select", "7:0"},
        {"move", "0", "0", "--set", "noSuchKey=1"},
        {"move", "0", "0", "--wrong"},
    };
    for (const QStringList &args : bad) {
        const auto r = arrctl(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        // The sound library may talk on stderr too (no sound card here): the tool says one line.
        EXPECT_EQ(r.err.count("rmtool arrctl: "), 1) << r.err.constData();
    }
    // The directory was never made, so here it is the project that is missing and not an argument
    // that is wrong.
    const auto none = rmtest::run(rmtest::rmtool(), {"arrctl", dir.file("fehlt"), "move", "0", "0"});
    EXPECT_EQ(none.exitCode, 1);
}

} // namespace
