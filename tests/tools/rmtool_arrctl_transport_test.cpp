// rmtool arrctl's transport, level and drop actions end to end: a 4-track project whose
// content ends after 100 s, the arranger playing on the recording fake engine (its calls
// printed), the speed and master gain fields fed good and bad text, the marker dialog's
// MIDI command edits at a given clock, and files dropped and converted into the project.

#include "ArrctlToolFixture.h"

#include "app/project/MTDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

#include <QDir>

namespace arrctltransport {

using arrctltest::kRate;

class ArrctlTransport : public arrctltest::ArrctlToolTest {
protected:
    void SetUp() override
    {
        ArrctlToolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makeProject();
    }
    // A fresh project: a run's journal would otherwise bring its edits into the next run.
    void makeProject()
    {
        QDir(project).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(project));
        sox({"-n", "-r", "48000", "-c", "1", "-b", "16", project + "a.wav", "synth", "1", "sine", "440"});
        // One clip at 100 s, one arrangement marker at 30 s.
        setCurrentProjectDir(project);
        {
            MTDoc doc;
            const ProjectConfig config{kRate, 4};
            doc.newDocument(&config, true);
            ref_ptr<ClipDoc> c(new ClipDoc);
            ASSERT_EQ(c->_insertRegion(0, project + "a.wav", 0, -1), 0);
            c->setTitle("A");
            ASSERT_EQ(doc.Arranger()->Track(0)->_addClip(c, 100 * kRate), 0);
            ASSERT_GE(doc.Arranger()->TextMarkers()->_insertMarker(30 * kRate, "Mitte"), 0);
            ASSERT_EQ(doc.saveAs(project), 0);
        }
        setCurrentProjectDir(QString());
    }
};

