// A take whose clip goes away while it is being recorded: the audio side keeps writing into
// the record ring, the async side keeps flushing it into the clip, and the editing side sends
// the clip's removal in the middle. Nothing may touch the clip after it is let go, and what
// reached the file before is the recording as it was played.

#include "doc/ClipTestFiles.h"

#include "basic/Observer.h"
#include "doc/clip/WritableClipDoc.h"
#include "engine/stream/AudioDestStream.h"
#include "file/AudioFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

float wrappedRamp(int64_t frame, int channel = 0)
{
    return cliptest::rampValue(frame % 30000, channel);
}

class RecordStreamMt : public cliptest::ClipFixture {};

} // namespace

TEST_F(RecordStreamMt, TheTargetRemovedDuringAWrite)
{
    AudioFormat f(*fab.formatByName("Linear Wave"));
    f.sampleRate = 48000;
    f.channels = 2;
    f.sampleFormat = SampleFormatCode::Int16;
    f.byteOrder = 0;
    ref_ptr<WritableClipDoc> clip(new WritableClipDoc(f, dir.file("removed.wav")));
    clip->setUseFilegen(false);
    clip->setCreateDisplayData(false);
    BufferedFileRecordStream stream(nullptr, 16384, clip);

    constexpr int kBlock = 256;
    std::atomic<bool> done{false};
    std::atomic<int> written{0}, refused{0}, flushFailures{0};
    std::thread audio([&] {
        SampleBuffer block(2, kBlock);
        int first = 0;
        while (!done) {
            for (int i = 0; i < kBlock; ++i)
                for (int c = 0; c < 2; ++c)
                    block.channel(c)[i] = wrappedRamp(first + i, c);
            if (stream.writeBuffered(block, kBlock) == 0) {
                first += kBlock;
                written = first;
            } else {
                ++refused; // a full ring: the flush is behind
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    std::thread flusher([&] {
        while (!done) {
            if (stream.flushBuffer() != 0)
                ++flushFailures;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    while (written.load() < 48000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The removal waits for a write in progress (both take the stream's mutex): what the
    // clip holds once it returns is all it may ever get from the stream.
    clip->notify(new RemoveObservedSubjectEvent);
    const int32_t lengthAtRemoval = clip->Length();
    const int atRemoval = written.load();
    // The ring fills up behind the failing flushes: the audio side gets refusals from then on.
    const int refusedAtRemoval = refused.load();
    for (int i = 0; i < 5000 && refused.load() < refusedAtRemoval + 20; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    audio.join();
    flusher.join();

    // The stream let the clip go: only the test holds it, and nothing was written after.
    EXPECT_EQ(clip->refCount(), 1);
    EXPECT_FALSE(clip->isAttached(&stream));
    EXPECT_GT(flushFailures.load(), 0);
    EXPECT_EQ(clip->Length(), lengthAtRemoval);
    // What reached the file before the removal is the ramp, whole.
    ASSERT_EQ(clip->close(false), 0);
    const int32_t frames = clip->Length();
    EXPECT_GE(frames, 48000 - 16384);
    EXPECT_LE(frames, atRemoval);
    EXPECT_LE(written.load(), atRemoval + 16384);
    SampleBuffer back(2, frames);
    ASSERT_EQ(clip->readEx(0, frames, back, 0, ClipReadOptions(0, -1, 0)), frames);
    int wrong = 0;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            wrong += back.channel(c)[i] != wrappedRamp(i, c);
    EXPECT_EQ(wrong, 0);
}
