// Mixdowns of arrangement ranges through the real merge tools and bounce engine on WAV files
// made by sox: the file of a range equals the source trimmed by sox within one 16-bit step,
// with its length, channels and rate; cancelled questions and empty ranges leave no file; a
// take is named from the template inside the project and handed to the pool; the take
// dialog is prepared and read by its named widgets (a mono arrangement gives a mono take);
// two clips normalised together mix down to full scale; a database mixdown renders into the
// export folder and registers the file under the project's or the clip's title, or hands a
// later-saving database the range itself.

#include "ArrangerFakes.h"
#include "doc/ClipTestFiles.h"

#include "arranger/ArrangerClipActions.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/AudioConfiguration.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "basic/timetext.h"
#include "control/IMergeController.h"
#include "control/IMergeHost.h"
#include "control/MergeTools.h"
#include "file/AudioFile.h"
#include "recording/MixdownTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Plays the application's side of a mixdown. The public fields set its answers in advance, and the
// two lists record what the mixdown passed to the database.
class Controller : public IMergeController {
public:
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    // Returning false tells the renderer to stop. With cancelAt at -1 it never does; with 10, a
    // report of 9 percent goes on and one of 10 or more cancels.
    bool setProgress(int percent) override { return cancelAt < 0 || percent < cancelAt; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &path, const QString &title) override
    {
        // The file is recorded before the answer is given, so a refused registration shows up in
        // the list as well.
        registered.emplace_back(path, title);
        return registerAnswer;
    }
    QString dbExportTarget() override { return exportFolder; }
    QString projectDir() override { return {}; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return -1; }
    std::optional<int> handOverToDatabase(const DatabaseMergeRequest &request) override
    {
        // No value means the database does not take the production over, and the mixdown then
        // renders a file and registers it. Any number, even an error code, ends the matter there.
        if (!handOverAnswer)
            return std::nullopt;
        handedOver.push_back(request);
        return handOverAnswer;
    }
    int cancelAt = -1;
    // The database side: an export folder (none: the user cancelled), what it was handed.
    QString exportFolder;
    int registerAnswer = 0;
    std::vector<std::pair<QString, QString>> registered;
    // A database that takes the production later answers with this.
    std::optional<int> handOverAnswer;
    std::vector<DatabaseMergeRequest> handedOver;
};

// Gives the merge tools their controller and settings. The settings are its own, apart from
// host.s, where the tests set the take naming. Returning no effect stack is what makes the take
// dialog hide its effects box.
class MergeHost : public IMergeHost {
public:
    IMergeController *mergeController() override { return &ctrl; }
    IFXModeSwitch *fxModeSwitch() override { return nullptr; }
    ref_ptr<FXStackDoc> fxStack(int) override { return nullptr; }
    const MTSettings &settings() override { return s; }
    Controller ctrl;
    MTSettings s;
};

// The flags used are -s for samples per channel, -c for channels and -r for the rate. The line end
// is trimmed, and the result stays text, so the tests compare it with strings.
QString soxi(const char *flag, const QString &path)
{
    return QString::fromUtf8(rmtest::run("soxi", {flag, path}).out).trimmed();
}

