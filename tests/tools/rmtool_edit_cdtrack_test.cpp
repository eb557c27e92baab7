// rmtool edit cdtrack end to end: an arrangement file written by the program's own writer
// gets one CD track through the tool; undo gives back the input byte for byte (cmp), the
// result holds the renumbered marker pairs, the four-second minimum follows --rate, and a
// refusal tells its German reason and leaves no output behind.

#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/actions/CDRAction.h"
#include "doc/clip/ClipReaders.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Markers = std::vector<std::pair<int32_t, QString>>;

// The input is built and saved in this process, changed by the tool in a child process, then
// loaded back to read its markers or compared byte for byte. Each refused request must also leave
// its output path empty. The expected numbers all rest on the two tracks that arrangement()
// writes, so changing their positions changes every test.
class EditCDTrackTool : public testing::Test {
protected:
    void SetUp() override { registerClipReaders(); }

    // An arrangement with CD tracks 0 "Eins" over [0, 5 s] and 1 "Zwei" over [10 s, 15 s]
    // at 44.1 kHz, as the program saves it.
    QString arrangement()
    {
        ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
        const struct {
            int no;
            int32_t start, end;
            // In frames the tracks cover 0 to 220500 and 441000 to 661500, which leaves a gap of
            // 220500 frames between them.
            const char *title;
        } tracks[] = {{0, 0, 5 * 44100, "Eins"}, {1, 10 * 44100, 15 * 44100, "Zwei"}};
        // A track is a pair of markers whose text carries number, kind and title: track 0 becomes
        // "   0startEins" at 0 and an end marker at 220500. A negative result from the insert
        // counts as failure.
        for (const auto &t : tracks) {
            EXPECT_GE(arr->CDMarkers()->_insertMarker(t.start, _markertxt(t.no, false, t.title)), 0);
            EXPECT_GE(arr->CDMarkers()->_insertMarker(t.end, _markertxt(t.no, true, t.title)), 0);
        }
        const QString path = dir.file("arranger.xml");
        EXPECT_EQ(arr->save(path), 0);
        return path;
    }

    // Markers are returned in the order the document holds them, so a comparison also checks their
    // order. A file that does not load records a failure and gives an empty list.
    static Markers markersOf(const QString &path)
    {
        Markers v;
        ref_ptr<ArrangerDoc> arr = ArrangerDoc::loadFromFile(path);
        EXPECT_TRUE(arr) << path.toStdString();
        if (!arr)
            return v;
        for (int i = 0; i < arr->CDMarkers()->Count(); ++i)
            v.emplace_back(arr->CDMarkers()->Marker(i)->Locator(), arr->CDMarkers()->Marker(i)->Text());
        return v;
    }

    rmtest::ProcessResult edit(const QStringList &args)
    {
        return rmtest::run(rmtest::rmtool(), QStringList{"edit"} + args);
    }
    // cmp exits with 0 only for equal contents, so a missing file counts as different.
    static bool same(const QString &a, const QString &b) { return rmtest::run("cmp", {a, b}).exitCode == 0; }

    rmtest::TempDir dir;
};

TEST_F(EditCDTrackTool, AddsATrackAsOneStepThatUndoesToTheInput)
{
    const QString in = arrangement();
    const QString out = dir.file("out.xml");
    const QString undone = dir.file("undone.xml");

    // A new first track between the two: the old ones move up a number
    const auto r = edit({in, out, "cdtrack", "0", "230000", "200000", "Zwischen Titel & mehr", "--undone", undone});

    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(same(in, undone));
    // The third number is a length: 230000 + 200000 puts the end at 430000, before "Zwei" starts
    // at 441000. The requested number decides the numbering, not the position, so "Eins" becomes 1
    // although it lies earlier.
    EXPECT_EQ(markersOf(out), (Markers{{0, "   1startEins"},
                                       {220500, "   1end  Eins"},
                                       {230000, "   0startZwischen Titel & mehr"},
                                       {430000, "   0end  Zwischen Titel & mehr"},
                                       {441000, "   2startZwei"},
                                       {661500, "   2end  Zwei"}}));
    // The title's ampersand must be escaped in the saved file, or xmllint would report an error.
    EXPECT_EQ(rmtest::xmllintErrors(out), QString());
}

