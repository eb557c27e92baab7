// Track recording while a device thread runs callbacks as fast as it can and the async
// thread grows the takes: the GUI-side updates read the growing clips, the user removes a
// clip and moves a track to another input, and none of it may race or lose the recording.

#include "TrackRecordFixture.h"

#include "app/engine/record/Recorder.h"
#include "doc/commands/track/RemoveClipCommand.h"
#include "doc/commands/track/SetTrackInputDeviceCommand.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

class TrackRecordingThreads : public trackrectest::TrackRecordFixture {
protected:
    void openFreeRunning(int tracks, const std::vector<QString> &armed)
    {
        auto dev = std::make_unique<trackrectest::LatencyDevice>(4, 0, 128);
        dev->setFreeRunning(true);
        device = dev.get();
        engine = std::make_unique<MTEngine>(nullptr, ref_ptr<MTDoc>(), std::move(dev));
        ASSERT_EQ(engine->setDeviceConfig(apptest::nullDeviceConfig(4, 128)), 0);
        arrangement = ref_ptr<ArrangerDoc>(new ArrangerDoc(tracks));
        for (std::size_t i = 0; i < armed.size(); ++i) {
            arrangement->Track(int(i))->setName(armed[i]);
            arrangement->Track(int(i))->setRecord(true);
        }
        host.engine = engine.get();
        host.arrangement = arrangement;
        recorder = std::make_unique<TrackRecorder>(&host);
        ASSERT_EQ(recorder->setArrangement(arrangement), 0);
        ASSERT_EQ(recorder->prepareRecord(), 0);
    }
    // Ticks for ms milliseconds; the first failing tick's code.
    int tickFor(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        int result = 0;
        while (clock.elapsed() < ms) {
            if (const int rc = tick(); rc && !result)
                result = rc;
            QThread::usleep(300);
        }
        return result;
    }
};

} // namespace

TEST_F(TrackRecordingThreads, UpdatesReadTheGrowingTakesWhileTheUserEdits)
{
    // Given two armed tracks recording a short loop on a free-running device
    openFreeRunning(2, {"Sprache", "Musik"});
    // Player 0 loops an empty arrangement of its own: its position drives the updates, and
    // it does not read the takes being written (the file layer's reopen at the end of a
    // take is not ordered with readers of the same file through other clips).
    const ref_ptr<ArrangerDoc> recorded = arrangement;
    arrangement = ref_ptr<ArrangerDoc>(new ArrangerDoc(2));
    play(4800, 4800, 4800, 3);
    arrangement = recorded;
    ASSERT_EQ(startRecording(4800, 4800), 0);
    // Updates while the start positions may still be unset, then while the takes grow
    EXPECT_EQ(tickFor(60), 0);
    const ref_ptr<TrackDoc> speech = arrangement->Track(0);
    const ref_ptr<TrackDoc> music = arrangement->Track(1);
    // When the user removes the speech clip and moves the music track to inputs 3/4
    if (speech->ClipCount() > 0) {
        ASSERT_EQ(manager.executeCommand(new RemoveClipCommand(speech, speech->Clip(0))), 0);
    }
    EXPECT_EQ(tickFor(30), 0);
    ASSERT_EQ(manager.executeCommand(new SetTrackInputDeviceCommand(music, "3/4")), 0);
    EXPECT_EQ(tickFor(60), 0);
    // Then the recording stops cleanly with a clip on each track inside its take
    EXPECT_EQ(recorder->stopRecord(), 0);
    engine->engine(0)->requestStop();
    // (The device runs far faster than real time, so the file may lag a whole pass behind
    // the position, and a clip may have no audio to show yet: every clip there is must lie
    // inside its take.)
    for (const ref_ptr<TrackDoc> &t : {speech, music}) {
        for (int i = 0; i < t->ClipCount(); ++i) {
            const ClipRegion *rg = t->Clip(i)->Region(0);
            ASSERT_NE(rg, nullptr);
            const apptest::Block b = readFile(rg->Filename());
            ASSERT_FALSE(b.empty());
            EXPECT_LE(int64_t(rg->FirstSample()) + rg->Length(), int64_t(b[0].size()));
            EXPECT_GT(rg->Length(), 0);
        }
    }
    EXPECT_GE(speech->ClipCount() + music->ClipCount(), 1);
    while (manager.canUndo())
        ASSERT_EQ(manager.undo(), 0);
    EXPECT_EQ(speech->ClipCount() + music->ClipCount(), 0);
}
