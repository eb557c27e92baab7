// The merge tools over real WAV files and the real bounce engine: the questions about
// muted clips, the file name and overwrite rules, the clipping question, cancelling,
// markers carried into the take, the database exports with their job file, and the effect
// mode kept apart from an effect render. Questions are answered by scripted dialogs and
// progress by a fake controller; every take is read back sample by sample.

#include "doc/ClipTestFiles.h"

#include "basic/AudioConfiguration.h"
#include "basic/FileBeside.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "control/FXMergeTools.h"
#include "control/IMergeController.h"
#include "control/MergeTools.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/interface/EngineInterfaces.h"
#include "file/AudioFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using cliptest::rampValue;

class FakeController : public IMergeController {
public:
    bool startProgress(const QString &text, const QString &) override
    {
        progressTexts << text;
        return true;
    }
    void stopProgress() override { ++stops; }
    bool setProgress(int percent) override
    {
        percents.push_back(percent);
        if (onProgress)
            onProgress();
        return cancelAt < 0 || percent < cancelAt;
    }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return &exportFormat; }
    int registerFile2DB(const QString &path, const QString &title) override
    {
        registered << path + "|" + title;
        return registerResult;
    }
    QString dbExportTarget() override { return exportTarget; }
    bool databaseServes() override { return serves; }
    QString projectDir() override { return project; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return 1; }

    int cancelAt = -1; // setProgress gives false from this percent on
    std::function<void()> onProgress;
    QStringList progressTexts;
    std::vector<int> percents;
    int stops = 0;
    AudioFormat exportFormat;
    QString exportTarget;
    QString project;
    QStringList registered;
    int registerResult = 0;
    bool serves = true;
};

class MergeFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        if (IsSkipped())
            return;
        Globals::AudioConfig().setSampleRate(48000);
        Globals::AudioConfig().setOutputGain(1.0);
        wave = AudioFormat(*fab.formatByName("Linear Wave"));
        wave.sampleRate = 48000;
        wave.channels = 0;
        ctrl.exportFormat = wave;
        MergeTools::setTakeFolder(QString());
    }

    ref_ptr<ClipDoc> rampClip(int frames, int channels = 1, const QString &name = "ramp.wav")
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, ramp(name, frames, channels), 0, frames), 0);
        return c;
    }
    // count clips of the ramp, one per track at 0, the first `muted` of them muted.
    ref_ptr<ArrangerDoc> rampArrangement(int count, int muted, int frames = 4800)
    {
        ref_ptr<ArrangerDoc> a(new ArrangerDoc(count));
        const ref_ptr<ClipDoc> clip = rampClip(frames);
        for (int t = 0; t < count; ++t) {
            EXPECT_EQ(a->Track(t)->_addClip(clip, 0), 0);
            if (t < muted)
                EXPECT_EQ(a->Track(t)->setClipMuted(0, true), 0);
        }
        return a;
    }
    // Frames of a WAV take, or -1 when it cannot be opened.
    int64_t framesOf(const QString &path)
    {
        AudioFileHandle in(fab.open(path), false, &fab);
        return in ? int64_t(in->Length()) : -1;
    }
    std::vector<float> channelOf(const QString &path, int channel = 0)
    {
        AudioFileHandle in(fab.open(path), false, &fab);
        if (!in)
            return {};
        const int n = int(in->Length());
        SampleBuffer b(in->Channels(), n);
        EXPECT_EQ(in->read(0, n, b.data(), 0), n);
        return std::vector<float>(b.channel(channel), b.channel(channel) + n);
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &c : dialogs.calls())
            if (c.kind == ScriptedUserDialogs::CallKind::Message)
                out << c.message.text;
        return out;
    }

    FakeController ctrl;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope{&dialogs};
    AudioFormat wave;
};

} // namespace

