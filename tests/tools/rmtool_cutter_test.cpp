// rmtool cutterview and the cutter kinds of rmtool widget end to end: the geometry and the
// signals of a right click and a rubber-band zoom on a sox sine, the refusals of bad input,
// the overview bar's lines, and the pane's minimum width with the GUI scale.

#include "support/TestUtil.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// The source is one second of stereo, 48000 frames. The lengths and lanes expected below follow
// from that.
class RmtoolCutter : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", dir.file("s.wav"), "synth", "1", "sine",
                              "1000", "gain", "-6"})
                      .exitCode,
                  0);
    }
    rmtest::TempDir dir;
};

TEST_F(RmtoolCutter, CutterviewPrintsGeometryAndSignals)
{
    // The waveform spans x 5 to 794, which is 790 pixels, so a view of 47400 frames shows 60
    // frames a pixel. Changing the view or the spacing changes the expected positions below.
    const auto r = run(rmtest::rmtool(),
                       {"cutterview", dir.file("s.wav"), dir.file("o.png"), "--view", "0", "47400", "--spacing", "5",
                        "--do", "press:300,100,right", "--do", "release:300,100,right", "--do",
                        "press:200,100,left,shift+ctrl", "--do", "move:400,100,left", "--do",
                        "release:400,100,left,shift+ctrl"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray &o = r.out;
    EXPECT_TRUE(o.contains("view: 0 47400\n"));
    EXPECT_TRUE(o.contains("waveform: 5 14 794 297\n"));
    EXPECT_TRUE(o.contains("markerline: 5 2 794 12\n"));
    EXPECT_TRUE(o.contains("lane: 0 14 152\n")) << o.constData();
    EXPECT_TRUE(o.contains("lane: 1 158 296\n")) << o.constData();
    EXPECT_TRUE(o.contains("draw: polygon\n"));
    // The click at x 300 lands on (300 - 5) * 60 = 17700. The text is matched as one piece, so the
    // order is fixed as well: both locators move before the menu opens, and that happens on the
    // release, step 2, with the mode back at 0.
    EXPECT_TRUE(o.contains("step: 2 release:300,100,right\nsignal: LocatorChanged 17700\nsignal: EditLocatorChanged "
                           "17700\nsignal: openMenu\nmode: 0\n"))
        << o.constData();
    // The band from x 200 to 400 starts at 195 * 60 = 11700 and is 200 * 60 = 12000 frames long.
    // The signal carries start and length, not start and end.
    EXPECT_TRUE(o.contains("signal: ViewChanged 11700 12000\n")) << o.constData();
    EXPECT_TRUE(o.contains("history: 1\n"));
    EXPECT_TRUE(rmtest::lineValue(o, "seconds").size() > 0);
    EXPECT_TRUE(QFileInfo(dir.file("o.png")).size() > 0);
}

TEST_F(RmtoolCutter, BadInputIsAOneLineError)
{
    // In turn an unknown button, an unknown step, an unknown option and a source that doesn't
    // exist.
    const QStringList bad[] = {
        {"cutterview", dir.file("s.wav"), dir.file("o.png"), "--do", "press:1,2,up"},
        {"cutterview", dir.file("s.wav"), dir.file("o.png"), "--do", "wiggle"},
        {"cutterview", dir.file("s.wav"), dir.file("o.png"), "--nonsense"},
        {"cutterview", dir.file("missing.wav"), dir.file("o.png")},
    };
    for (const QStringList &args : bad) {
        const auto r = run(rmtest::rmtool(), args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        // Counts the lines with the tool's own prefix, so a message that is repeated or split over
        // several prefixed lines fails the test. Other text on stderr is not counted.
        int errorLines = 0;
        for (const QByteArray &line : r.err.split('\n'))
            errorLines += line.startsWith("rmtool cutterview: ");
        EXPECT_EQ(errorLines, 1) << r.err.constData();
    }
}

TEST_F(RmtoolCutter, WidgetKinds)
{
    auto bar = run(rmtest::rmtool(), {"widget", "clippositionbar", dir.file("b.png"), "--clip", dir.file("s.wav"),
                                      "--width", "400", "--height", "16", "--repaints", "3"});
    ASSERT_EQ(bar.exitCode, 0) << bar.err.constData();
    EXPECT_TRUE(bar.out.contains("lane: 3 12\n"));
    EXPECT_TRUE(bar.out.contains("overview: polygon\n"));
    // Three repaints must build the overview once; a higher count would mean it is worked out
    // again on each paint.
    EXPECT_TRUE(bar.out.contains("rebuilds: 1\n"));
    auto pane = run(rmtest::rmtool(),
                    {"widget", "cutterpane", dir.file("p.png"), "--width", "700", "--height", "300", "--scale", "1.5"});
    ASSERT_EQ(pane.exitCode, 0) << pane.err.constData();
    EXPECT_TRUE(pane.out.contains("name: clipEditor1\n"));
    // The space after 585 ends the number, so a longer one can't match, and it leaves the height
    // open.
    EXPECT_TRUE(pane.out.contains("minimum: 585 ")) << pane.out.constData();
    EXPECT_TRUE(pane.out.contains("child: clipEdit MTClipEdit ")) << pane.out.constData();
}

} // namespace

namespace {

// rmtool cutter: the controller's operations run end to end, each step proven by the tool
// itself (exit 3 on a mismatch), the journal and the saved templates well-formed XML.
TEST_F(RmtoolCutter, CutterRunsOperationsAndProvesTheirSteps)
{
    const QString project = dir.file("proj");
    // The operations of one run, the exit code expected and the lines its output must contain.
    struct Row {
        QStringList args;
        int exit;
        QStringList lines;
    };
    // A refused operation makes the run exit with 1, but the ones after it still run: the pan is
    // set after the bad gain text. A positive rc, as from menu, still exits with 0. Undo and redo
    // end at one step again. Pasting 4800 frames into 48000 gives 52800, and a view of one frame
    // can't be zoomed in further.
    const Row rows[] = {
        {{"--sel", "4800", "4800", "muteSelection", "undo", "redo"},
         0,
         {"op: muteSelection rc: 0", "op: undo rc: 0", "op: redo rc: 0", "steps: 1", "undo: Auswahl stummschalten"}},
        {{"moveRegionTo", "24000", "4800", "4800"},
         0,
         {"op: moveRegionTo rc: 0", "length: 48000", "steps: 1", "undo: Ausschnitt verschieben"}},
        {{"setGainByText", "x", "setPanByText", "L 50", "tick"},
         1,
         {"op: setGainByText rc: -971", "op: setPanByText rc: 0", "caption: s|0.0|L 50", "steps: 1"}},
        {{"--pool", "--sel", "0", "100", "addRegion"}, 1, {"op: addRegion rc: -987", "steps: 0"}},
        {{"--sel", "0", "4800", "editCopy", "--locator", "9600", "editPaste"},
         0,
         {"op: editPaste rc: 0", "length: 52800", "selection: 9600 4800", "ring: 1", "undo: Clip einfügen"}},
        {{"--view", "0", "1", "zoomIn"}, 0, {"view: 0 1"}},
        {{"setFadeInStretch", "0.5", "-0.25", "menu", "fade-in", "--choose", "1004"},
         0,
         {"op: menu rc: 1", "fade-in: 0 0.5000 -0.2500"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        // Each run loads s.wav anew, so lengths and step counts start over with every row. The
        // project folder is shared, and the journal checked below comes from these runs.
        QStringList args{"cutter", dir.file("s.wav"), dir.file("out.xml"), "--project", project};
        const auto res = run(rmtest::rmtool(), args + r.args);
        EXPECT_EQ(res.exitCode, r.exit) << res.err.constData();
        for (const QString &l : r.lines)
            EXPECT_TRUE(res.out.contains((l + "\n").toUtf8())) << l.toStdString() << "\n" << res.out.constData();
        EXPECT_EQ(rmtest::xmllintErrors(dir.file("out.xml")), QString());
    }
    const QByteArray journal = rmtest::readAll(project + "/arranger.journal");
    ASSERT_FALSE(journal.isEmpty());
    const QString wrapped = dir.file("wrapped.xml");
    // XML allows one root element, and a declaration only at the very start. So the declaration is
    // cut off after "?>" and the rest is wrapped in a root, which lets the journal hold several
    // entries side by side.
    ASSERT_TRUE(rmtest::writeAll(wrapped, "<journal>" + journal.mid(journal.indexOf("?>") + 2) + "</journal>\n"));
    EXPECT_EQ(rmtest::xmllintErrors(wrapped), QString());
    EXPECT_EQ(rmtest::xmllintErrors(project + "/Standard.fade"), QString());

    // Bad input: an unknown operation, a missing argument, a step that does not parse.
    const QStringList bad[] = {{"wiggle"}, {"setFadeInLength"}, {"do", "press:1,2,up"}, {"menu", "nowhere"}};
    // These runs get no project folder, and just the exit code is checked, not the message.
    for (const QStringList &b : bad) {
        const auto res = run(rmtest::rmtool(), QStringList{"cutter", dir.file("s.wav"), dir.file("o.xml")} + b);
        EXPECT_EQ(res.exitCode, 1) << b.join(' ').toStdString();
    }
}

} // namespace