TEST_F(EditCDTrackTool, TheFourSecondMinimumFollowsTheRate)
{
    const QString in = arrangement();
    // The shortest accepted length is one frame under four seconds: 176399 at 44100 and 191999 at
    // 48000. The refused 191998 would be long enough at 44100, so that case shows the rate is
    // used.
    const struct {
        const char *rate;
        int length;
        bool accepted;
    } cases[] = {
        {"44100", 4 * 44100 - 1, true},
        {"44100", 4 * 44100 - 2, false},
        {"48000", 4 * 48000 - 1, true},
        {"48000", 4 * 48000 - 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.length);
        // Each case has its own output name, so a file from an accepted case cannot upset the
        // check that a refusal wrote none.
        const QString out = dir.file(QStringLiteral("out_%1_%2.xml").arg(c.rate).arg(c.length));
        const auto r = edit({in, out, "cdtrack", "2", "1000000", QString::number(c.length), "Drei", "--rate", c.rate});
        if (c.accepted) {
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            const Markers m = markersOf(out);
            ASSERT_EQ(m.size(), 6u);
            EXPECT_EQ(m[5], (std::pair<int32_t, QString>{1000000 + c.length, "   2end  Drei"}));
        } else {
            EXPECT_NE(r.exitCode, 0);
            EXPECT_TRUE(QString::fromUtf8(r.err).contains("Eine CD-Spur muss mindestens 4 Sekunden lang sein."))
                << r.err.constData();
            EXPECT_TRUE(r.err.contains("rc=-930")) << r.err.constData();
            EXPECT_FALSE(QFileInfo::exists(out));
        }
    }
}

TEST_F(EditCDTrackTool, RefusesOverlapsAndBadNumbersWithTheirReasons)
{
    const QString in = arrangement();
    // 220500 is the end marker of "Eins". The second case runs from 400000 to 700000 and so
    // encloses "Zwei". With two tracks present, 2 is still accepted as the next number, but 3
    // would leave a gap.
    const struct {
        const char *why;
        QStringList args;
        const char *code;
        const char *text;
    } cases[] = {
        {"start on an end marker", {"2", "220500", "200000", "X"}, "rc=-960", "CD-Spuren dürfen nicht überlappen."},
        {"a whole track inside", {"2", "400000", "300000", "X"}, "rc=-960", "CD-Spuren dürfen nicht überlappen."},
        {"number past the count", {"3", "1000000", "200000", "X"}, "rc=-971", "Ungültiger Parameter."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const QString out = dir.file("refused.xml");
        const auto r = edit(QStringList{in, out, "cdtrack"} + c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.code)) << r.err.constData();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.text))) << r.err.constData();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    const auto bad = edit({in, dir.file("bad.xml"), "cdtrack", "eins", "1000000", "200000", "X"});
    EXPECT_NE(bad.exitCode, 0);
}

TEST_F(EditCDTrackTool, AFailureAtAnyCommandRollsBackToTheInput)
{
    const QString in = arrangement();
    // Renumbering two tracks and adding two markers: every command fails once in turn
    int n = 1;
    // Exit code 3 means the action finished before its nth command, so nothing failed. Until then
    // each run exits with 0 and writes the rolled-back document, which must equal the input.
    for (;; ++n) {
        SCOPED_TRACE(n);
        const QString out = dir.file(QStringLiteral("drill_%1.xml").arg(n));
        const auto r = edit({in, out, "cdtrack", "0", "230000", "200000", "Neu", "--fail-after", QString::number(n)});
        if (r.exitCode == 3)
            break;
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(same(in, out));
        // Stops the loop if the tool never reports that the commands have run out.
        ASSERT_LT(n, 50);
    }
    // Ending at 7 means six commands, which fits four existing markers renumbered and two added.
    EXPECT_EQ(n, 7);
}

} // namespace