TEST_F(MergeFixture, TheMutedClipsQuestionNamesTheCountAndItsCancelRendersNothing)
{
    struct Case {
        int clips, muted;
        LocatorPos start;
        const char *text;
    };
    const Case cases[] = {
        {5, 3, 0, "Die Auswahl enthält 3 stummgeschaltete Clips."},
        {5, 1, 0, "Die Auswahl enthält einen stummgeschalteten Clip."},
        {2, 2, 0, "Die Auswahl enthält nur stummgeschaltete Clips."},
        {2, 0, 10000, "Die Auswahl enthält keine Clips."},
    };
    for (const Case &c : cases) {
        // Given an arrangement with muted clips, and the user answering "&Abbruch"
        dialogs.clear();
        dialogs.answerButton(1);
        const QString out = dir.file("take.wav");
        MergeTools mt(&ctrl);
        int answer = 2;
        // When the range is merged
        const int rc = mt.mergeArrangement(rampArrangement(c.clips, c.muted), out, &wave, c.start, 4800, -1, &answer,
                                           true);
        // Then the question names the clips, and nothing is rendered
        EXPECT_EQ(rc, rc::RENDER_CANCELLED) << c.text;
        EXPECT_EQ(answer, 1) << c.text;
        ASSERT_EQ(dialogs.calls().size(), 1u) << c.text;
        EXPECT_EQ(dialogs.calls()[0].message.title, "Take speichern");
        EXPECT_EQ(dialogs.calls()[0].message.text, c.text);
        EXPECT_EQ(dialogs.calls()[0].message.buttons, (QStringList{"&Fortfahren", "&Abbruch"}));
        EXPECT_FALSE(QFileInfo::exists(out)) << c.text;
        EXPECT_TRUE(ctrl.percents.empty()) << c.text;
    }
}

TEST_F(MergeFixture, GoingOnRendersTheAudibleClipsAndOneAnswerServesSeveralRanges)
{
    // Given 3 muted clips of 5 and the user answering "&Fortfahren" once
    dialogs.answerButton(0);
    const ref_ptr<ArrangerDoc> a = rampArrangement(5, 3);
    MergeTools mt(&ctrl);
    int answer = 2;
    // When two ranges are merged with the same answer
    ASSERT_EQ(mt.mergeArrangement(a, dir.file("a.wav"), &wave, 0, 2400, -1, &answer, true), 0);
    ASSERT_EQ(mt.mergeArrangement(a, dir.file("b.wav"), &wave, 2400, 2400, -1, &answer, true), 0);
    // Then the user was asked once, and each take holds the two audible ramps
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
    const std::vector<float> first = channelOf(dir.file("a.wav"));
    const std::vector<float> second = channelOf(dir.file("b.wav"));
    ASSERT_EQ(first.size(), 2400u);
    ASSERT_EQ(second.size(), 2400u);
    for (int k = 0; k < 2400; k += 11) {
        ASSERT_FLOAT_EQ(first[size_t(k)], 2 * rampValue(k)) << k;
        ASSERT_FLOAT_EQ(second[size_t(k)], 2 * rampValue(2400 + k)) << k;
    }
    EXPECT_EQ(ctrl.progressTexts, (QStringList{dir.file("a.wav"), dir.file("b.wav")}));
    EXPECT_EQ(ctrl.stops, 2);
    EXPECT_EQ(mt.LastTakePath(), dir.file("b.wav"));
}

TEST_F(MergeFixture, EmptyRangesAndMissingSourcesGive945)
{
    MergeTools mt(&ctrl);
    EXPECT_EQ(mt.mergeClip(nullptr, 0, -1, -1, dir.file("x.wav"), &wave, true, true), rc::NO_OBJECT);
    EXPECT_EQ(mt.mergeClip(ref_ptr<ClipDoc>(new ClipDoc), 0, -1, -1, dir.file("x.wav"), &wave, true, true),
              rc::NO_OBJECT);
    EXPECT_EQ(mt.mergeArrangement(nullptr, dir.file("x.wav"), &wave, 0, 100, -1, nullptr, true), rc::NO_OBJECT);
    EXPECT_EQ(mt.mergeArrangement(rampArrangement(1, 0), dir.file("x.wav"), &wave, 0, 0, -1, nullptr, true),
              rc::NO_OBJECT);
    EXPECT_EQ(mt.mergeClip(rampClip(1000), 0, 0, -1, dir.file("x.wav"), &wave, true, true), rc::NO_OBJECT);
    EXPECT_FALSE(QFileInfo::exists(dir.file("x.wav")));
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(MergeFixture, TheExtensionIsAddedWhenOnlyAFolderNameHasADot)
{
    // Given a folder with a dot in its name
    ASSERT_TRUE(QDir(dir.path()).mkpath("takes.v2"));
    struct Case {
        const char *given;
        const char *written;
    };
    const Case cases[] = {
        {"takes.v2/take1", "takes.v2/take1.wav"},
        {"takes.v2/take2.wav", "takes.v2/take2.wav"},
        {"take3", "take3.wav"},
    };
    for (const Case &c : cases) {
        MergeTools mt(&ctrl);
        // When a clip is merged into a path without an extension in its file name
        ASSERT_EQ(mt.mergeClip(rampClip(3000), 0, -1, -1, dir.file(c.given), &wave, true, true), 0) << c.given;
        // Then the format's extension is added to the file name, and only there
        EXPECT_EQ(mt.LastTakePath(), dir.file(c.written));
        EXPECT_EQ(framesOf(dir.file(c.written)), 3000) << c.given;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file("takes.v2/take1")));
}

