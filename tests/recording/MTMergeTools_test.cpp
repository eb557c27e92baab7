// The application's merge tools: the take-file dialog answered through the dialogs seam
// (channels offered and chosen, effects box, duration, extension, remembered folder and
// duration box) and the engine it then picks; the render of a shortened take checked on
// its real file; and the peak measurement over real WAV clips with the normalising rule
// that leaves silence alone.

#include "doc/ClipTestFiles.h"

#include "basic/AudioConfiguration.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/levels.h"
#include "basic/resultcodes.h"
#include "basic/timetext.h"
#include "control/IMergeController.h"
#include "control/IMergeHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/bounce/FXBounceEngine.h"
#include "engine/interface/EngineInterfaces.h"
#include "file/AudioFile.h"
#include "gui/CustomFileDialog.h"
#include "recording/DetectPeak.h"
#include "recording/MTMergeTools.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Runs the merge tools and the peak measurement against a fake host. Host hands out a Controller
// that records progress and can cancel, a Switch holding the effects mode, and the settings.
// TakeFixture puts ScriptedUserDialogs in place of the real dialogs: a test queues an answer,
// calls askTakeFileName and reads back the recorded request. The chosen options stay in the
// MTMergeTools object and steer its later engine choice and render, while the last folder and the
// duration tick are shared between objects and so are reset in SetUp.
class Controller : public IMergeController {
public:
    bool startProgress(const QString &text, const QString &) override
    {
        texts << text;
        return true;
    }
    void stopProgress() override { ++stops; }
    bool setProgress(int percent) override
    {
        ++reports;
        // A negative cancelAt lets the work run to its end. Otherwise the first report at or above
        // it returns false, so 0 already refuses a report of 0 percent.
        return cancelAt < 0 || percent < cancelAt;
    }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return {}; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return -1; }

    int cancelAt = -1;
    QStringList texts;
    int stops = 0;
    int reports = 0;
};

class Switch : public IFXModeSwitch {
public:
    int FXMode() override { return mode; }
    void setFXMode(int m) override { mode = m; }
    // Starts at 2 so that a test can tell an untouched or restored mode from the 0 that is set
    // while an effect engine lives.
    int mode = 2;
};

class Host : public IMergeHost {
public:
    IMergeController *mergeController() override { return &ctrl; }
    IFXModeSwitch *fxModeSwitch() override { return &fx; }
    // Answers null for every mode, so an effect engine chosen in these tests cannot owe its choice
    // to a stack.
    ref_ptr<FXStackDoc> fxStack(int mode) override
    {
        asked.push_back(mode);
        return nullptr;
    }
    const MTSettings &settings() override { return s; }

    Controller ctrl;
    Switch fx;
    MTSettings s;
    std::vector<int> asked;
};

class TakeFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        // The tests count lengths in frames at this rate, for instance 3 * 48000 for three
        // seconds, and expect it in the format the dialog call fills in.
        Globals::AudioConfig().setSampleRate(48000);
        Globals::AudioConfig().setOutputGain(1.0);
        // The remembered folder and the duration tick outlive a tools object, so without these
        // resets one test's answers would show up in the next test's dialog.
        MergeTools::setTakeFolder(QString());
        CustomFileDialog::setTakeTimeChecked(false);
    }
    void TearDown() override
    {
        // The folder may lie in this test's temp folder and must not be remembered beyond it.
        MergeTools::setTakeFolder(QString());
        cliptest::ClipFixture::TearDown();
    }

    // A WAV made by sox from a synth or effect chain.
    QString sox(const QString &name, const QStringList &chain)
    {
        const QString p = dir.file(name);
        // The first two words of the chain are output options and go before the path, the rest are
        // effects and go after it: {"-c", "2", "synth", "1"} becomes "-c 2 <path> synth 1". The -n
        // in front stands for an empty input, since synth makes the signal.
        const auto r = rmtest::run("sox", QStringList{"-n", "-r", "48000", "-b", "16"} + chain.mid(0, 2)
                                               + QStringList{p} + chain.mid(2));
        EXPECT_EQ(r.exitCode, 0) << name.toStdString();
        return p;
    }
    ref_ptr<ClipDoc> clipOf(const QString &path)
    {
        AudioFileHandle in(fab.open(path), false, &fab);
        // ASSERT macros need a void function, so a failed open is only recorded here and the
        // length below falls back to 0.
        EXPECT_TRUE(in);
        const int32_t n = in ? int32_t(in->Length()) : 0;
        ref_ptr<ClipDoc> c(new ClipDoc);
        // One region over the whole file, from frame 0 for n frames.
        EXPECT_EQ(c->_insertRegion(0, path, 0, n), 0);
        return c;
    }
    std::vector<ScriptedUserDialogs::Call> saves() const
    {
        return dialogs.callsOf(ScriptedUserDialogs::CallKind::SaveFile);
    }

    Host host;
    ScriptedUserDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and never refers to a dialogs object that
    // is already gone.
    ScopedUserDialogs scope{&dialogs};
};

} // namespace

