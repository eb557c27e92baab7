// Takes from a cutter's selection: the take dialog answered through the dialogs seam, the
// take rendered for real into the project folder, and where it then goes: the pool, the
// arranger track below, or back into the clip in place of the selection as one step.
// Fixtures: a stereo tone (440 Hz left, 1 kHz right) made by sox, and the fixture's mono sweep.

#include "CutterControlFixture.h"
#include "support/FftPeak.h"

#include "basic/levels.h"
#include "basic/resultcodes.h"
#include "control/IMergeController.h"
#include "doc/clip/ClipRegion.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "gui/take/CreateTakeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 48000;

// The samples of a file as 16-bit integers, frames interleaved (sox converts).
std::vector<int16_t> pcmOf(const QString &path, const QString &scratch)
{
    const auto r = rmtest::run("sox", {path, "-t", "raw", "-e", "signed", "-b", "16", "-L", scratch});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray bytes = rmtest::readAll(scratch);
    std::vector<int16_t> out(size_t(bytes.size()) / 2);
    std::memcpy(out.data(), bytes.constData(), out.size() * 2);
    return out;
}

int soxiInt(const QString &flag, const QString &path)
{
    return rmtest::run("soxi", {flag, path}).out.trimmed().toInt();
}

// The strongest frequency of one channel of a file.
double frequencyOf(const QString &path, const QString &scratch, int channel, int channels)
{
    const std::vector<int16_t> pcm = pcmOf(path, scratch);
    std::vector<float> mono;
    for (size_t i = size_t(channel); i < pcm.size(); i += size_t(channels))
        mono.push_back(float(pcm[i]) / 32768.0f);
    return rmtest::peakFrequency(mono.data(), int(std::min<size_t>(mono.size(), 65536)), kRate);
}

// The markers a file carries as the program reads them back: "position:name" each.
QStringList markersOf(const QString &path)
{
    AudioFactory *fab = Globals::AudioFab();
    AudioFileHandle in(fab ? fab->open(path) : nullptr, false, fab);
    EXPECT_TRUE(in) << path.toStdString();
    QStringList out;
    if (!in)
        return out;
    char buf[256];
    if (in->getParam("MarkerCount", buf, sizeof buf) != 0)
        return out;
    const int count = std::atoi(buf);
    for (int i = 0; i < count; ++i) {
        const QByteArray key = "Marker[" + QByteArray::number(i) + "]";
        QString entry;
        if (in->getParam(key.constData(), buf, sizeof buf) == 0)
            entry = QString::fromUtf8(buf);
        if (in->getParam((key + ".name").constData(), buf, sizeof buf) == 0)
            entry += ":" + QString::fromUtf8(buf);
        out << entry;
    }
    return out;
}

// A progress display whose cancel button the user pressed at once.
class CancelledProgress : public IMergeController {
public:
    bool startProgress(const QString &text, const QString &) override
    {
        shown << text;
        return true;
    }
    void stopProgress() override { ++stopped; }
    bool setProgress(int) override
    {
        ++polls;
        return false;
    }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return QString(); }
    QString projectDir() override { return QString(); }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return -1; }

    QStringList shown;
    int stopped = 0;
    int polls = 0;
};