TEST_F(MergeFixture, OverwritingKeepsTheOldFileUntilTheNewTakeIsComplete)
{
    struct Case {
        const char *name;
        int button;      // answer to "existiert bereits"
        int cancelAt;    // -1: no cancel
        int rc;
        bool replaced;
    };
    const Case cases[] = {
        {"cancelled during the render", 0, 50, rc::RENDER_CANCELLED, false},
        {"not overwritten", 1, -1, 0, false},
        {"overwritten", 0, -1, 0, true},
    };
    for (const Case &c : cases) {
        // Given an existing take (a ramp of 1000 frames) and its display data
        const QString out = dir.file(QStringLiteral("old_%1.wav").arg(c.button * 100 + c.cancelAt));
        ASSERT_TRUE(cliptest::writeRampWav(out, 1000));
        ASSERT_TRUE(rmtest::writeAll(out + ".rdd", "old display data"));
        const QByteArray before = rmtest::readAll(out);
        dialogs.clear();
        dialogs.answerButton(c.button);
        ctrl.cancelAt = c.cancelAt;
        MergeTools mt(&ctrl);
        // When a 96000-frame clip is merged into it
        const int rc = mt.mergeClip(rampClip(96000, 1, "long.wav"), 0, -1, -1, out, &wave, true, true);
        // Then the old file survives anything but a complete new take
        EXPECT_EQ(rc, c.rc) << c.name;
        ASSERT_GE(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].message.text, QStringLiteral("Eine Datei \"%1\" existiert bereits.").arg(out));
        if (c.replaced) {
            EXPECT_EQ(framesOf(out), 96000) << c.name;
            EXPECT_NE(rmtest::readAll(out + ".rdd"), QByteArray("old display data")) << c.name;
        } else {
            EXPECT_EQ(rmtest::readAll(out), before) << c.name;
            EXPECT_EQ(rmtest::readAll(out + ".rdd"), QByteArray("old display data")) << c.name;
        }
        // No warning for a cancel, and no render left beside the take
        EXPECT_EQ(dialogs.calls().size(), 1u) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList({".~*"}, QDir::Files | QDir::Hidden), QStringList()) << c.name;
        ctrl.cancelAt = -1;
    }
}

TEST_F(MergeFixture, AFileTheProjectHasOpenIsRefusedWith984)
{
    // Given a clip whose source file is open
    const ref_ptr<ClipDoc> clip = rampClip(4800, 1, "source.wav");
    const QString source = dir.file("source.wav");
    const QByteArray before = rmtest::readAll(source);
    dialogs.answerButton(0); // would overwrite, if asked
    MergeTools mt(&ctrl);
    // When the take is to go into that very file
    const int rc = mt.mergeClip(clip, 0, -1, -1, source, &wave, true, true);
    // Then it is refused with the warning, and the source is unchanged
    EXPECT_EQ(rc, rc::FILE_WRITE);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Der Take kann nicht in die Datei \"%1\" gespeichert werden.").arg(source)});
    EXPECT_EQ(rmtest::readAll(source), before);
    EXPECT_TRUE(ctrl.percents.empty());
}

TEST_F(MergeFixture, CancellingTheProgressDeletesThePartialTakeAndGives942)
{
    ctrl.cancelAt = 0;
    MergeTools mt(&ctrl);
    const QString out = dir.file("cancelled.wav");
    EXPECT_EQ(mt.mergeClip(rampClip(48000), 0, -1, -1, out, &wave, true, true), rc::RENDER_CANCELLED);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + ".rdd"));
    EXPECT_TRUE(mt.LastTakePath().isEmpty());
    EXPECT_TRUE(dialogs.calls().empty()) << "a cancel is no error to warn about";
}