// Each row checks both directions of one dialog: what it was offered, and what its answer turned
// into. The chosen entry maps to a channel mode one lower, so Stereo (0) gives -1 and Rechts (3)
// gives 2. Only Stereo yields a two-channel format.
TEST_F(TakeFixture, TheTakeDialogsAnswersSetChannelsFormatEffectsAndTempo)
{
    struct Case {
        const char *what;
        int sourceChannels;
        ScriptedUserDialogs::TakeOptions answer;
        const char *typed; // the name typed, relative to the temp folder
        QStringList offered;
        int channelMode, formatChannels, fxMode;
        double tempo;
        const char *file;
    };
    const LocatorPos length = 3 * 48000;
    const QString orig = formatTime(length);
    // The answer holds the channel entry, the effects tick, the duration tick and the duration
    // text. Halving 144000 frames to 72000 gives a tempo of 2.0. A text that is unreadable or zero
    // still returns the path but leaves the tempo at 1.0, as does a good text whose box is not
    // ticked.
    const Case cases[] = {
        {"stereo, name without extension", 2, {0, false, false, {}}, "x", {"Stereo", "Mono", "Links", "Rechts"}, -1, 2,
         0, 1.0, "x.wav"},
        {"mono mix", 2, {1, false, false, {}}, "m.wav", {"Stereo", "Mono", "Links", "Rechts"}, 0, 1, 0, 1.0, "m.wav"},
        {"left", 2, {2, false, false, {}}, "l.wav", {"Stereo", "Mono", "Links", "Rechts"}, 1, 1, 0, 1.0, "l.wav"},
        {"right with effects", 2, {3, true, false, {}}, "r.wav", {"Stereo", "Mono", "Links", "Rechts"}, 2, 1, 3, 1.0,
         "r.wav"},
        {"mono source offers no sides", 1, {1, false, false, {}}, "n.wav", {"Stereo", "Mono"}, 0, 1, 0, 1.0, "n.wav"},
        {"halved duration", 2, {0, false, true, formatTime(length / 2)}, "h.wav", {"Stereo", "Mono", "Links", "Rechts"},
         -1, 2, 0, 2.0, "h.wav"},
        {"duration box unticked keeps the tempo", 2, {0, false, false, formatTime(length / 2)}, "u.wav",
         {"Stereo", "Mono", "Links", "Rechts"}, -1, 2, 0, 1.0, "u.wav"},
        {"unreadable duration", 2, {0, false, true, "abc"}, "a.wav", {"Stereo", "Mono", "Links", "Rechts"}, -1, 2, 0,
         1.0, "a.wav"},
        {"zero duration", 2, {0, false, true, "0"}, "z.wav", {"Stereo", "Mono", "Links", "Rechts"}, -1, 2, 0, 1.0,
         "z.wav"},
    };
    for (const Case &c : cases) {
        // Drops the calls of the row before, so that saves() holds this row's dialog alone.
        dialogs.clear();
        dialogs.answerTakeSave(dir.file(c.typed), -1, c.answer);
        MTMergeTools tools(host);
        // No row expects 99, so a channel mode that was not written shows up.
        int channelMode = 99;
        AudioFormat format;
        // The last argument is the effects mode to use if the effects box is ticked: FXMode() is 3
        // in that row and 0 in the others.
        const QString path = tools.askTakeFileName(c.sourceChannels, channelMode, length, format, 3);
        EXPECT_EQ(path, dir.file(c.file)) << c.what;
        // ASSERT rather than EXPECT, because the next line reads the first element.
        ASSERT_EQ(saves().size(), 1u) << c.what;
        const SaveFileRequest asked = saves()[0].save;
        EXPECT_EQ(asked.caption, "Wählen Sie einen Datei-Namen für den neuen Take!") << c.what;
        EXPECT_EQ(asked.channelLabel, "Kanäle") << c.what;
        EXPECT_EQ(asked.channels, c.offered) << c.what;
        EXPECT_EQ(asked.channel, 0) << c.what;
        EXPECT_EQ(asked.effectsText, "Effekte einrechnen") << c.what;
        EXPECT_EQ(asked.timeText, orig) << c.what;
        EXPECT_EQ(asked.timeCheckText, QString("Zeit von %1 anpassen auf").arg(orig)) << c.what;
        EXPECT_EQ(channelMode, c.channelMode) << c.what;
        EXPECT_EQ(format.channels, c.formatChannels) << c.what;
        EXPECT_EQ(format.sampleRate, 48000) << c.what;
        EXPECT_EQ(QString::fromStdString(format.extension()), ".wav") << c.what;
        EXPECT_EQ(tools.FXMode(), c.fxMode) << c.what;
        EXPECT_DOUBLE_EQ(tools.TempoRatio(), c.tempo) << c.what;
        EXPECT_FALSE(tools.CreateDisplayData()) << c.what;
        EXPECT_EQ(MTMergeTools::lastTakeFolder(), dir.path()) << c.what;
        EXPECT_EQ(host.fx.mode, 2) << c.what << ": choosing a stack switches no real-time effects";
    }
}