class CutterTake : public cuttertest::CutterControlFixture {
protected:
    void SetUp() override
    {
        CutterControlFixture::SetUp();
        if (IsSkipped())
            return;
        host.take.dir = projectDir.path();
        stereo = dir.file("st.wav");
        ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", stereo, "synth", "10", "sine", "440",
                                      "sine", "1000", "gain", "-3"})
                      .exitCode,
                  0);
        stClip = clipOver(stereo, 10 * kRate, "Interview");
        ASSERT_EQ(host.arr->Track(0)->_addClip(stClip, 2 * kRate * 10), 0);
    }
    void TearDown() override
    {
        stClip = nullptr;
        CutterControlFixture::TearDown();
    }

    // The take dialog answered: the channel item, the button, and optionally the name, the
    // duration text (stretch switched on) and "showAgain".
    struct Answer {
        int button = CreateTakeDialog::ToClipboard;
        int channelItem = CreateTakeDialog::ItemStereo;
        QString name;          // null: as proposed
        QString duration;      // null: the stretch stays off
        bool showAgain = false;
    };
    void answerTake(int button, int channelItem = CreateTakeDialog::ItemStereo, const QString &name = QString(),
                    const QString &duration = QString(), bool showAgain = false)
    {
        Answer a;
        a.button = button;
        a.channelItem = channelItem;
        a.name = name;
        a.duration = duration;
        a.showAgain = showAgain;
        dialogs.answerDialog([a, this](QDialog &d) {
            auto &take = static_cast<CreateTakeDialog &>(d);
            shownCaption = take.windowTitle();
            shownStretch = take.timeStretchEnable->text();
            channelsEnabled = take.cbChannels->isEnabled();
            shownChannel = take.cbChannels->currentText();
            if (take.cbChannels->isEnabled())
                take.cbChannels->setCurrentIndex(a.channelItem);
            if (!a.name.isNull())
                take.textEdit->setText(a.name);
            if (!a.duration.isNull()) {
                take.timeStretchEnable->setChecked(true);
                take.timeStretchDest->setText(a.duration);
            }
            take.showAgain->setChecked(a.showAgain);
            take.done(a.button);
            return take.result();
        });
    }
    QStringList projectFiles() const
    {
        return QDir(projectDir.path()).entryList({"*.wav"}, QDir::Files, QDir::Name);
    }
    QString proj(const QString &name) const { return QDir(projectDir.path()).filePath(name); }
    void showStereo()
    {
        c().setClip(stClip);
        focus(0);
    }

    QString stereo;
    ref_ptr<ClipDoc> stClip;
    QString shownCaption, shownStretch, shownChannel;
    bool channelsEnabled = true;
};

TEST_F(CutterTake, TheChannelChoiceRendersTheRightSignalIntoThePool)
{
    ASSERT_TRUE(activated);
    showStereo();
    struct Case {
        int item;
        int channels;
        double frequency; // of the take's first channel
    };
    const Case cases[] = {
        {CreateTakeDialog::ItemStereo, 2, 440.0},
        {CreateTakeDialog::ItemMono, 1, 0.0},
        {CreateTakeDialog::ItemLeft, 1, 440.0},
        {CreateTakeDialog::ItemRight, 1, 1000.0},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.item);
        const QString name = QString("Kanal %1").arg(++n);
        c().setSelection(2 * kRate, 3 * kRate);
        answerTake(CreateTakeDialog::ToClipboard, k.item, name);
        ASSERT_EQ(c().SelectionToTake(), 0);
        const QString file = proj(name + ".wav");
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(soxiInt("-s", file), 3 * kRate);
        EXPECT_EQ(soxiInt("-c", file), k.channels);
        if (k.frequency > 0)
            EXPECT_NEAR(frequencyOf(file, dir.file("pcm.raw"), 0, k.channels), k.frequency, k.frequency * 0.02);
        if (k.channels == 2)
            EXPECT_NEAR(frequencyOf(file, dir.file("pcm.raw"), 1, 2), 1000.0, 20.0);
        // The pool take is titled by its file name and marked as a take.
        EXPECT_EQ(host.pool.log.last(), QString("addClipFromFile %1.wav 0 1").arg(name));
    }
    EXPECT_TRUE(host.inserted.empty());
    EXPECT_EQ(host.take.fxModes, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(CutterTake, AMonoClipIsAlwaysRenderedFromItsOnlyChannel)
{
    ASSERT_TRUE(activated);
    c().setSelection(kRate, kRate);
    answerTake(CreateTakeDialog::ToClipboard, CreateTakeDialog::ItemStereo, "mono");
    ASSERT_EQ(c().SelectionToTake(), 0);
    EXPECT_FALSE(channelsEnabled);
    EXPECT_EQ(shownChannel, "Mono");
    const QString file = proj("mono.wav");
    EXPECT_EQ(soxiInt("-c", file), 1);
    // Channel 1 of the sweep unchanged (its gain is unity): the same samples as sox cuts.
    const QString ref = dir.file("ref.wav");
    ASSERT_EQ(rmtest::run("sox", {sweep, ref, "trim", "48000s", "48000s"}).exitCode, 0);
    EXPECT_EQ(pcmOf(file, dir.file("a.raw")), pcmOf(ref, dir.file("b.raw")));
}

TEST_F(CutterTake, TheArrangerTargetPlacesTheTakeOnTheTrackBelowAtTheRangeStart)
{
    ASSERT_TRUE(activated);
    showStereo();
    host.arrangerVisible = false;
    c().setSelection(2 * kRate, 3 * kRate);
    answerTake(CreateTakeDialog::ToArranger, CreateTakeDialog::ItemStereo, QString(), QString(), true);
    ASSERT_EQ(c().SelectionToTake(), 0);
    // The proposal is the host's unique form of the clip title.
    EXPECT_EQ(projectFiles(), QStringList{"Interview (1).wav"});
    ASSERT_EQ(host.inserted.size(), 1u);
    EXPECT_EQ(host.log.filter("insertClip"), QStringList{"insertClip 1 1056000 144000 Interview (1)"});
    EXPECT_TRUE(host.log.contains("restoreArranger"));
    // The placed clip is a copy of the pool take, not the pool's own clip.
    ASSERT_EQ(host.pool.clips.size(), 1u);
    EXPECT_NE(host.inserted[0], host.pool.clips[0]);
    // The choice is remembered, and "showAgain" stops the asking.
    EXPECT_EQ(host.s.lastMergeCutterTakeAnswer, CreateTakeDialog::ToArranger);
    EXPECT_FALSE(host.s.askForCutterTakeName);

    // Without the dialog the remembered target and the proposals stand.
    const int asked = int(dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog).size());
    ASSERT_EQ(c().SelectionToTake(), 0);
    EXPECT_EQ(int(dialogs.callsOf(ScriptedUserDialogs::CallKind::Dialog).size()), asked);
    EXPECT_EQ(projectFiles().size(), 2);
    EXPECT_EQ(host.inserted.size(), 2u);
}