TEST_F(MergeFixture, AClippedTakeIsQuestionedWithItsPeakAndMayBeDiscarded)
{
    // Given two tracks of the same full-scale sine, in phase
    const QString sine = dir.file("sine.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", sine, "synth", "0.2", "sine", "1000"})
                  .exitCode,
              0);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, sine, 0, 9600), 0);
    ref_ptr<ArrangerDoc> a(new ArrangerDoc(2));
    ASSERT_EQ(a->Track(0)->_addClip(clip, 0), 0);
    ASSERT_EQ(a->Track(1)->_addClip(clip, 0), 0);
    for (int button : {1, 0}) {
        dialogs.clear();
        dialogs.answerButton(button);
        const QString out = dir.file(QStringLiteral("loud%1.wav").arg(button));
        MergeTools mt(&ctrl);
        // When the mix is merged and the user answers the clipping question
        const int rc = mt.mergeArrangement(a, out, &wave, 0, -1, -1, nullptr, true);
        // Then the question gives the peak of 6.0 dB; "&Datei verwerfen" discards the take
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].message.text,
                  QStringLiteral("Der Take \"%1\" hat einen Maximalpegel von 6.0 dB\nund wurde daher geclippt.").arg(out));
        EXPECT_EQ(dialogs.calls()[0].message.buttons, (QStringList{"&Ok", "&Datei verwerfen"}));
        EXPECT_EQ(rc, button == 1 ? rc::RENDER_CANCELLED : 0);
        EXPECT_EQ(QFileInfo::exists(out), button == 0);
    }
}

TEST_F(MergeFixture, MarkersOfTheRangeAndItsEndAreCopiedIntoTheTake)
{
    // Given markers before, at the start of, inside and at the end of the range 1000 + 2000
    ref_ptr<TextMarkerList> markers(new TmpTextMarkerList);
    for (const auto &[pos, text] : std::vector<std::pair<int, QString>>{
             {999, "davor"}, {1000, "Anfang"}, {1500, "Mitte"}, {3000, "Ende"}, {3001, "danach"}})
        ASSERT_GE(markers->_insertMarker(pos, text), 0);
    MergeTools mt(&ctrl);
    mt.addMergeMarker(markers, 0);
    // When the range is merged
    const QString out = dir.file("marked.wav");
    ASSERT_EQ(mt.mergeClip(rampClip(5000), 1000, 2000, -1, out, &wave, true, true), 0);
    // Then the take's file carries the three markers in the range, at take positions
    AudioFileHandle in(fab.open(out), false, &fab);
    ASSERT_TRUE(in);
    char buf[256];
    ASSERT_EQ(in->getParam("MarkerCount", buf, sizeof buf), 0);
    ASSERT_STREQ(buf, "3");
    const std::pair<const char *, const char *> expected[] = {{"0", "Anfang"}, {"500", "Mitte"}, {"2000", "Ende"}};
    for (int i = 0; i < 3; ++i) {
        const QByteArray key = "Marker[" + QByteArray::number(i) + "]";
        ASSERT_EQ(in->getParam(key.constData(), buf, sizeof buf), 0);
        EXPECT_STREQ(buf, expected[i].first);
        ASSERT_EQ(in->getParam((key + ".name").constData(), buf, sizeof buf), 0);
        EXPECT_STREQ(buf, expected[i].second);
    }
    EXPECT_EQ(mt.MergeMarkerCount(), 0) << "the entries are consumed by the take";
}

