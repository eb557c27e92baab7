// Track recording into the arrangement on the null device: where the growing clip lies in
// the arrangement and in its file, the takes of loop passes, the undo steps, and what the
// recording does when the user removes its clip, disarms its track or plays late.

#include "TrackRecordFixture.h"

#include "app/engine/record/Recorder.h"
#include "app/engine/FakeTakeFormat.h"
#include "doc/ClipTestFiles.h"
#include "doc/command/CommandGroup.h"
#include "doc/commands/track/RemoveClipCommand.h"
#include "doc/commands/track/SetTrackInputDeviceCommand.h"
#include "doc/commands/track/SetTrackRecordCommand.h"

#include <QDir>
#include <QFileInfo>

namespace {

using trackrectest::TrackRecordFixture;

class TrackRecording : public TrackRecordFixture {};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct PlacementCase {
    const char *what;
    int inLatency, outLatency, correction;
    LocatorPos playFrom;
    int32_t clipStart, regionStart;
};

} // namespace

TEST_F(TrackRecording, TheClipLiesWhereTheLatenciesPutTheLoopStartInTheFile)
{
    // regionstart = loop start - (start position - latency); a negative one moves the clip.
    const PlacementCase cases[] = {
        {"256 + 256 from before the loop", 256, 256, 0, 47000, 48000, 48000 - (47000 - 512)},
        {"with a correction of 100", 256, 256, 100, 47000, 48000, 48000 - (47000 - 612)},
        {"from the loop start", 0, 256, 0, 48000, 48000, 256},
        {"from after the loop start", 256, 256, 0, 50000, 48000 + (50000 - 512 - 48000), 0},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.what);
        openWith(1, {"Sprache"}, c.inLatency, c.outLatency);
        host.correction = c.correction;
        play(48000, 96000, c.playFrom, 0);
        ASSERT_EQ(startRecording(48000, 96000), 0);
        fed = 0;
        ASSERT_EQ(run(24000), 0);
        ASSERT_EQ(recorder->stopRecord(), 0);

        const ref_ptr<TrackDoc> track = arrangement->Track(0);
        ASSERT_EQ(track->ClipCount(), 1);
        EXPECT_EQ(track->ClipLocator(0), c.clipStart);
        const ref_ptr<ClipDoc> clip = track->Clip(0);
        EXPECT_EQ(clip->Title(), "Sprache");
        ASSERT_EQ(clip->RegionCount(), 1);
        EXPECT_EQ(clip->Region(0)->FirstSample(), c.regionStart);
        // The clip ends at the last position given, never past the recorded file.
        const LocatorPos last = engine->engine(0)->PlayLocator(2);
        EXPECT_EQ(clip->Region(0)->Length(), std::min<int64_t>(fed - c.regionStart, last - c.clipStart));
        expectRegionHoldsInput(*clip, 0, 0);
        EXPECT_EQ(visibleSteps(), QStringList{"Spurenaufnahme starten"});
        EXPECT_TRUE(host.pool.empty()) << "no loop, no takes";
        EXPECT_EQ(host.minDocLengths.back(), 0) << "the minimum length goes with the update";
        engine->engine(0)->requestStop();
        pump();
        recorder.reset();
        engine.reset();
        manager.clear();
        host.minDocLengths.clear();
    }
}