TEST_F(CutterTake, APoolClipGetsItsPoolTakeButNoPlaceInTheArranger)
{
    ASSERT_TRUE(activated);
    const ref_ptr<ClipDoc> pooled = clipOver(stereo, 4 * kRate, "Pool");
    c().setClip(pooled);
    focus(0);
    answerTake(CreateTakeDialog::ToArranger);
    EXPECT_EQ(c().SelectionToTake(), rc::NOTHING_TO_ACT_ON);
    EXPECT_EQ(host.pool.clips.size(), 1u);
    EXPECT_TRUE(host.inserted.empty());
    c().setClip(stClip);
}

TEST_F(CutterTake, TheCutterTargetReplacesTheRangeInOneStepKeepingFadesAndGain)
{
    ASSERT_TRUE(activated);
    showStereo();
    // Given: fades, and a clip gain that must stay on the clip, not in the take.
    ASSERT_EQ(mgr.executeCommand(new SetFadeinLengthCommand(stClip, 4800)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetFadeoutLengthCommand(stClip, 9600)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetClipGainCommand(stClip, float(dbToLinear(-6.0)))), 0);
    const FadeParams fadein = stClip->Fadein();
    const FadeParams fadeout = stClip->Fadeout();
    c().setSelection(2 * kRate, 3 * kRate);
    // When: the cutter's own action, answered with the cutter button.
    answerTake(CreateTakeDialog::ToCutter);
    ASSERT_EQ(c().SelectionToTakeAsk(), 0);
    // Then: one step, named after the action; the clip keeps length, fades and gain.
    EXPECT_EQ(shownCaption, "Zeitbereich in Cutter zusammenführen");
    EXPECT_EQ(shownStretch, "Zeitanpassung von 0:03.000 min auf");
    EXPECT_EQ(mgr.undoText(0), "Zeitbereich in Cutter zusammenführen");
    EXPECT_EQ(stClip->Length(), 10 * kRate);
    EXPECT_TRUE(stClip->Fadein() == fadein);
    EXPECT_TRUE(stClip->Fadeout() == fadeout);
    EXPECT_FLOAT_EQ(stClip->Gain(), float(dbToLinear(-6.0)));
    EXPECT_EQ(c().SelectionStart(), 2 * kRate);
    EXPECT_EQ(c().SelectionLength(), 3 * kRate);
    // The take is the source range at its own level: the gain was not rendered into it.
    const QStringList files = projectFiles();
    ASSERT_EQ(files.size(), 1);
    const QString ref = dir.file("ref.wav");
    ASSERT_EQ(rmtest::run("sox", {stereo, ref, "trim", "96000s", "144000s"}).exitCode, 0);
    EXPECT_EQ(pcmOf(proj(files[0]), dir.file("a.raw")), pcmOf(ref, dir.file("b.raw")));
    bool usesTake = false;
    for (int i = 0; i < stClip->RegionCount(); ++i)
        usesTake = usesTake || QFileInfo(stClip->Region(i)->Filename()).fileName() == files[0];
    EXPECT_TRUE(usesTake);
    // The remembered target is the user's, not the cutter action's.
    EXPECT_EQ(host.s.lastMergeCutterTakeAnswer, 1);
    EXPECT_TRUE(host.s.askForCutterTakeName);
    // One undo gives back the clip as it was before the take, and only that: its region
    // over the source file alone, the gain set before still in place.
    ASSERT_EQ(mgr.undo(), 0);
    ASSERT_EQ(stClip->RegionCount(), 1);
    EXPECT_EQ(stClip->Region(0)->Filename(), stereo);
    EXPECT_FLOAT_EQ(stClip->Gain(), float(dbToLinear(-6.0)));
    EXPECT_TRUE(stClip->Fadein() == fadein);
}