// sox's "Maximum amplitude" of a file, or of the difference of two (b subtracted from a).
double maxAmplitude(const QString &a, const QString &b = QString())
{
    // Mixing the second file at volume -1 subtracts it. Both volumes are given explicitly, because
    // sox otherwise scales the inputs down when mixing, which would make a difference look smaller
    // than it is.
    const QStringList args = b.isEmpty() ? QStringList{a, "-n", "stat"}
                                         : QStringList{"-m", "-v", "1", a, "-v", "-1", b, "-n", "stat"};
    // The stat effect writes its figures to the error stream, so that is what gets read.
    const QString err = QString::fromUtf8(rmtest::run("sox", args).err);
    const auto m = QRegularExpression("Maximum amplitude:\\s*([-0-9.e]+)").match(err);
    // Without a figure the result is -1, which would pass an upper limit. Tests that compare two
    // files therefore check for at least 0 first.
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

// Sets up real WAV reading, merge tools and an empty project folder around the arranger control.
// Only the user, the database and the host are played by fakes.
class ArrangerMixdown : public arrfake::ControlFixture {
protected:
    void SetUp() override
    {
        // The test is skipped, not failed, where the tools are not installed, since the sources
        // and the references both come from them.
        if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
            GTEST_SKIP() << "sox is missing";
        // Formats must be known to the factory before a clip can be opened. The factory is a
        // member of the fixture but installed globally, so TearDown has to take it out again.
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        Globals::setAudioFab(&fab);
        // The output gain is global and would scale each rendered sample; at 1.0 the result can be
        // compared with the source directly.
        Globals::AudioConfig().setOutputGain(1.0);
        // With no take folder set, takes land in the project folder. The setting is static and is
        // reset in TearDown too, so it can't leak into the next test.
        MergeTools::setTakeFolder(QString());
        // Each mixdown gets fresh merge tools on the same mergeHost, so what its controller
        // recorded survives the call.
        host.mergeTools = [this] { return std::make_unique<MixdownTools>(mergeHost); };
        ASSERT_TRUE(QDir(dir.path()).mkpath("Sendung 12"));
        // The folder's name matters, not just its place: "Sendung 12" is expected in take names
        // and database titles.
        host.project = dir.file("Sendung 12");
        ControlFixture::SetUp();
    }
    void TearDown() override
    {
        ControlFixture::TearDown();
        // The undo steps, the arrangement and the requests handed over may still hold audio files,
        // so they are released before the factory is withdrawn.
        host.mgr.clear();
        arr = nullptr;
        mergeHost.ctrl.handedOver.clear(); // the arrangements handed over hold their files
        MergeTools::setTakeFolder(QString());
        Globals::setAudioFab(nullptr);
    }
    QString sox(const QString &name, int channels, const QStringList &chain)
    {
        // Everything is made at 48000 Hz and 16 bit, so in these tests one second is 48000
        // positions, and a position equals one sample of the source.
        const QString p = dir.file(name);
        const auto r = rmtest::run("sox", QStringList{"-n", "-r", "48000", "-b", "16", "-c", QString::number(channels), p}
                                               + chain);
        EXPECT_EQ(r.exitCode, 0) << name.toStdString();
        return p;
    }
    ref_ptr<ClipDoc> clipOf(const QString &path)
    {
        // The file is opened only to learn its length; the clip then gets one region over the
        // whole file. If opening fails the length is 0 and the expectation below reports it.
        AudioFileHandle in(fab.open(path), false, &fab);
        EXPECT_TRUE(in);
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, path, 0, in ? int32_t(in->Length()) : 0), 0);
        return c;
    }
    // One track per clip list entry (position, file).
    void arrange(const std::vector<std::pair<int, QString>> &clips, bool oneTrack)
    {
        // With oneTrack the clips share track 0 and the positions keep them apart. Otherwise the
        // n-th clip goes on the n-th track, t moving on with each clip.
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(oneTrack ? 1 : int(clips.size())));
        int t = 0;
        for (const auto &[pos, file] : clips)
            EXPECT_GE(arr->Track(oneTrack ? 0 : t++)->_addClip(clipOf(file), pos), 0);
        control->setDoc(arr);
    }
    // The audio files of a folder (display data made for a source does not count).
    QStringList filesIn(const QString &path) const { return QDir(path).entryList({"*.wav"}, QDir::Files); }

    rmtest::TempDir dir;
    AudioFactory fab;
    MergeHost mergeHost;
    ScriptedUserDialogs dialogs;
    // Must be declared after dialogs: it takes their address, and members are destroyed in reverse
    // order, so it goes first.
    ScopedUserDialogs scope{&dialogs};
};

TEST_F(ArrangerMixdown, AFileOfARangeEqualsTheSourceTrimmedBySox)
{
    // The channels carry different tones, 440 and 660 Hz, so swapped or merged channels would show
    // up in the difference.
    const QString src = sox("src.wav", 2, {"synth", "20", "sine", "440", "sine", "660", "vol", "0.5"});
    arrange({{0, src}}, true);
    const QString out = dir.file("mix.wav");
    dialogs.answerTakeSave(out, -1, {0, false, false, {}});
    // Start and length are both 480000, which is the range from 10 s to 20 s, the second half of
    // the source.
    ASSERT_EQ(control->merge2FileArrangerSelection(arr, 480000, 480000), 0);
    EXPECT_EQ(control->lastMixdownFile(), out);
    EXPECT_EQ(soxi("-s", out), "480000");
    EXPECT_EQ(soxi("-c", out), "2");
    EXPECT_EQ(soxi("-r", out), "48000");
    const QString ref = dir.file("ref.wav");
    ASSERT_EQ(rmtest::run("sox", {src, ref, "trim", "480000s", "480000s"}).exitCode, 0);
    const double diff = maxAmplitude(out, ref);
    EXPECT_GE(diff, 0.0);
    // One step is 1/32768. The limit of 1.5 steps lets a rounding difference of one step through
    // and fails at two.
    EXPECT_LE(diff, 1.5 / 32768.0) << "within one 16-bit step";
}