TEST_F(TrackRecording, EveryLoopPassBecomesATakeAndUndoingAllRestoresTheArrangement)
{
    // Given "Sprache" armed, looping [48000, 57600) from its start
    openWith(2, {"Sprache"});
    const QString before = dir.file("before.xml");
    ASSERT_EQ(arrangement->save(before), 0);
    const int L = 9600;
    play(48000, L, 48000, 3);
    ASSERT_EQ(startRecording(48000, L), 0);
    // When three and a half passes are recorded
    ASSERT_EQ(run(L * 3 + L / 2), 0);
    ASSERT_EQ(recorder->stopRecord(), 0);
    engine->engine(0)->requestStop();
    pump();

    // Then the pool got three takes of one pass each, one pass apart in the file
    ASSERT_EQ(host.pool.size(), 3u);
    const int latency = 256;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(host.pool[std::size_t(i)].title, QStringLiteral("Sprache Loop-%1").arg(i + 1));
        EXPECT_EQ(host.pool[std::size_t(i)].offset, latency + i * L);
        EXPECT_EQ(host.pool[std::size_t(i)].length, L);
        EXPECT_TRUE(host.pool[std::size_t(i)].take);
    }
    // and the track clip holds the half pass under the fourth pass's title
    const ref_ptr<TrackDoc> track = arrangement->Track(0);
    ASSERT_EQ(track->ClipCount(), 1);
    EXPECT_EQ(track->ClipLocator(0), 48000);
    const ref_ptr<ClipDoc> clip = track->Clip(0);
    EXPECT_EQ(clip->Title(), "Sprache Loop 4");
    ASSERT_EQ(clip->RegionCount(), 1);
    EXPECT_EQ(clip->Region(0)->FirstSample(), latency + 3 * L);
    EXPECT_NEAR(clip->Region(0)->Length(), L / 2, 256 + 2048);
    expectRegionHoldsInput(*clip, 0, 0);
    EXPECT_EQ(host.pool[0].file, clip->Region(0)->Filename());
    EXPECT_EQ(host.takeFiles, QStringList{clip->Region(0)->Filename()});
    // and the history starts with the first clip, the first pass joined to it invisibly
    EXPECT_EQ(visibleSteps(), (QStringList{"Spurenaufnahme starten", "Spurenaufnahme Loop 2 hinzufügen",
                                           "Spurenaufnahme Loop 3 hinzufügen", "Spurenaufnahme Loop 4 hinzufügen"}));
    // When every step is undone
    while (manager.canUndo())
        ASSERT_EQ(manager.undo(), 0);
    // Then the arrangement is the one recorded into, byte for byte
    const QString undone = dir.file("undone.xml");
    ASSERT_EQ(arrangement->save(undone), 0);
    EXPECT_EQ(fileBytes(undone), fileBytes(before));
}

TEST_F(TrackRecording, ALateStartMakesNoTakeOfTheIncompleteFirstPass)
{
    openWith(1, {"Sprache"});
    const int L = 9600;
    play(48000, L, 48000 + 3000, 3);
    ASSERT_EQ(startRecording(48000, L), 0);
    ASSERT_EQ(run(L * 2 + 3000), 0);
    ASSERT_EQ(recorder->stopRecord(), 0);
    // The first pass began 3000 frames late: only the second became a take
    ASSERT_EQ(host.pool.size(), 1u);
    EXPECT_EQ(host.pool[0].title, "Sprache Loop-2");
    // its pass starts one loop after the file's loop start
    EXPECT_EQ(host.pool[0].offset, 48000 - (51000 - 256) + L);
    EXPECT_EQ(host.pool[0].length, L);
}

TEST_F(TrackRecording, UpdatesWaitUntilTheRecordingHasAPlaceInTheArrangement)
{
    // Given the recorders running while the player has not started yet
    openWith(1, {"Sprache"});
    ASSERT_EQ(startRecording(0, 96000), 0);
    for (int i = 0; i < 8; ++i)
        pump();
    Recorder *rec = recorder->recorderOf(arrangement->Track(0).get());
    ASSERT_NE(rec, nullptr);
    ASSERT_GT(rec->FramesWritten(), 0);
    ASSERT_EQ(rec->StartPosition(), -1);
    // When the arranger reports positions
    EXPECT_EQ(recorder->setPosition(1000), 0);
    EXPECT_EQ(recorder->setPosition(4000), 0);
    // Then nothing is placed and no step is committed
    EXPECT_EQ(arrangement->Track(0)->ClipCount(), 0);
    EXPECT_TRUE(visibleSteps().isEmpty());
    // When playback starts at 0
    play(0, 96000, 0, 0);
    ASSERT_EQ(run(8192), 0);
    // Then the clip lies at 0 and starts at the frame the first played block was recorded
    ASSERT_EQ(arrangement->Track(0)->ClipCount(), 1);
    EXPECT_EQ(arrangement->Track(0)->ClipLocator(0), 0);
    EXPECT_EQ(rec->StartPosition(), -2048);
    EXPECT_EQ(arrangement->Track(0)->Clip(0)->Region(0)->FirstSample(), 2048 + 256);
    ASSERT_EQ(recorder->stopRecord(), 0);
}