TEST_F(CutterTake, ANewDurationStretchesTheTakeAndOnlyAChangedPositiveOneCounts)
{
    ASSERT_TRUE(activated);
    showStereo();
    struct Case {
        const char *duration;
        double ratio;
        int length; // of the clip after the take replaced [2 s, 5 s)
    };
    const Case cases[] = {
        {"0:01.500", 2.0, 10 * kRate - 3 * kRate / 2},
        {"0:03.000", 1.0, 10 * kRate},
        {"0", 1.0, 10 * kRate},
        {"abc", 1.0, 10 * kRate},
    };
    QString stretched;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.duration);
        c().setSelection(2 * kRate, 3 * kRate);
        answerTake(CreateTakeDialog::ToCutter, CreateTakeDialog::ItemStereo, QString(), k.duration);
        host.take.ratios.clear();
        ASSERT_EQ(c().SelectionToTakeAsk(), 0);
        EXPECT_EQ(host.take.ratios, std::vector<double>{k.ratio});
        EXPECT_NEAR(stClip->Length(), k.length, 2400);
        for (int i = 0; stretched.isEmpty() && i < stClip->RegionCount(); ++i)
            if (stClip->Region(i)->Filename() != stereo)
                stretched = stClip->Region(i)->Filename();
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(stClip->Length(), 10 * kRate);
    }
    // The stretched take keeps its pitch.
    ASSERT_FALSE(stretched.isEmpty());
    EXPECT_NEAR(frequencyOf(stretched, dir.file("pcm.raw"), 0, 2), 440.0, 9.0);
    EXPECT_NEAR(soxiInt("-s", stretched), 3 * kRate / 2, 2400);
}