TEST_F(ArrangerMixdown, CancelledOrEmptyMixdownsLeaveNoFile)
{
    const QString src = sox("src.wav", 2, {"synth", "3", "sine", "440"});
    arrange({{0, src}}, true);
    // Taken after the source was made, so the list already holds src.wav and a later change can
    // only come from a mixdown.
    const QStringList before = filesIn(dir.path());

    // An empty file name is how the dialog reports that the user cancelled.
    dialogs.answerTakeSave(QString(), -1, {0, false, false, {}});
    EXPECT_EQ(control->merge2FileArrangerSelection(arr, 0, 48000), 0) << "a cancelled question is no failure";
    EXPECT_EQ(filesIn(dir.path()), before);

    // Forgets the question asked above; otherwise the check for no calls after the loop could not
    // hold.
    dialogs.clear();
    // A negative length is treated like an empty one. The range is tested before the user is asked
    // and before anything is written.
    for (const LocatorDiff length : {0, -1}) {
        EXPECT_EQ(control->merge2FileArrangerSelection(arr, 0, length), rc::NO_OBJECT);
        EXPECT_EQ(control->merge2TakeArrangerSelection(arr, 0, length), rc::NO_OBJECT);
        EXPECT_EQ(control->merge2DBArrangerSelection(arr, 0, length), rc::NO_OBJECT);
    }
    EXPECT_TRUE(dialogs.calls().empty()) << "nothing is asked for an empty range";

    // Cancelled while rendering: -942 and no partial file.
    mergeHost.ctrl.cancelAt = 10;
    // The user did choose a file this time, so rendering starts and is stopped at 10 percent; the
    // list must still be the old one, without part.wav.
    dialogs.answerTakeSave(dir.file("part.wav"), -1, {0, false, false, {}});
    EXPECT_EQ(control->merge2FileArrangerSelection(arr, 0, 3 * 48000), rc::RENDER_CANCELLED);
    EXPECT_EQ(filesIn(dir.path()), before);
}

TEST_F(ArrangerMixdown, ATakeIsNamedFromTheTemplateInsideTheProjectAndGoesToThePool)
{
    const QString src = sox("src.wav", 2, {"synth", "3", "sine", "440"});
    arrange({{0, src}}, true);
    // With the question switched off the remembered answer decides what happens to the take, and 2
    // means handing it to the pool.
    host.s.askForTakeName = false;
    host.s.lastMergeTakeAnswer = 2;
    struct Case {
        const char *pattern;
        LocatorPos start;
        QString file;
    };
    const QString date = QDateTime::currentDateTime().toString("dd-MM-yyyy");
    // %p becomes the name of the project folder, %d the date and %s the start of the range as a
    // time. Colons in that time turn into underscores for the file name.
    const Case cases[] = {
        {"%p_%d", 0, "Sendung 12_" + date + ".wav"},
        {"Teil %s", 48000, "Teil " + formatTime(48000).replace(':', '_') + ".wav"},
    };
    for (const Case &c : cases) {
        // Emptied for each pattern, so that the size of 1 below counts this take alone.
        host.takesAdded.clear();
        host.s.mergeFileBase = c.pattern;
        ASSERT_EQ(control->merge2TakeArrangerSelection(arr, c.start, 48000), 0) << c.pattern;
        const QString path = QDir(host.project).filePath(c.file);
        ASSERT_EQ(host.takesAdded.size(), 1u) << c.pattern;
        EXPECT_EQ(host.takesAdded[0].first, path) << c.pattern;
        EXPECT_EQ(host.takesAdded[0].second, c.file) << c.pattern << ": titled with its name inside the project";
        EXPECT_EQ(soxi("-s", path), "48000") << c.pattern;
        EXPECT_EQ(soxi("-c", path), "2") << c.pattern << ": without the dialog all channels";
    }
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_TRUE(formatTime(48000).contains(':')) << "the case above needs a colon to replace";
}