TEST_F(TrackRecording, AFailedRecorderStopIsTheStopsResult)
{
    // Given a take format that writes only its first 3000 frames, as a full disk
    openWith(1, {"Sprache"});
    fab.addFormats(&faketake::getFormats);
    faketake::reset();
    play(0, 96000, 0, 0);
    ASSERT_EQ(startRecording(0, 96000, "Short Take"), 0);
    ASSERT_EQ(run(2048), 0);
    faketake::log().shortAfter.store(3000);
    for (int i = 0; i < 16; ++i)
        pump();
    // When the recording stops after a good last update
    const int rc = recorder->stopRecord();
    // Then the lost end of the take is reported
    EXPECT_NE(rc, 0);
    EXPECT_EQ(recorder->State(), TrackRecorder::Prepared);
    faketake::reset();
}

TEST_F(TrackRecording, EachRecordingStartsWithFreshTrackState)
{
    // Given a first recording with no delay correction, stopped
    openWith(1, {"Sprache"}, 256, 256);
    play(48000, 96000, 47000, 0);
    ASSERT_EQ(startRecording(48000, 96000), 0);
    ASSERT_EQ(run(24000), 0);
    ASSERT_EQ(recorder->stopRecord(), 0);
    const ref_ptr<TrackDoc> track = arrangement->Track(0);
    ASSERT_EQ(track->ClipCount(), 1);
    const ref_ptr<ClipDoc> first = track->Clip(0);
    const int32_t firstLength = first->Region(0)->Length();
    EXPECT_EQ(first->Region(0)->FirstSample(), 48000 - (47000 - 512));
    // When the correction changes and the same range is recorded again
    engine->engine(0)->requestStop();
    pump();
    host.correction = 100;
    play(48000, 96000, 47000, 0);
    ASSERT_EQ(startRecording(48000, 96000), 0);
    ASSERT_EQ(run(24000), 0);
    ASSERT_EQ(recorder->stopRecord(), 0);
    // Then the second take is a clip of its own (laid over the first), placed with the new
    // latency
    ASSERT_EQ(track->ClipCount(), 2);
    const ref_ptr<ClipDoc> second = track->Clip(0).get() == first.get() ? track->Clip(1) : track->Clip(0);
    ASSERT_NE(second.get(), first.get());
    EXPECT_EQ(second->Region(0)->FirstSample(), 48000 - (47000 - 612));
    EXPECT_GT(second->Region(0)->Length(), firstLength / 2);
}

TEST_F(TrackRecording, ARemovedClipIsReplacedForTheRestOfThePass)
{
    openWith(1, {"Sprache"});
    play(0, 96000, 0, 0);
    ASSERT_EQ(startRecording(0, 96000), 0);
    ASSERT_EQ(run(8192), 0);
    const ref_ptr<TrackDoc> track = arrangement->Track(0);
    ASSERT_EQ(track->ClipCount(), 1);
    const ref_ptr<ClipDoc> first = track->Clip(0);
    // When the user removes the growing clip
    ASSERT_EQ(manager.executeCommand(new RemoveClipCommand(track, first)), 0);
    ASSERT_EQ(track->ClipCount(), 0);
    ASSERT_EQ(run(4096), 0);
    // Then a new clip shows the recording again, from the loop start up to the position
    ASSERT_EQ(track->ClipCount(), 1);
    const ref_ptr<ClipDoc> second = track->Clip(0);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(track->ClipLocator(0), 0);
    EXPECT_EQ(second->Region(0)->Length(), engine->engine(0)->PlayLocator(2) - 256);
    ASSERT_EQ(recorder->stopRecord(), 0);
    expectRegionHoldsInput(*second, 0, 0);
}

TEST_F(TrackRecording, DisarmingWhileRecordingFinishesTheClip)
{
    openWith(2, {"Sprache", "Musik"});
    arrangement->Track(1)->setInputDevice("3/4");
    play(0, 96000, 0, 0);
    ASSERT_EQ(startRecording(0, 96000), 0);
    ASSERT_EQ(run(8192), 0);
    const ref_ptr<TrackDoc> speech = arrangement->Track(0);
    const LocatorPos disarmedAt = engine->engine(0)->PlayLocator(2);
    // When the user disarms the first track
    ASSERT_EQ(manager.executeCommand(new SetTrackRecordCommand(speech, false)), 0);
    // Then its recorder is gone and its clip keeps the length recorded up to then
    EXPECT_EQ(recorder->recorderOf(speech.get()), nullptr);
    ASSERT_EQ(speech->ClipCount(), 1);
    const ref_ptr<ClipDoc> clip = speech->Clip(0);
    EXPECT_EQ(clip->Region(0)->Length(), disarmedAt - 256);
    ASSERT_EQ(run(8192), 0);
    EXPECT_EQ(clip->Region(0)->Length(), disarmedAt - 256) << "later ticks leave it alone";
    EXPECT_EQ(speech->ClipCount(), 1);
    // while the other track records on from inputs 3/4
    ASSERT_EQ(recorder->stopRecord(), 0);
    const ref_ptr<TrackDoc> music = arrangement->Track(1);
    ASSERT_EQ(music->ClipCount(), 1);
    EXPECT_EQ(music->Clip(0)->Region(0)->Length(), engine->engine(0)->PlayLocator(2) - 256);
    expectRegionHoldsInput(*music->Clip(0), 2, 0);
    expectRegionHoldsInput(*clip, 0, 0);
}