// The cancelled answer also picks another channel entry and ticks the effects box, so the checks
// prove that those choices are dropped. The duration tick is the exception: it is stored even on a
// cancel.
TEST_F(TakeFixture, ACancelledDialogChangesNothingAndTheFolderAndDurationBoxAreRemembered)
{
    // Given a first take saved into a sub folder with the duration box ticked
    QDir(dir.path()).mkdir("takes");
    dialogs.answerTakeSave(dir.file("takes/one.wav"), -1, {0, false, true, "0:01.000"});
    MTMergeTools first(host);
    int mode = 5;
    AudioFormat format;
    ASSERT_FALSE(first.askTakeFileName(2, mode, 48000 * 3, format, 1).isEmpty());
    // When the next dialog is cancelled
    dialogs.answerTakeSave(QString(), -1, {1, true, false, {}});
    // A second object, so whatever it knows of the first dialog must come from the shared state.
    MTMergeTools second(host);
    // An odd start value, which has to survive the cancel.
    int mode2 = 7;
    EXPECT_TRUE(second.askTakeFileName(2, mode2, 48000 * 3, format, 1).isEmpty());
    // Then it opened in the folder of the first, with the duration box ticked again and the
    // effects box preset from the settings, and it changed nothing
    ASSERT_EQ(saves().size(), 2u);
    EXPECT_EQ(saves()[1].save.dir, dir.file("takes"));
    EXPECT_TRUE(saves()[1].save.timeChecked);
    EXPECT_EQ(saves()[1].save.includeEffects, host.s.fxMergeDefault);
    EXPECT_EQ(mode2, 7);
    EXPECT_EQ(second.FXMode(), 0);
    EXPECT_DOUBLE_EQ(second.TempoRatio(), 1.0);
    // and the unticked box of the cancel is what the next dialog shows
    EXPECT_FALSE(CustomFileDialog::takeTimeChecked());
}

TEST_F(TakeFixture, AShortenedTakeIsRenderedThroughTheStretcherAndTheEffectsComeBack)
{
    const QString source = sox("st.wav", {"-c", "2", "synth", "3", "sine", "440", "sine", "1000"});
    // Asks for 72000 frames out of 144000, which gives a tempo ratio of 2.0.
    dialogs.answerTakeSave(dir.file("short"), -1, {0, false, true, formatTime(48000 * 3 / 2)});
    MTMergeTools tools(host);
    int channelMode = 0;
    AudioFormat format;
    const QString path = tools.askTakeFileName(2, channelMode, 48000 * 3, format, 1);
    ASSERT_EQ(path, dir.file("short.wav"));
    // The engine for a changed tempo is the effect engine even without a stack
    {
        // The engine takes the effects mode to 0 for its lifetime and its destruction puts the old
        // one back, so the inner check must run before this block closes and the outer one after
        // it.
        std::unique_ptr<UIBounceEngineInterface> engine(tools.createClipEngine(clipOf(source)));
        EXPECT_NE(dynamic_cast<FXBounceEngine *>(engine.get()), nullptr);
        EXPECT_EQ(host.fx.mode, 0);
    }
    EXPECT_EQ(host.fx.mode, 2);
    // The user picks another real-time stack while the tools live; the render keeps it.
    host.fx.mode = 3;
    // The range 0 to -1 covers the whole clip, as the length checked below shows. The clip, format
    // and path are those the dialog call settled.
    ASSERT_EQ(tools.mergeClip(clipOf(source), 0, -1, channelMode, path, &format, true, true), 0);
    // The mode to restore has to be read when the render starts. One saved when the tools were
    // built would bring back 2 here.
    EXPECT_EQ(host.fx.mode, 3);
    AudioFileHandle in(fab.open(path), false, &fab);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->Channels(), 2);
    // The stretcher need not hit the length to the frame: 144000 frames at double tempo make
    // 72000, give or take 2400, which is 50 ms.
    EXPECT_NEAR(double(in->Length()), 72000.0, 2400.0);
}