TEST_F(CutterTake, TitlesBecomeOnePlainFileNameInsideTheProject)
{
    ASSERT_TRUE(activated);
    showStereo();
    struct Case {
        const char *name;
        const char *file; // null: any one plain name
    };
    const Case cases[] = {
        {"../../x", nullptr}, {"a/b", "a_b.wav"},  {"Teil: 1", "Teil_ 1.wav"},
        {"[2]", nullptr},     {".hidden", nullptr}, {"   ", "Interview (1).wav"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList before = projectFiles();
        c().setSelection(0, kRate / 10);
        answerTake(CreateTakeDialog::ToClipboard, CreateTakeDialog::ItemStereo, QString::fromUtf8(k.name));
        ASSERT_EQ(c().SelectionToTake(), 0);
        QStringList added = projectFiles();
        for (const QString &f : before)
            added.removeOne(f);
        ASSERT_EQ(added.size(), 1);
        EXPECT_FALSE(added[0].startsWith('.'));
        if (k.file)
            EXPECT_EQ(added[0], QString::fromUtf8(k.file));
    }
    // Nothing was written beside or above the project folder.
    const QDir parent = QFileInfo(projectDir.path()).dir();
    EXPECT_FALSE(QFileInfo::exists(parent.filePath("x.wav")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(parent.path()).dir().filePath("x.wav")));
}

TEST_F(CutterTake, CancelsAndMissingPartsRenderNothing)
{
    ASSERT_TRUE(activated);
    showStereo();
    c().setSelection(0, kRate);
    // A cancelled dialog.
    answerTake(CreateTakeDialog::Cancelled);
    EXPECT_EQ(c().SelectionToTake(), 0);
    // Not focused: nothing is asked.
    focus(-1);
    EXPECT_EQ(c().SelectionToTakeAsk(), 0);
    EXPECT_EQ(c().SelectionToFile(), 0);
    EXPECT_EQ(c().SelectionToClipboard(), 0);
    focus(0);
    // A program that makes no merge tools.
    host.take.none = true;
    answerTake(CreateTakeDialog::ToClipboard);
    EXPECT_EQ(c().SelectionToTake(), rc::NO_OBJECT);
    host.take.none = false;
    // A pool that refuses the take: the code comes back, the file stays, no clip.
    host.pool.failWith = rc::INVALID_ARGUMENT;
    answerTake(CreateTakeDialog::ToClipboard, CreateTakeDialog::ItemStereo, "refused");
    EXPECT_EQ(c().SelectionToTake(), rc::INVALID_ARGUMENT);
    EXPECT_EQ(projectFiles(), QStringList{"refused.wav"});
    EXPECT_TRUE(host.pool.clips.empty());
    host.pool.failWith = 0;
    // Without a clip.
    c().setClip(nullptr);
    EXPECT_EQ(c().SelectionToTake(), rc::NO_OBJECT);
    EXPECT_EQ(c().SelectionToClipboard(), rc::NO_OBJECT);
    EXPECT_EQ(c().SelectionToFile(), rc::INVALID_ARGUMENT);
    EXPECT_EQ(c().SelectionToDB(), rc::INVALID_ARGUMENT);
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
    EXPECT_EQ(dialogs.pendingAnswers(), 0);
}

TEST_F(CutterTake, TheSelectionGoesToAFileOrAsACopyToThePool)
{
    ASSERT_TRUE(activated);
    showStereo();
    c().setSelection(kRate, 2 * kRate);
    // The file: the take-file dialog asked with the clip's channels, the range and this
    // cutter's effect stack; the right channel written.
    host.take.filePath = dir.file("export.wav");
    host.take.fileChannelMode = 2;
    ASSERT_EQ(c().SelectionToFile(), 0);
    EXPECT_EQ(host.take.asked, QStringList{"2 96000 2"});
    EXPECT_EQ(soxiInt("-s", host.take.filePath), 2 * kRate);
    EXPECT_NEAR(frequencyOf(host.take.filePath, dir.file("pcm.raw"), 0, 1), 1000.0, 20.0);
    // The second cutter renders its own stack; a cancelled file dialog writes nothing.
    control[1]->setClip(stClip);
    focus(1);
    host.take.filePath.clear();
    EXPECT_EQ(control[1]->SelectionToFile(), 0);
    EXPECT_EQ(host.take.asked.last(), "2 480000 3");
    focus(0);
    // The copy: the selected range, shown in the property window, its take flag cleared.
    ASSERT_EQ(c().SelectionToClipboard(), 0);
    EXPECT_EQ(host.pool.log.last(), "addClip 96000 1 1");
    ASSERT_EQ(host.pool.clips.size(), 1u);
    EXPECT_NE(host.pool.clips[0], stClip);
}

TEST_F(CutterTake, ACancelledRenderLeavesNoFileNoClipAndNoStep)
{
    ASSERT_TRUE(activated);
    showStereo();
    CancelledProgress progress;
    host.take.progress = &progress;
    const QDir::Filters all = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;
    const QStringList before = QDir(projectDir.path()).entryList(all, QDir::Name);
    const int steps = mgr.undoCount();
    struct Case {
        const char *what;
        int button;
        bool asCutter;
    };
    const Case cases[] = {
        {"pool", CreateTakeDialog::ToClipboard, false},
        {"arranger", CreateTakeDialog::ToArranger, false},
        {"cutter", CreateTakeDialog::ToCutter, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const int polls = progress.polls;
        c().setSelection(2 * kRate, 3 * kRate);
        answerTake(k.button, CreateTakeDialog::ItemStereo, "Abgebrochen");
        EXPECT_EQ(k.asCutter ? c().SelectionToTakeAsk() : c().SelectionToTake(), rc::RENDER_CANCELLED);
        EXPECT_GT(progress.polls, polls);
        // Nothing of the render is left: no take, no hidden render file, no display data.
        EXPECT_EQ(QDir(projectDir.path()).entryList(all, QDir::Name), before);
        EXPECT_TRUE(host.pool.clips.empty());
        EXPECT_TRUE(host.inserted.empty());
        EXPECT_EQ(mgr.undoCount(), steps);
        ASSERT_EQ(stClip->RegionCount(), 1);
        EXPECT_EQ(stClip->Region(0)->Filename(), stereo);
    }
    // The file of the user's choice likewise.
    host.take.filePath = dir.file("export.wav");
    EXPECT_EQ(c().SelectionToFile(), rc::RENDER_CANCELLED);
    EXPECT_FALSE(QFileInfo::exists(host.take.filePath));
    EXPECT_EQ(progress.stopped, int(progress.shown.size()));
    host.take.progress = nullptr;
}

TEST_F(CutterTake, ExportMarkerPassesTheMarkersOfTheRangeIntoTheFile)
{
    ASSERT_TRUE(activated);
    showStereo();
    // Two markers inside the range [2 s, 5 s), one before and one after it.
    for (const auto &[pos, text] : std::vector<std::pair<int, QString>>{
             {kRate, "Vorher"}, {5 * kRate / 2, "Frage"}, {4 * kRate, "Antwort"}, {6 * kRate, "Danach"}})
        ASSERT_GE(stClip->TextMarkers()->_insertMarker(pos, text), 0);
    const QStringList inRange{"24000:Frage", "96000:Antwort"};
    struct Case {
        const char *name;
        bool exportMarker;
        QString duration;    // null: not stretched
        QStringList markers; // of the take, relative to its start
    };
    const Case cases[] = {
        {"mit Markern", true, QString(), inRange},
        {"ohne Marker", false, QString(), {}},
        // Squeezed to half its duration: the markers move with the audio.
        {"gestaucht", true, "0:01.500", {"12000:Frage", "48000:Antwort"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        host.s.exportMarker = k.exportMarker;
        c().setSelection(2 * kRate, 3 * kRate);
        answerTake(CreateTakeDialog::ToClipboard, CreateTakeDialog::ItemStereo, k.name, k.duration);
        ASSERT_EQ(c().SelectionToTake(), 0);
        EXPECT_EQ(markersOf(proj(QString(k.name) + ".wav")), k.markers);
    }
    // The file of the user's choice carries them too.
    host.s.exportMarker = true;
    host.take.filePath = dir.file("export.wav");
    c().setSelection(2 * kRate, 3 * kRate);
    ASSERT_EQ(c().SelectionToFile(), 0);
    EXPECT_EQ(markersOf(host.take.filePath), inRange);
    // The clip's own markers are left as they were.
    EXPECT_EQ(stClip->TextMarkers()->Count(), 4);
}

TEST_F(CutterTake, ATakeOutsideTheProjectIsTitledByItsPathInThePoolAndByItsNameInTheArranger)
{
    ASSERT_TRUE(activated);
    showStereo();
    struct Case {
        const char *what;
        QString folder;  // where the takes go
        bool inProject;
    };
    const Case cases[] = {
        {"project", projectDir.path(), true},
        {"project with a trailing slash", projectDir.path() + "/", true},
        {"outside", dir.file("anderswo"), false},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(QDir().mkpath(k.folder));
        host.take.dir = k.folder;
        const QString name = QString("Schnitt %1").arg(++n);
        c().setSelection(2 * kRate, kRate);
        answerTake(CreateTakeDialog::ToArranger, CreateTakeDialog::ItemStereo, name);
        ASSERT_EQ(c().SelectionToTake(), 0);
        const QString file = QDir(k.folder).absoluteFilePath(name + ".wav");
        ASSERT_TRUE(QFileInfo::exists(file));
        // The pool's title: the file name inside the project, the whole path outside it.
        EXPECT_EQ(host.pool.log.last(),
                  QString("addClipFromFile %1 0 1").arg(k.inProject ? name + ".wav" : file));
        // The arranger's placement is named after the file alone, wherever it lies.
        EXPECT_EQ(host.log.filter("insertClip").last(), QString("insertClip 1 1056000 48000 %1").arg(name));
    }
    host.take.dir = projectDir.path();
}

} // namespace