TEST_F(ArrctlTransport, LoopModeFourHandsTheEngineTheOuterAndInnerRanges)
{
    // Selection 1:00 + 10 s, "innerOuterPlayTime" 3 s.
    const auto r = arrctl({"loop-mode", "+", "loop-mode", "+", "play", "--engine", "fake", "--selection", "2880000",
                           "480000", "--set", "innerOuterPlayTime=3", "--no-save"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> engine = lines(r.out, "engine");
    EXPECT_TRUE(engine.contains("setOuterRange 2736000 768000")) << r.out.constData();
    EXPECT_TRUE(engine.contains("setInnerRange 2880000 480000"));
    EXPECT_TRUE(engine.contains("setLoopMode 4"));
    EXPECT_EQ(engine.last(), "start");
}

TEST_F(ArrctlTransport, TheLocatorFollowsTheTicksAndResetGoesToThePlayStartThenToZero)
{
    const auto r = arrctl({"play", "+", "tick", "150000", "+", "stop", "+", "reset-locator", "+", "reset-locator",
                           "--engine", "fake", "--locator", "96000", "--no-save"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lines(r.out, "locator"), (QList<QByteArray>{"96000", "150000", "150000", "96000", "0"}));
    EXPECT_EQ(lines(r.out, "peak"), QList<QByteArray>{"-192dB"});
    EXPECT_TRUE(lines(r.out, "engine").contains("stop"));
}

// Without --engine fake the arranger plays on the application's engine on the null device:
// "run" pumps that much silence through it, the locator moves with the audio, the clip at
// 100 s is heard and the master read-out shows it; stopped, nothing moves or sounds.
TEST_F(ArrctlTransport, TheRealEngineOnTheNullDevicePlaysTheArrangement)
{
    struct Case {
        const char *what;
        QStringList actions;
        int locatorMin, locatorMax; // the locator after the run
        int soundingMin, soundingMax; // frames of the output with sound
        bool heard;
    };
    // Play from 99 s for 3 s: the 1 s clip at 100 s is heard whole.
    const int from = 99 * kRate;
    const int block = 256;
    const Case cases[] = {
        {"playing", {"play", "+", "run", "3", "+", "stop"}, from + 3 * kRate - 8 * block, from + 3 * kRate,
         kRate - 4 * block, kRate + 4 * block, true},
        {"stopped", {"run", "1"}, from, from, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = arrctl(c.actions + QStringList{"--locator", QString::number(from), "--no-save"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        for (const QByteArray &rc : lines(r.out, "rc"))
            EXPECT_EQ(rc, "0");
        EXPECT_TRUE(lines(r.out, "engine").isEmpty()) << "no fake engine";
        const QList<QByteArray> output = lines(r.out, "output");
        ASSERT_EQ(output.size(), 1) << r.out.constData();
        const int sounding = output[0].split(' ').at(0).toInt();
        const double peak = output[0].split(' ').at(1).toDouble();
        EXPECT_GE(sounding, c.soundingMin) << r.out.constData();
        EXPECT_LE(sounding, c.soundingMax);
        // The run's locator line is the one just before its output line.
        QList<QByteArray> locators = lines(r.out.left(r.out.indexOf("output: ")), "locator");
        ASSERT_FALSE(locators.isEmpty()) << r.out.constData();
        const int locator = locators.last().toInt();
        EXPECT_GE(locator, c.locatorMin) << r.out.constData();
        EXPECT_LE(locator, c.locatorMax);
        const QByteArray shown = lines(r.out, "peak").value(0);
        if (c.heard) {
            EXPECT_GT(peak, 0.5) << "a full-scale sine";
            EXPECT_LE(peak, 1.001);
            EXPECT_NE(shown, "-192dB");
        } else {
            EXPECT_EQ(peak, 0.0);
            EXPECT_EQ(shown, "-192dB");
        }
    }
}

TEST_F(ArrctlTransport, SpeedFieldAndSliderTakeNumbersOnly)
{
    struct Case {
        QStringList actions;
        QByteArray speed; // the last "speed:" line
    };
    const Case cases[] = {
        {{"speed-text", "125"}, "2 1.2500"},
        {{"speed-text", "1000"}, "2 4.0000"},
        {{"speed-text", "1e9"}, "2 4.0000"},
        {{"speed-text", "125", "+", "speed-text", "abc"}, "2 1.2500"},
        {{"speed-text", "125", "+", "speed-text", ""}, "2 1.2500"},
        {{"speed-slider", "-5000"}, "2 0.5000"},
        {{"speed-slider", "2500"}, "2 1.5000"},
        {{"speed-slider", "5000"}, "2 2.0000"},
    };
    for (const Case &c : cases) {
        const auto r = arrctl(c.actions + QStringList{"--engine", "fake", "--no-save"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QList<QByteArray> speed = lines(r.out, "speed");
        ASSERT_FALSE(speed.isEmpty()) << c.actions.join(' ').toStdString();
        EXPECT_EQ(speed.last(), c.speed) << c.actions.join(' ').toStdString();
    }
}

TEST_F(ArrctlTransport, TheMasterFieldReadsItsNumberAndLeavesTheGainForText)
{
    struct Case {
        const char *text;
        QByteArray master;
    } cases[] = {
        {"-6,5", "0.4732\t-6.5dB"},      {"-6.5dB", "0.4732\t-6.5dB"}, {"30", "16.0000\t24.1dB"},
        {"1e30", "16.0000\t24.1dB"},     {"abc", "1.0000\t0.0dB"},     {"", "1.0000\t0.0dB"},
        {"nan", "1.0000\t0.0dB"},        {"inf", "1.0000\t0.0dB"},     {"1.000,5", "1.0000\t0.0dB"},
        {"0x10", "1.0000\t0.0dB"},
    };
    for (const Case &c : cases) {
        const auto r = arrctl({"master-text", c.text, "--no-save"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(lines(r.out, "master"), QList<QByteArray>{c.master}) << c.text;
    }
}

TEST_F(ArrctlTransport, QuickMidiCommandEditsOfTheMarkerDialogJoinOneStep)
{
    struct Case {
        const char *second;
        const char *steps;
    } cases[] = {{"5", "1"}, {"15", "2"}};
    for (const Case &c : cases) {
        makeProject();
        const auto r = arrctl({"dialog-marker-command", "0", "90 40 7f", "0", "+", "dialog-marker-command", "0",
                               "90 41 7f", c.second, "--no-save", "--undo-check"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(lines(r.out, "rc"), (QList<QByteArray>{"0", "0"}));
        EXPECT_EQ(lines(r.out, "steps"), QList<QByteArray>{c.steps}) << c.second;
        EXPECT_EQ(lines(r.out, "undo"), QList<QByteArray>{"Marker MIDI Ereignis ändern"});
    }
    // A marker the list does not have.
    const auto r = arrctl({"dialog-marker-command", "3", "90 40 7f", "0", "--no-save"});
    EXPECT_EQ(lines(r.out, "rc"), QList<QByteArray>{"-971"});
    EXPECT_EQ(lines(r.out, "steps"), QList<QByteArray>{"0"});
}

TEST_F(ArrctlTransport, DroppedFilesAreConvertedIntoTheProjectAndATooLowTrackPlacesNothing)
{
    sox({"-n", "-r", "44100", "-c", "1", "-b", "16", dir.file("b44.wav"), "synth", "2", "sine", "550"});
    auto r = arrctl({"drop", "1", "48000", "same", dir.file("b44.wav"), dir.file("b44.wav"), "--undo-check"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lines(r.out, "rc"), QList<QByteArray>{"0"});
    EXPECT_EQ(lines(r.out, "undo"), QList<QByteArray>{"Clips einfügen"});
    const QList<QByteArray> regions = lines(r.out, "region");
    ASSERT_EQ(regions.size(), 3);
    // 2 s at 48 kHz, end to end, in a copy inside the project.
    EXPECT_TRUE(regions.at(1).startsWith("1 0 0 0 96000\tb44")) << regions.at(1).constData();
    EXPECT_TRUE(regions.at(2).startsWith("1 1 0 0 96000\tb44")) << regions.at(2).constData();
    EXPECT_TRUE(lines(r.out, "clip").at(2).startsWith("1 1 144000 96000")) << r.out.constData();
    EXPECT_FALSE(regions.at(1).contains('/'));

    r = arrctl({"drop", "3", "0", "each", dir.file("b44.wav"), dir.file("b44.wav"), "--no-save"});
    EXPECT_EQ(lines(r.out, "rc"), QList<QByteArray>{"-971"});
    EXPECT_EQ(lines(r.out, "steps"), QList<QByteArray>{"0"});
}

} // namespace arrctltransport