TEST(Normalize, SilenceHasNoLevelToRaiseAndAudibleClipsReachTheTarget)
{
    struct Case {
        float peak, gain;
        double target;
        int rc;
        double gainDb; // of the new gain; the gain unchanged when rc != 0
    };
    // The new gain in dB is the old gain plus target minus peak: with a peak of -9, a gain of -2
    // and a target of -3 it is -2 + 6 = 4. A clip that is too loud is lowered by the same sum, and
    // a very quiet one is raised without a cap, here by 77 dB.
    const Case cases[] = {
        {dbToLinear(-9.0), 1.0f, -3.0, 0, 6.0},
        {dbToLinear(-9.0), dbToLinear(-2.0), -3.0, 0, 4.0},
        {dbToLinear(-1.0), 1.0f, -3.0, 0, -2.0},
        {dbToLinear(-80.0), 1.0f, -3.0, 0, 77.0},
        {0.0f, 1.0f, -3.0, rc::NOTHING_TO_ACT_ON, 0.0},
        {0.0f, dbToLinear(-6.0), -3.0, rc::NOTHING_TO_ACT_ON, -6.0},
    };
    for (const Case &c : cases) {
        // Starts at the old gain, so a call that fails must leave it as it was to pass the check
        // in dB.
        float gain = c.gain;
        EXPECT_EQ(peakdetect::normalizedGain(c.peak, c.gain, c.target, gain), c.rc) << c.peak;
        EXPECT_NEAR(linearToDb(gain), c.gainDb, 0.001) << c.peak;
    }
    struct TextCase {
        float peak;
        const char *level, *target;
        int rc;
        double factorDb;
    };
    // The factor comes from the two texts, target minus level, and not from the peak: 0.5 is about
    // -6.02 dB and would give 3.02 instead of 3.0, outside the tolerance. The peak only tells
    // silence apart. A decimal comma is read like a point, so "-6,0" to "-1,5" gives 4.5.
    const TextCase texts[] = {
        {0.5f, "-6.0", "-3.0", 0, 3.0},   {0.5f, "-3.0", "-3.0", 0, 0.0},
        {0.5f, "-6.0", "abc", rc::INVALID_ARGUMENT, 0.0}, {0.0f, "-191", "-3.0", rc::NOTHING_TO_ACT_ON, 0.0},
        {0.5f, "-6,0", "-1,5", 0, 4.5},   {0.5f, "-6.0", "nan", rc::INVALID_ARGUMENT, 0.0},
    };
    for (const TextCase &c : texts) {
        // A factor of 1.0 is 0 dB, which is what the failing rows expect to find untouched.
        double factor = 1.0;
        EXPECT_EQ(peakdetect::normalizeFactor(c.peak, c.level, c.target, factor), c.rc) << c.level << c.target;
        EXPECT_NEAR(linearToDb(float(factor)), c.factorDb, 0.001) << c.level << c.target;
    }
}

