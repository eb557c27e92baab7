// rmtool arrgesture end to end: a project made by rmtool project new from sox files, real
// mouse gestures on the arranger view offscreen (a clip move, a fade drag, a marker drag and
// a double click on it), a template that cannot be read, and the refusals of bad steps.

#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// Each test gets its own small project, made by the real tools, and runs the gestures in a
// separate rmtool process, so the checks see just its exit code and what it prints. The two 8 s
// files are 384000 frames each, which at 2400 samples a pixel gives the 160 px clips the mouse
// coordinates below rely on.
class RmtoolArrgesture : public testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so no project is made; TearDown still runs
        // afterwards.
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        for (const char *name : {"a.wav", "b.wav"})
            ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", dir.file(name), "synth", "8", "sine", "440", "vol",
                                  "0.01"})
                          .exitCode,
                      0);
        const auto r = run(rmtest::rmtool(), {"project", "new", dir.file("proj"), "--tracks", "3", "--audio",
                                              dir.file("a.wav"), dir.file("b.wav")});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        // The tool inherits this variable and looks for its settings in the temporary directory,
        // so a user's own configuration cannot change the modes or pixel positions expected below.
        qputenv("XDG_CONFIG_HOME", dir.file("config").toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
    // 1200 px over one minute: 2400 samples a pixel; three tracks of 200 px, the two clips
    // on the first at 0…160 and 160…320 px.
    rmtest::ProcessResult gesture(QStringList extra)
    {
        QStringList args{"arrgesture", dir.file("proj"), "--width", "1200", "--height", "600"};
        args << extra;
        return run(rmtest::rmtool(), args);
    }
    // The lines the tool prints, without its timing.
    static QList<QByteArray> lines(const QByteArray &out)
    {
        // The timing differs from run to run; without it the whole output can be compared as one
        // exact list, where an extra or missing line also fails.
        QList<QByteArray> found;
        for (const QByteArray &l : out.split('\n'))
            if (!l.isEmpty() && !l.startsWith("seconds: "))
                found << l;
        return found;
    }

    rmtest::TempDir dir;
};

TEST_F(RmtoolArrgesture, GesturesPrintTheirRequestsInOrder)
{
    struct Case {
        const char *what;
        QStringList args;
        QList<QByteArray> expected;
    };
    // Each step ends with a mode line, and the selection and the open groups close the output. At
    // 2400 samples a pixel the clip moves of 20 and 40 px from the press give 48000 and 96000,
    // both counted from the press. The fade length is counted from the clip's edge, not from the
    // press at x = 2: 26 px give 62400. The marker at 1200000 sits at x = 500, and 20 px further
    // is 1248000. endCommandGroup 1 precedes a reopened group, while 0 ends the gesture.
    const QList<Case> cases = {
        {"a right drag of a clip: each step rolls back and reopens with the whole offset",
         {"press:100,100,right", "move:120,100,right", "move:140,100,right", "release:140,100,right"},
         {"mode: 28", "signal: startCommandGroup \"Clip verschieben\"", "signal: endCommandGroup 1",
          "signal: startCommandGroup \"Clip verschieben\"", "signal: moveClips 0:0 48000 0", "mode: 9",
          "signal: endCommandGroup 1", "signal: startCommandGroup \"Clip verschieben\"",
          "signal: moveClips 0:0 96000 0", "mode: 9", "signal: endCommandGroup 0", "mode: 0", "selected: 0:0",
          "groups: 0"}},
        {"a right click on a clip without movement asks for the clip menu",
         {"press:100,100,right", "release:100,100,right"},
         {"mode: 28", "signal: clipMenu", "mode: 0", "selected: 0:0", "groups: 0"}},
        {"a fade-in drag from the clip's top left corner",
         {"press:2,2,left", "move:26,2,left", "release:26,2,left"},
         {"signal: startCommandGroup \"Einblende ändern\"", "mode: 13", "signal: fadeInClips 0:0 62400", "mode: 13",
          "signal: endCommandGroup 0", "mode: 0", "selected: 0:0", "groups: 0"}},
        {"focus loss during a fade drag commits",
         {"press:2,2,left", "move:26,2,left", "focusout"},
         {"signal: startCommandGroup \"Einblende ändern\"", "mode: 13", "signal: fadeInClips 0:0 62400", "mode: 13",
          "signal: endCommandGroup 0", "mode: 0", "selected: 0:0", "groups: 0"}},
        {"a marker dragged by 20 px, then double clicked",
         {"--marker", "1200000,Hallo", "press:500,450,left", "move:520,450,left", "release:520,450,left",
          "dbl:500,450,left"},
         {"signal: startCommandGroup \"Textmarker verschieben\"", "mode: 10",
          "signal: moveTextMarker text 0 1248000", "mode: 10", "signal: endCommandGroup 0", "mode: 0",
          "signal: editTextMarker text 0", "mode: 0", "selected: ", "groups: 0"}},
        {"a tick and a release without a gesture do nothing",
         {"tick", "release:10,10,left", "focusout"},
         {"mode: 0", "mode: 0", "mode: 0", "selected: ", "groups: 0"}},
    };
    for (const Case &c : cases) {
        const auto r = gesture(c.args);
        // A failed run ends the loop here, whereas a wrong list below is reported and the next
        // case still runs.
        ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.err.constData();
        EXPECT_EQ(lines(r.out), c.expected) << c.what << ":\n" << r.out.constData();
    }
}