TEST_F(TrackRecording, DisarmingInsideAnotherEditTakesTheUpdateThatWaited)
{
    openWith(1, {"Sprache"});
    play(0, 96000, 0, 0);
    ASSERT_EQ(startRecording(0, 96000), 0);
    ASSERT_EQ(run(8192), 0);
    const ref_ptr<TrackDoc> speech = arrangement->Track(0);
    ASSERT_EQ(speech->ClipCount(), 1);
    const ref_ptr<ClipDoc> clip = speech->Clip(0);
    const int32_t before = clip->Region(0)->Length();
    // Given an edit of the user's that is open while the recording goes on, so that the
    // clip's update waits
    {
        CommandGroup edit(manager, "Bearbeitung");
        for (int i = 0; i < 16; ++i)
            pump();
        ASSERT_EQ(tick(), 0);
        ASSERT_EQ(clip->Region(0)->Length(), before) << "the update waits for the edit";
        const LocatorPos disarmedAt = engine->engine(0)->PlayLocator(2);
        // When the user disarms the track inside that edit
        ASSERT_EQ(edit.execute(new SetTrackRecordCommand(speech, false)), 0);
        ASSERT_EQ(edit.end(), 0);
        // Then its clip ends where the recording ended, not at the update before
        ASSERT_EQ(speech->ClipCount(), 1);
        EXPECT_EQ(speech->Clip(0)->Region(0)->Length(), disarmedAt - 256);
    }
    ASSERT_EQ(recorder->stopRecord(), 0);
    expectRegionHoldsInput(*speech->Clip(0), 0, 0);
}

TEST_F(TrackRecording, AnotherInputWhileRecordingEndsTheClipAndRecordsOnFromTheNewInput)
{
    openWith(1, {"Sprache"});
    arrangement->Track(0)->setInputDevice("1/2");
    play(0, 96000, 0, 0);
    ASSERT_EQ(startRecording(0, 96000), 0);
    ASSERT_EQ(run(8192), 0);
    const ref_ptr<TrackDoc> track = arrangement->Track(0);
    const int64_t changedAt = fed;
    // When the user moves the track to inputs 3/4
    ASSERT_EQ(manager.executeCommand(new SetTrackInputDeviceCommand(track, "3/4")), 0);
    ASSERT_EQ(run(8192), 0);
    ASSERT_EQ(recorder->stopRecord(), 0);
    // Then the first clip ends where its take ended, and a second one from the new input
    // follows it without a gap or an overlap
    ASSERT_EQ(track->ClipCount(), 2);
    const ref_ptr<ClipDoc> before = track->Clip(0), after = track->Clip(1);
    EXPECT_EQ(track->ClipLocator(0), 0);
    EXPECT_EQ(before->Region(0)->Length(), changedAt - 256);
    EXPECT_EQ(track->ClipLocator(1), changedAt - 256);
    EXPECT_NE(before->Region(0)->Filename(), after->Region(0)->Filename());
    EXPECT_EQ(after->Region(0)->FirstSample(), 0);
    expectRegionHoldsInput(*before, 0, 0);
    expectRegionHoldsInput(*after, 2, changedAt);
}

TEST_F(TrackRecording, ATrackNameFromTheProjectFileStaysInsideTheFolder)
{
    openWith(1, {"../../x"});
    play(0, 96000, 0, 0);
    ASSERT_EQ(startRecording(0, 96000), 0);
    ASSERT_EQ(run(4096), 0);
    ASSERT_EQ(recorder->stopRecord(), 0);
    ASSERT_EQ(arrangement->Track(0)->ClipCount(), 1);
    const QString file = arrangement->Track(0)->Clip(0)->Region(0)->Filename();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(file).isFile());
}