TEST_F(TakeFixture, TheMeasuredPeakIsTheMixOfTheRangeAndACancelKeepsTheLevel)
{
    // synth makes a full-scale sine, so the gain effect sets the peak directly: -9 dB here, -12 dB
    // for the other file.
    const QString a = sox("a.wav", {"-c", "2", "synth", "2", "sine", "440", "gain", "-9"});
    const QString b = sox("b.wav", {"-c", "2", "synth", "2", "sine", "1000", "gain", "-12"});
    ref_ptr<ArrangerDoc> arrangement(new ArrangerDoc(2));
    ASSERT_EQ(arrangement->Track(0)->_addClip(clipOf(a), 0), 0);
    // 24000 frames are 0.5 s, the same delay that the reference gets from its pad effect.
    ASSERT_EQ(arrangement->Track(1)->_addClip(clipOf(b), 24000), 0);
    // The reference: the two files mixed at their placements by sox
    const auto ref = rmtest::run("sox", {"-m", "-v", "1", a, "-v", "1", "|sox " + b + " -p pad 0.5", "-n", "trim",
                                         "0", "2.5", "stats"});
    // The explicit volumes of 1 keep sox from scaling its inputs down when it mixes, so its sum is
    // comparable with the arrangement's.
    ASSERT_EQ(ref.exitCode, 0);
    // The stats effect prints to the error stream, not to standard output.
    const QString stats = QString::fromUtf8(ref.err);
    const int at = int(stats.indexOf("Pk lev dB"));
    ASSERT_GE(at, 0) << stats.toStdString();
    // The label is 9 characters long, and the first figure after it is the overall peak, ahead of
    // those of the single channels.
    const double expected = stats.mid(at + 9).trimmed().section(' ', 0, 0).toDouble();

    float level = -1.0f;
    // 120000 frames are 2.5 s, the stretch the reference was trimmed to: the second clip starts at
    // 24000 and lasts 96000.
    ASSERT_EQ(peakdetect::detectPeakOfArrangement(arrangement, 0, 120000, level, &host.ctrl), 0);
    EXPECT_NEAR(linearToDb(level), expected, 0.1);
    EXPECT_EQ(host.ctrl.texts, QStringList{"Ermittle Maximalpegel..."});
    EXPECT_EQ(host.ctrl.stops, 1);

    // Only the first clip's stretch: its own peak
    float first = -1.0f;
    // The range ends before the second clip starts at 24000. Without a controller the measurement
    // runs with no progress display.
    ASSERT_EQ(peakdetect::detectPeakOfArrangement(arrangement, 0, 20000, first, nullptr), 0);
    EXPECT_NEAR(linearToDb(first), -9.0, 0.1);

    // A cancel keeps what level held, shows no message
    host.ctrl.cancelAt = 0;
    float kept = 0.25f;
    EXPECT_EQ(peakdetect::detectPeakOfArrangement(arrangement, 0, 120000, kept, &host.ctrl), rc::RENDER_CANCELLED);
    EXPECT_EQ(kept, 0.25f);
    EXPECT_TRUE(dialogs.calls().empty());
    // Nothing to render
    EXPECT_EQ(peakdetect::detectPeakOfArrangement(arrangement, 0, 0, kept, nullptr), rc::NO_OBJECT);
    // An empty range and a missing arrangement give the same code, which differs from that of a
    // cancel.
    EXPECT_EQ(peakdetect::detectPeakOfArrangement(nullptr, 0, 100, kept, nullptr), rc::NO_OBJECT);
}

TEST_F(TakeFixture, MutedClipsMeasureAsSilence)
{
    const QString a = sox("a.wav", {"-c", "2", "synth", "1", "sine", "440"});
    ref_ptr<ArrangerDoc> arrangement(new ArrangerDoc(2));
    ASSERT_EQ(arrangement->Track(0)->_addClip(clipOf(a), 0), 0);
    ASSERT_EQ(arrangement->Track(1)->_addClip(clipOf(a), 0), 0);
    ASSERT_EQ(arrangement->Track(0)->setClipMuted(0, true), 0);
    ASSERT_EQ(arrangement->Track(1)->setClipMuted(0, true), 0);
    float level = -1.0f;
    // Muted clips are still something to render, so the call succeeds with a level of exactly 0
    // instead of returning NO_OBJECT.
    ASSERT_EQ(peakdetect::detectPeakOfArrangement(arrangement, 0, 48000, level, nullptr), 0);
    EXPECT_EQ(level, 0.0f);
    float gain = 1.0f;
    // The silent level goes on into the normalising rule, which refuses it and leaves the gain
    // alone.
    EXPECT_EQ(peakdetect::normalizedGain(level, 1.0f, -3.0, gain), rc::NOTHING_TO_ACT_ON);
    EXPECT_EQ(gain, 1.0f);
}