TEST_F(RmtoolArrgesture, UnreadableTemplatesAreOneMessageAndNoGroup)
{
    QFile bad(dir.file("bad.fade"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The tags are never closed, so this file can be opened but not parsed as XML. That gives a
    // different result, -947, from the missing file's -982.
    bad.write("<fade><oops");
    bad.close();
    const auto r = gesture({"--select", "0:0", "apply-fade", "in", dir.file("missing.fade"), "apply-fade", "out",
                            dir.file("bad.fade"), "curve"});
    // A template that fails to load is reported as the step's result and does not fail the run:
    // the second step still runs after the first one failed.
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The list holds no signal line, so neither failure opened a command group that would have to
    // be closed again.
    const QList<QByteArray> expected = {
        "message: Einblende-Vorlage laden\tVorlage konnte nicht aus \"" + dir.file("missing.fade").toUtf8() +
            "\" geladen werden",
        "result: -982", "mode: 0",
        "message: Ausblende-Vorlage laden\tVorlage konnte nicht aus \"" + dir.file("bad.fade").toUtf8() +
            "\" geladen werden",
        "result: -947", "mode: 0", "selected: 0:0", "groups: 0"};
    EXPECT_EQ(lines(r.out), expected) << r.out.constData();
}

TEST_F(RmtoolArrgesture, BadStepsAndOptionsAreOneLine)
{
    // The first two cases lie just outside the view: with a width of 1200 the columns run from 0
    // to 1199. Track 7 does not exist in a project of three, and apply-xfade lacks its file. The
    // rest are unknown words for a button, a modifier, a step, an option, a direction and a
    // switch.
    const QList<QStringList> bad = {{"press:1200,10,left"}, {"dbl:-1,10,left"},   {"press:10,10,side"},
                                    {"move:10,10,left,meta"}, {"jump:1,1"},       {"--bogus", "1", "tick"},
                                    {"apply-fade", "sideways", "x.fade"},           {"apply-xfade", "0:0"},
                                    {"--select", "7:0", "tick"},                    {"--template-global", "maybe"}};
    for (const QStringList &args : bad) {
        const auto r = gesture(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        // Counting the tool's own prefix, not the lines, leaves room for messages of other origin
        // on the error stream.
        EXPECT_EQ(r.err.count("rmtool arrgesture: "), 1) << r.err.constData();
        EXPECT_FALSE(r.out.contains("signal: ")) << "nothing runs before the steps are checked";
    }
}

} // namespace