TEST_F(MergeFixture, TheSaveDialogKeepsTheChannelCountAndACancelRendersNothing)
{
    // Given a stereo clip merged without a path
    const ref_ptr<ClipDoc> clip = rampClip(4000, 2, "stereo.wav");
    MergeTools::setTakeFolder(dir.path());
    {
        // When the dialog is cancelled, then nothing is rendered and 0 is given
        MergeTools mt(&ctrl);
        EXPECT_EQ(mt.mergeClip(clip, 0, -1, -1, QString(), &wave, true, true), 0);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].kind, ScriptedUserDialogs::CallKind::SaveFile);
        EXPECT_EQ(dialogs.calls()[0].caption, "Wählen Sie einen Datei-Namen für den neuen Take!");
        EXPECT_EQ(dialogs.calls()[0].dir, dir.path());
        EXPECT_EQ(dialogs.calls()[0].filter, fab.fileDialogFilter(AudioFormatFlags::NotInSaveDialog));
        EXPECT_TRUE(ctrl.percents.empty());
    }
    // When a name is chosen under the plain 16-bit filter
    ASSERT_TRUE(QDir(dir.path()).mkpath("chosen"));
    const AudioFormat *pcm = fab.formatByName("PCM 16-bit");
    ASSERT_NE(pcm, nullptr);
    dialogs.clear();
    dialogs.answerSavePath(dir.file("chosen/stereo-take"), QString::fromStdString(pcm->filterText()));
    MergeTools mt(&ctrl);
    ASSERT_EQ(mt.mergeClip(clip, 0, -1, -1, QString(), &wave, true, true), 0);
    // Then the take is a stereo file of that format, and the folder is remembered
    const QString out = mt.LastTakePath();
    EXPECT_TRUE(out.startsWith(dir.file("chosen/stereo-take"))) << out.toStdString();
    AudioFileHandle in(fab.open(out), false, &fab);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->Channels(), 2);
    EXPECT_EQ(channelOf(out, 1)[1234], rampValue(1234, 1));
    EXPECT_EQ(MergeTools::TakeFolder(), dir.file("chosen"));
}

TEST_F(MergeFixture, TakesInAFormatOf48kHzAtMostAreConvertedEachTime)
{
    // Given a format limited to 48 kHz asked for at 96000 Hz, and one merge tools object
    Globals::AudioConfig().setSampleRate(96000);
    AudioFormat limited = wave;
    limited.flags |= 0x10;
    limited.sampleRate = 96000;
    MergeTools mt(&ctrl);
    for (const char *name : {"first.wav", "second.wav"}) {
        // When two takes of 9600 frames are merged, each with a marker at frame 4800
        ref_ptr<TextMarkerList> markers(new TmpTextMarkerList);
        ASSERT_GE(markers->_insertMarker(4800, "Mitte"), 0);
        mt.addMergeMarker(markers, 0);
        ASSERT_EQ(mt.mergeClip(rampClip(9600), 0, -1, -1, dir.file(name), &limited, true, true), 0);
        // Then both are written at 48000 Hz with half the frames, the marker where its
        // audio went
        AudioFileHandle in(fab.open(dir.file(name)), false, &fab);
        ASSERT_TRUE(in);
        EXPECT_EQ(in->SampleRate(), 48000) << name;
        EXPECT_NEAR(double(in->Length()), 4800.0, 2.0) << name;
        char buf[64];
        ASSERT_EQ(in->getParam("Marker[0]", buf, sizeof buf), 0) << name;
        EXPECT_STREQ(buf, "2400") << name;
    }
    EXPECT_EQ(mt.RateRatio(), 1.0f);
}