TEST_F(ArrangerMixdown, TheTakeDialogIsPreparedAndReadByItsNamedWidgets)
{
    const QString src = sox("mono.wav", 1, {"synth", "3", "sine", "440"});
    arrange({{0, src}}, true);
    host.s.askForTakeName = true;
    host.s.mergeFileBase = "Take";
    // The start values are the opposite of what is expected, for example -1 for the channel and
    // true for channelsEnabled. If the dialog were never opened, the checks would fail.
    struct Seen {
        QString name, stretchText, dest;
        int channel = -1;
        bool channelsEnabled = true, okCutterHidden = false, fxHidden = false;
    } seen;
    // Builds a callback that acts as the user in the dialog and returns the button pressed. It
    // runs after play has returned, so it copies button, name and showAgain and refers only to
    // seen, which lives as long as the test.
    const auto play = [&seen](int button, const QString &name, bool showAgain) {
        return [&seen, button, name, showAgain](QDialog &d) {
            // The fields are read before they are changed, so seen holds what the dialog offered.
            // A widget that is renamed makes findChild return null and the callback crash, so the
            // names are part of the dialog's contract.
            seen.name = d.findChild<QLineEdit *>("textEdit")->text();
            seen.stretchText = d.findChild<QCheckBox *>("timeStretchEnable")->text();
            seen.dest = d.findChild<QLineEdit *>("timeStretchDest")->text();
            seen.channel = d.findChild<QComboBox *>("cbChannels")->currentIndex();
            seen.channelsEnabled = d.findChild<QComboBox *>("cbChannels")->isEnabled();
            seen.okCutterHidden = d.findChild<QPushButton *>("buttonOkCutter")->isHidden();
            seen.fxHidden = d.findChild<QCheckBox *>("enableFX")->isHidden();
            d.findChild<QLineEdit *>("textEdit")->setText(name);
            d.findChild<QCheckBox *>("showAgain")->setChecked(showAgain);
            return button;
        };
    };

    // Cancelled: nothing written, nothing remembered.
    host.s.lastMergeTakeAnswer = 1;
    // The name and the tick are set even though the dialog is cancelled; that neither is taken
    // over is the point of this part.
    dialogs.answerDialog(play(0, "x", true));
    ASSERT_EQ(control->merge2TakeArrangerSelection(arr, 0, 2 * 48000), 0);
    EXPECT_TRUE(host.takesAdded.empty());
    EXPECT_EQ(filesIn(host.project), QStringList());
    EXPECT_EQ(host.s.lastMergeTakeAnswer, 1);
    EXPECT_TRUE(host.s.askForTakeName);
    EXPECT_EQ(seen.name, "Take");
    // The target time starts out as the length of the range, here 2 s, which also stands in the
    // label of the stretch box.
    EXPECT_EQ(seen.dest, formatTime(2 * 48000));
    EXPECT_EQ(seen.stretchText, QString("Zeitanpassung von %1 min auf").arg(formatTime(2 * 48000)));
    EXPECT_EQ(seen.channel, 1) << "a mono arrangement offers mono";
    EXPECT_FALSE(seen.channelsEnabled);
    EXPECT_TRUE(seen.okCutterHidden);
    EXPECT_TRUE(seen.fxHidden) << "without a master stack";

    // To the pool, renamed, not asked again: a mono take.
    dialogs.answerDialog(play(2, "Moderation", true));
    ASSERT_EQ(control->merge2TakeArrangerSelection(arr, 0, 2 * 48000), 0);
    const QString path = QDir(host.project).filePath("Moderation.wav");
    ASSERT_EQ(host.takesAdded.size(), 1u);
    EXPECT_EQ(host.takesAdded[0].first, path);
    EXPECT_EQ(soxi("-c", path), "1");
    EXPECT_EQ(soxi("-s", path), "96000");
    EXPECT_EQ(host.s.lastMergeTakeAnswer, 2);
    // Ticking showAgain switches the question off, the reverse of what the widget's name suggests.
    EXPECT_FALSE(host.s.askForTakeName);
    EXPECT_LE(maxAmplitude(path), 1.0);
}