TEST_F(TrackRecording, WithoutArmedTracksNothingIsRecorded)
{
    openWith(2, {});
    EXPECT_FALSE(recorder->hasArmedTrack());
    play(0, 96000, 0, 0);
    ASSERT_EQ(startRecording(0, 96000), 0);
    EXPECT_EQ(recorder->State(), TrackRecorder::Recording);
    ASSERT_EQ(run(4096), 0);
    ASSERT_EQ(recorder->stopRecord(), 0);
    EXPECT_EQ(arrangement->Track(0)->ClipCount() + arrangement->Track(1)->ClipCount(), 0);
    EXPECT_EQ(manager.undoCount(), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(TrackRecording, StatesRefuseTheWrongOrder)
{
    openWith(1, {"Sprache"});
    EXPECT_EQ(recorder->prepareRecord(), -989) << "prepared already";
    ASSERT_EQ(startRecording(0, 96000), 0);
    EXPECT_EQ(startRecording(0, 96000), -989) << "recording already";
    EXPECT_EQ(recorder->stopRecord(), 0);
    EXPECT_EQ(recorder->unprepareRecord(), 0);
    EXPECT_EQ(recorder->recorderOf(arrangement->Track(0).get()), nullptr);
    EXPECT_EQ(startRecording(0, 96000), -989) << "idle";
}

// The recorder's start position is the arrangement position whose audio went out with its
// first recorded frame. Checked against the played audio itself: a ramp clip on an unarmed
// track (sample n of the output names position n) while the armed track records, for the
// loop mode from before the loop (which plays nothing but the loop: it begins at the loop
// start at once, with no lead-in), from inside it, with the recorder running before
// playback, and without a loop from before the range.
TEST_F(TrackRecording, TheStartPositionIsThePositionWhoseAudioWentOutWithTheFirstFrame)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    const QString rampPath = dir.file("ramp.wav");
    ASSERT_TRUE(cliptest::writeRampWav(rampPath, 30000));
    constexpr LocatorPos kLoop = 8192;
    constexpr int kLength = 8192;
    struct Case {
        const char *what;
        int mode;
        LocatorPos from;
        int blocksBefore; // blocks recorded before playback starts
        LocatorPos firstPlayed;
    };
    const Case cases[] = {
        {"loop mode from before the loop", 3, 0, 0, kLoop},
        {"loop mode from inside the loop", 3, kLoop + 3000, 0, kLoop + 3000},
        {"recording four blocks before playback", 3, 0, 4, kLoop},
        {"no loop from before the range", 0, 1000, 0, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openWith(2, {"Sprache"});
        ref_ptr<ClipDoc> ramp(new ClipDoc);
        ASSERT_EQ(ramp->_insertRegion(0, rampPath, 0, 30000), 0);
        ASSERT_GE(arrangement->Track(1)->_addClip(ramp, 0), 0);
        ASSERT_EQ(startRecording(kLoop, kLength), 0);
        const int64_t fileStart = fed; // the input frame the file begins with
        for (int b = 0; b < c.blocksBefore; ++b)
            pump();
        play(kLoop, kLength, c.from, c.mode);
        const int64_t playStart = fed;
        std::vector<float> heard;
        for (int b = 0; b < 16; ++b) {
            const apptest::Block out = pump();
            heard.insert(heard.end(), out[0].begin(), out[0].end());
        }
        Recorder *rec = recorder->recorderOf(arrangement->Track(0).get());
        ASSERT_NE(rec, nullptr);
        const LocatorPos start = rec->StartPosition();
        // The ramp's step per position, read past the start's fade-in.
        const float step = heard[2001] - heard[2000];
        ASSERT_GT(step, 0.0f);
        // Every played frame of the first pass lies where the start position says.
        for (std::size_t k = 1024; k < 4000; k += 97) {
            const int64_t position = std::lround(heard[k] / step);
            const int64_t fileFrame = playStart + int64_t(k) - fileStart;
            EXPECT_EQ(position, int64_t(start) + fileFrame) << "output frame " << k;
            EXPECT_EQ(position, c.firstPlayed + int64_t(k)) << "output frame " << k;
        }
        ASSERT_EQ(recorder->stopRecord(), 0);
        engine->engine(0)->requestStop();
        pump();
        recorder.reset();
        engine.reset();
        manager.clear();
    }
}