TEST_F(MergeFixture, TheDatabaseExportWritesUniqueFilesListsThemAndRegistersOnlyKeptOnes)
{
    // Given an export folder that does not exist yet and a job file
    ctrl.exportTarget = dir.file("export/db");
    const QString job = dir.file("jobfile");
    setJobFilePath(job);
    const ref_ptr<ClipDoc> clip = rampClip(4800);
    MergeTools mt(&ctrl);
    // When the clip is exported twice, then once cancelled
    ASSERT_EQ(mt.mergeClip2DB(clip, "Bericht [1]", 0, -1), 0);
    ASSERT_EQ(mt.mergeClip2DB(clip, "Bericht [1]", 0, -1), 0);
    ctrl.cancelAt = 0;
    EXPECT_EQ(mt.mergeClip2DB(clip, "Bericht [1]", 0, -1), rc::RENDER_CANCELLED);
    setJobFilePath(QString());
    // Then two files are registered with the bracket-free title and listed with their
    // display data; the cancelled one left nothing behind
    const QString first = dir.file("export/db/VEVURE.wav");
    const QString second = dir.file("export/db/VEVURE_1.wav");
    EXPECT_EQ(ctrl.registered, (QStringList{first + "|Bericht (1)", second + "|Bericht (1)"}));
    EXPECT_EQ(framesOf(first), 4800);
    EXPECT_EQ(framesOf(second), 4800);
    EXPECT_FALSE(QFileInfo::exists(dir.file("export/db/VEVURE_2.wav")));
    EXPECT_EQ(QString::fromUtf8(rmtest::readAll(job)),
              first + "\n" + first + ".rdd\n" + second + "\n" + second + ".rdd\n");
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(MergeFixture, TheArrangementExportAndTheExportFolderAnswers)
{
    MergeTools mt(&ctrl);
    const ref_ptr<ArrangerDoc> a = rampArrangement(2, 0);
    // No folder: nothing is rendered
    EXPECT_EQ(mt.mergeArrangement2DB(a, "Sendung", 0, -1, -1, true), 0);
    EXPECT_TRUE(ctrl.percents.empty());
    // A folder that cannot be made
    ASSERT_TRUE(rmtest::writeAll(dir.file("plain"), "a file"));
    ctrl.exportTarget = dir.file("plain/sub");
    EXPECT_EQ(mt.mergeArrangement2DB(a, "Sendung", 0, -1, -1, true), rc::FILE_WRITE);
    // A folder: "export.wav" with the mix of both tracks
    ctrl.exportTarget = dir.file("db");
    ASSERT_EQ(mt.mergeArrangement2DB(a, "Sendung", 0, -1, -1, true), 0);
    EXPECT_EQ(ctrl.registered, QStringList{dir.file("db/export.wav") + "|Sendung"});
    const std::vector<float> mix = channelOf(dir.file("db/export.wav"));
    ASSERT_EQ(mix.size(), 4800u);
    EXPECT_FLOAT_EQ(mix[4000], 2 * rampValue(4000));
    // Without a controller the exports cannot ask anything
    MergeTools bare(nullptr);
    EXPECT_EQ(bare.mergeClip2DB(rampClip(100), "x", 0, -1), rc::NO_OBJECT);
}

TEST_F(MergeFixture, ADatabaseExportWithoutADatabaseOrNotTakenLeavesNoFileAndSaysSo)
{
    // A database that is not there renders nothing; one that does not take the export
    // gets its file removed again. Either way the user is told, and nothing is listed.
    struct Case {
        const char *name;
        bool serves;
        int registerResult;
        bool arrangement;
        int rendered; // exports handed to the database
    };
    const Case cases[] = {
        {"no database, a clip", false, 0, false, 0},
        {"no database, the arrangement", false, 0, true, 0},
        {"not taken, a clip", true, rc::DB_NO_ANSWER, false, 1},
        {"not taken, the arrangement", true, rc::DB_NO_ANSWER, true, 1},
    };
    const ref_ptr<ClipDoc> clip = rampClip(4800);
    const ref_ptr<ArrangerDoc> a = rampArrangement(1, 0);
    const QString job = dir.file("jobfile");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Given an export folder and a database in that state,
        const QString folder = dir.file(QStringLiteral("export-%1").arg(c.name).replace(' ', '_'));
        ctrl.exportTarget = folder;
        ctrl.serves = c.serves;
        ctrl.registerResult = c.registerResult;
        ctrl.registered.clear();
        dialogs.clear();
        setJobFilePath(job);
        MergeTools mt(&ctrl);
        // when the export runs,
        const int r = c.arrangement ? mt.mergeArrangement2DB(a, "Sendung", 0, -1, -1, true)
                                    : mt.mergeClip2DB(clip, "Bericht", 0, -1);
        setJobFilePath(QString());
        // then it fails with -934, leaves the folder without any file, lists none for later
        // deletion and shows one German warning.
        EXPECT_EQ(r, rc::DB_NO_ANSWER);
        EXPECT_EQ(ctrl.registered.size(), c.rendered);
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << qPrintable(QDir(folder).entryList().join(' '));
        EXPECT_TRUE(rmtest::readAll(job).isEmpty());
        const QStringList said = messages();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said.first().contains(c.serves ? QStringLiteral("nicht angenommen") : QStringLiteral("Keine Datenbank")))
            << qPrintable(said.first());
    }
}

namespace {

class FakeFXSwitch : public IFXModeSwitch {
public:
    int FXMode() override { return mode; }
    void setFXMode(int m) override
    {
        mode = m;
        ++changes;
    }
    int mode = 1;
    int changes = 0;
};

} // namespace