TEST_F(ArrangerMixdown, TwoClipsNormalisedTogetherMixDownToFullScale)
{
    // Peaks at -6 and -12 dBFS, one after the other.
    const QString a = sox("a.wav", 2, {"synth", "1", "sine", "440", "vol", "0.5012"});
    const QString b = sox("b.wav", 2, {"synth", "1", "sine", "440", "vol", "0.2512"});
    arrange({{0, a}, {48000, b}}, true);
    ClipDocList clips;
    clips.append(arr->Track(0)->Clip(0));
    clips.append(arr->Track(0)->Clip(1));
    ASSERT_EQ(arrangeractions::normalizeClips(host.mgr, clips, 0.0f), 0);
    // Normalising together uses one gain, set by the loudest clip: 1 / 0.5012 is about 2.0 for
    // both. On its own the quieter clip would get about 4, and the balance between the two would
    // be lost.
    EXPECT_NEAR(clips.at(0)->Gain(), 2.0, 0.01);
    EXPECT_NEAR(clips.at(1)->Gain(), 2.0, 0.01);

    const QString out = dir.file("whole.wav");
    dialogs.answerTakeSave(out, -1, {0, false, false, {}});
    ASSERT_EQ(control->merge2FileArrangerSelection(arr, 0, 2 * 48000), 0);
    EXPECT_NEAR(maxAmplitude(out), 1.0, 0.01);
}

TEST_F(ArrangerMixdown, ADatabaseMixdownRegistersTheRenderedRangeUnderTheProjectsTitle)
{
    const QString src = sox("src.wav", 2, {"synth", "20", "sine", "440", "sine", "660", "vol", "0.5"});
    arrange({{0, src}}, true);
    const QString folder = dir.file("Export");
    // The folder is only named here, not created; the mixdown has to make it.
    mergeHost.ctrl.exportFolder = folder;
    ASSERT_EQ(control->merge2DBArrangerSelection(arr, 480000, 480000), 0);
    ASSERT_EQ(mergeHost.ctrl.registered.size(), 1u);
    // The pair is copied on purpose: the second export below adds to the list, which may move its
    // elements and leave a reference dangling.
    const auto [path, title] = mergeHost.ctrl.registered[0];
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The title is the project folder's name with start and end, not start and length: 480000 +
    // 480000 gives 960000.
    EXPECT_EQ(title, "Sendung 12(" + formatTime(480000) + "-" + formatTime(960000) + ")");
    EXPECT_EQ(soxi("-s", path), "480000");
    EXPECT_EQ(soxi("-c", path), "2");
    EXPECT_EQ(soxi("-r", path), "48000");
    const QString ref = dir.file("ref.wav");
    ASSERT_EQ(rmtest::run("sox", {src, ref, "trim", "480000s", "480000s"}).exitCode, 0);
    const double diff = maxAmplitude(path, ref);
    EXPECT_GE(diff, 0.0);
    EXPECT_LE(diff, 1.5 / 32768.0) << "the file sounds as the range does";
    EXPECT_TRUE(dialogs.calls().empty()) << "a database mixdown asks nothing";

    // A second export of the same range gets a file of its own.
    ASSERT_EQ(control->merge2DBArrangerSelection(arr, 480000, 480000), 0);
    ASSERT_EQ(mergeHost.ctrl.registered.size(), 2u);
    // The first file has already been registered under its path, so the second export must not
    // overwrite it.
    EXPECT_NE(mergeHost.ctrl.registered[1].first, path);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ArrangerMixdown, ADatabaseMixdownOfOneClipTakesItsTitleWithoutSquareBrackets)
{
    const QString a = sox("a.wav", 1, {"synth", "2", "sine", "440"});
    const QString b = sox("b.wav", 1, {"synth", "1", "sine", "660"});
    // The first clip runs from 1 s to 3 s on track 0, the second from 5 s to 6 s on track 1.
    arrange({{48000, a}, {5 * 48000, b}}, false);
    arr->Track(0)->Clip(0)->setTitle("Beitrag [neu]");
    arr->Track(1)->Clip(0)->setTitle("Zwei");
    const QString folder = dir.file("Export");
    mergeHost.ctrl.exportFolder = folder;
    struct Case {
        const char *what;
        std::vector<int> tracks;
        QString title;
        int length;
    };
    // One clip gives its own title, with square brackets turned into round ones; several fall back
    // to the project title with the range. Two clips span 1 s to 6 s, so the file is 5 s long and
    // includes the gap of 2 s between them.
    const Case cases[] = {
        {"one clip", {0}, "Beitrag (neu)", 2 * 48000},
        {"two clips", {0, 1}, "Sendung 12(" + formatTime(48000) + "-" + formatTime(6 * 48000) + ")", 5 * 48000},
    };
    for (const Case &c : cases) {
        mergeHost.ctrl.registered.clear();
        ClipDocList clips;
        for (const int t : c.tracks)
            clips.append(arr->Track(t)->Clip(0));
        // No range is passed to the mixdown that follows; it works the range out from the selected
        // clips.
        control->tracks()->setSelectedClips(clips, true);
        ASSERT_EQ(control->merge2DBArrangerClips(), 0) << c.what;
        ASSERT_EQ(mergeHost.ctrl.registered.size(), 1u) << c.what;
        const auto [path, title] = mergeHost.ctrl.registered[0];
        EXPECT_EQ(title, c.title) << c.what;
        EXPECT_EQ(soxi("-s", path), QString::number(c.length)) << c.what << ": from the first clip to the last end";
    }
}

TEST_F(ArrangerMixdown, ADatabaseThatSavesLaterIsHandedTheRangeAndNothingIsRendered)
{
    const QString mono = sox("mono.wav", 1, {"synth", "3", "sine", "440"});
    const QString stereo = sox("stereo.wav", 2, {"synth", "3", "sine", "440"});
    const QString folder = dir.file("Export");
    mergeHost.ctrl.exportFolder = folder;
    struct Case {
        const char *what;
        QString file;
        int answer;
        int channelMode;
    };
    // The channel mode is 1 for a mono arrangement, as with the mono entry of the take dialog, and
    // -1 for stereo. The answer, good or bad, comes back as the result of the mixdown.
    const Case cases[] = {
        {"stereo, taken", stereo, 0, -1},
        {"mono, taken", mono, 0, 1},
        {"refused by the database", stereo, rc::FILE_WRITE, -1},
    };
    for (const Case &c : cases) {
        arrange({{0, c.file}}, true);
        mergeHost.ctrl.handedOver.clear();
        mergeHost.ctrl.handOverAnswer = c.answer;
        EXPECT_EQ(control->merge2DBArrangerSelection(arr, 48000, 96000), c.answer) << c.what;
        ASSERT_EQ(mergeHost.ctrl.handedOver.size(), 1u) << c.what;
        const DatabaseMergeRequest &r = mergeHost.ctrl.handedOver[0];
        // The request holds the arrangement itself, not a copy, which is why the list of requests
        // is cleared between the cases and in TearDown.
        EXPECT_EQ(r.arrangement.get(), arr.get()) << c.what;
        EXPECT_FALSE(r.clip) << c.what;
        EXPECT_EQ(r.title, "Sendung 12(" + formatTime(48000) + "-" + formatTime(144000) + ")") << c.what;
        EXPECT_EQ(r.start, 48000) << c.what;
        EXPECT_EQ(r.length, 96000) << c.what;
        EXPECT_EQ(r.channelMode, c.channelMode) << c.what;
    }
    EXPECT_TRUE(mergeHost.ctrl.registered.empty());
    // An export folder was set, so a mixdown that had started to render would have created it.
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing rendered for a database that saves later";
}

TEST_F(ArrangerMixdown, ADatabaseMixdownWithoutAnExportFolderOrRefusedLeavesWhatItMust)
{
    const QString src = sox("src.wav", 2, {"synth", "3", "sine", "440"});
    arrange({{0, src}}, true);

    // No folder (none set up, or the user cancelled its question): nothing happens, no failure.
    EXPECT_EQ(control->merge2DBArrangerSelection(arr, 0, 48000), 0);
    EXPECT_TRUE(mergeHost.ctrl.registered.empty());

    // The database refuses the file: its answer is the result.
    mergeHost.ctrl.exportFolder = dir.file("Export");
    // No hand-over answer is set in this test, so the range is rendered and only then offered for
    // registration, where it is refused.
    mergeHost.ctrl.registerAnswer = rc::FILE_WRITE;
    EXPECT_EQ(control->merge2DBArrangerSelection(arr, 0, 48000), rc::FILE_WRITE);
    EXPECT_EQ(mergeHost.ctrl.registered.size(), 1u);

    // Cancelled while rendering: -942, nothing registered, no partial file.
    mergeHost.ctrl.registered.clear();
    // Accepting again makes sure that the error below comes from the cancelled rendering and not
    // from the database.
    mergeHost.ctrl.registerAnswer = 0;
    mergeHost.ctrl.cancelAt = 10;
    // Taken only now, so that whatever the refused export left in the folder is not counted
    // against the cancelled one.
    const QStringList before = filesIn(dir.file("Export"));
    EXPECT_EQ(control->merge2DBArrangerSelection(arr, 0, 3 * 48000), rc::RENDER_CANCELLED);
    EXPECT_TRUE(mergeHost.ctrl.registered.empty());
    EXPECT_EQ(filesIn(dir.file("Export")), before);
}

} // namespace