TEST_F(MergeFixture, AnEffectRenderSwitchesTheRealtimeEffectsOffForItsDurationOnly)
{
    FakeFXSwitch fx;
    std::vector<int> modesWhileRendering;
    ctrl.onProgress = [&] { modesWhileRendering.push_back(fx.mode); };
    // Given merge tools kept by a window, over the master mode, first without effects
    FXMergeTools mt(&ctrl, &fx);
    ASSERT_EQ(mt.mergeClip(rampClip(4800), 0, -1, -1, dir.file("plain.wav"), &wave, true, true), 0);
    EXPECT_EQ(fx.changes, 0) << "a plain render leaves the effects alone";
    // When a time-stretched render runs
    mt.setTempoRatio(2.0);
    modesWhileRendering.clear();
    ASSERT_EQ(mt.mergeClip(rampClip(4800), 0, -1, -1, dir.file("fast.wav"), &wave, true, true), 0);
    // Then the real-time output ran no effects meanwhile, and the take is stretched
    ASSERT_FALSE(modesWhileRendering.empty());
    for (int m : modesWhileRendering)
        EXPECT_EQ(m, 0);
    EXPECT_NEAR(double(framesOf(dir.file("fast.wav"))), 2400.0, 300.0);
    // And the mode of before is back as soon as the render ended, with the tools still there
    EXPECT_EQ(fx.mode, 1);

    // A player that chose its stack while a render ran keeps it afterwards; the next render
    // remembers the mode it finds.
    ctrl.onProgress = [&] { fx.mode = 2; };
    ASSERT_EQ(mt.mergeClip(rampClip(4800), 0, -1, -1, dir.file("fast2.wav"), &wave, true, true), 0);
    EXPECT_EQ(fx.mode, 2);
    ctrl.onProgress = [&] { modesWhileRendering.push_back(fx.mode); };
    modesWhileRendering.clear();
    ASSERT_EQ(mt.mergeClip(rampClip(4800), 0, -1, -1, dir.file("fast3.wav"), &wave, true, true), 0);
    ASSERT_FALSE(modesWhileRendering.empty());
    EXPECT_EQ(modesWhileRendering.front(), 0);
    EXPECT_EQ(fx.mode, 2);

    // An engine the caller keeps past the tools switches the effects back when it goes.
    UIBounceEngineInterface *kept = nullptr;
    {
        FXMergeTools shortLived(&ctrl, &fx);
        shortLived.setTempoRatio(2.0);
        kept = shortLived.createClipEngine(rampClip(4800));
        EXPECT_EQ(fx.mode, 0);
    }
    EXPECT_EQ(fx.mode, 0) << "still rendering";
    delete kept;
    EXPECT_EQ(fx.mode, 2);
}

namespace {

// The real render, whose stop (where an effect render writes its tail) fails.
class TailFailsEngine : public UIBounceEngineInterface {
public:
    explicit TailFailsEngine(UIBounceEngineInterface *inner) : _inner(inner) {}
    int setRecordFile(ref_ptr<WritableClipDoc> clip, LocatorPos pos) override { return _inner->setRecordFile(clip, pos); }
    int setRecordRange(LocatorPos start, LocatorDiff length) override { return _inner->setRecordRange(start, length); }
    int startRecord(int mode) override { return _inner->startRecord(mode); }
    int stopRecord() override
    {
        _inner->stopRecord();
        return rc::SHORT_WRITE;
    }
    int pause() override { return _inner->pause(); }
    int resume() override { return _inner->resume(); }
    LocatorPos Locator() override { return _inner->Locator(); }
    int LastError() override { return _inner->LastError(); }
    bool waitForEnd(int ms) override { return _inner->waitForEnd(ms); }
    int setApplyFades(bool on) override { return _inner->setApplyFades(on); }
    int setClipVolumeFlags(int flags) override { return _inner->setClipVolumeFlags(flags); }
    void setApplyOutputGain(bool on) override { _inner->setApplyOutputGain(on); }

protected:
    UIBounceEngineInterface *inner() const { return _inner.get(); }

private:
    std::unique_ptr<UIBounceEngineInterface> _inner;
};

// The real render, counting how often the merge waits on it (in a counter that outlives
// the render, which the merge deletes).
class CountingEngine : public TailFailsEngine {
public:
    CountingEngine(UIBounceEngineInterface *inner, int &waits) : TailFailsEngine(inner), _waits(waits) {}
    int stopRecord() override { return inner()->stopRecord(); }
    bool waitForEnd(int ms) override
    {
        ++_waits;
        return TailFailsEngine::waitForEnd(ms);
    }

private:
    int &_waits;
};

class CountingTools : public MergeTools {
public:
    using MergeTools::MergeTools;
    UIBounceEngineInterface *createClipEngine(ref_ptr<ClipDoc> clip) override
    {
        ++engines;
        return new CountingEngine(MergeTools::createClipEngine(clip), waits);
    }
    int engines = 0;
    int waits = 0;
};

class TailFailsTools : public MergeTools {
public:
    using MergeTools::MergeTools;
    UIBounceEngineInterface *createClipEngine(ref_ptr<ClipDoc> clip) override
    {
        return new TailFailsEngine(MergeTools::createClipEngine(clip));
    }
};

} // namespace

TEST_F(MergeFixture, ATailThatFailsInTheStopSpoilsTheTake)
{
    // Given a render whose every frame arrives but whose stop fails
    ctrl.exportTarget = dir.file("db");
    TailFailsTools mt(&ctrl);
    // When a clip goes into a file and into the database
    const QString out = dir.file("tail.wav");
    EXPECT_EQ(mt.mergeClip(rampClip(4800), 0, -1, -1, out, &wave, true, true), rc::SHORT_WRITE);
    EXPECT_EQ(mt.mergeClip2DB(rampClip(4800), "Bericht", 0, -1), rc::SHORT_WRITE);
    // Then neither take is kept nor registered
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(ctrl.registered.isEmpty());
    EXPECT_TRUE(QDir(dir.file("db")).entryList(QDir::Files).isEmpty());
}

TEST_F(MergeFixture, TheMergeWaitsOnTheRenderInsteadOfSleepingBetweenLooks)
{
    // Given a clip render far shorter than one look at the progress
    CountingTools mt(&ctrl);
    const QString out = dir.file("kurz.wav");
    // When it goes into a file
    ASSERT_EQ(mt.mergeClip(rampClip(4800), 0, -1, -1, out, &wave, true, true), 0);
    // Then the merge waited on the render itself, which wakes it when the render ends,
    // instead of sleeping a fixed time between two looks
    ASSERT_EQ(mt.engines, 1);
    EXPECT_GE(mt.waits, 1);
    EXPECT_TRUE(QFileInfo::exists(out));
}

namespace {

// Plays the user who reads the warning of a failed take, while something else happens.
class WarnedWhile : public ScriptedUserDialogs {
public:
    std::function<void()> meanwhile;
    MessageAnswer message(const MessageRequest &request) override
    {
        if (request.kind == MessageKind::Warning && meanwhile)
            meanwhile();
        return ScriptedUserDialogs::message(request);
    }
};

} // namespace

TEST_F(MergeFixture, AFailedTakeNeverDeletesTheFileOfARenderThatStartedWhileItsWarningWasShown)
{
    // Given a take into a file whose render fails, and a second render of the same file
    // that starts while the warning of the first one is on the screen
    const QString out = dir.file("zweimal.wav");
    WarnedWhile warned;
    ScopedUserDialogs scope(&warned);
    std::unique_ptr<FileBeside> second;
    warned.meanwhile = [&] {
        second = std::make_unique<FileBeside>(out);
        ASSERT_TRUE(second->reserved());
        ASSERT_TRUE(rmtest::writeAll(second->path(), "the second render"));
    };
    TailFailsTools mt(&ctrl);
    // When the first take ends
    EXPECT_EQ(mt.mergeClip(rampClip(4800), 0, -1, -1, out, &wave, true, true), rc::SHORT_WRITE);
    // Then it warned once, and the second render's file is still there to be put in place
    ASSERT_EQ(warned.calls().size(), 1u);
    ASSERT_TRUE(second);
    EXPECT_EQ(rmtest::readAll(second->path()), "the second render");
    ASSERT_EQ(second->commit(), 0);
    EXPECT_EQ(rmtest::readAll(out), "the second render");
}
