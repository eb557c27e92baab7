// The engine's streams follow the arrangement and the played clip: tracks added and
// removed, arrangements replaced, the played clip removed, the locator and the record
// range set.

#include "TestEngine.h"

#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackEvents.h"

#include <gtest/gtest.h>

namespace {

// The index is not checked and the engine must have a published track set, since tracks() is
// dereferenced here. A stream of another type comes back as null.
TrackStream *trackStream(const AudioEngine &e, int i)
{
    return dynamic_cast<TrackStream *>(e.tracks()->streams[std::size_t(i)]);
}

} // namespace

TEST(AudioEngine, TracksComeAndGoWithTheArrangement)
{
    TestEngine engine;
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    ASSERT_EQ(engine._setArrangement(arr), 0);
    ASSERT_NE(engine.tracks(), nullptr);
    EXPECT_EQ(engine.trackCount(), 2);
    EXPECT_EQ(trackStream(engine, 1)->Document(), arr->Track(1));

    // Appended at the count; the stream lands at its index.
    ref_ptr<TrackDoc> added = arr->insertNewTrack(2);
    ASSERT_EQ(engine.trackCount(), 3);
    EXPECT_EQ(trackStream(engine, 2)->Document(), added);
    // Inserting at the front shifts the streams along with the tracks: the one checked at index 2
    // above must now be found at 3.
    ref_ptr<TrackDoc> front = arr->insertNewTrack(0);
    EXPECT_EQ(trackStream(engine, 0)->Document(), front);
    EXPECT_EQ(trackStream(engine, 3)->Document(), added);

    // Outside the vector: -971 and nothing changes.
    const AudioEngine::TrackSet *before = engine.tracks();
    // These events go straight to notify, so the arrangement itself keeps its four tracks. An
    // insertion may name index 4 at most, so 5 is refused; a removal needs an existing stream, so
    // 4 is already too far. The unchanged set pointer shows that a refused event publishes
    // nothing.
    AddedTrackEvent tooFar(5, ref_ptr<TrackDoc>(new TrackDoc));
    EXPECT_EQ(engine.notify(arr.get(), &tooFar), -971);
    RemoveTrackEvent atCount(4, nullptr);
    EXPECT_EQ(engine.notify(arr.get(), &atCount), -971);
    EXPECT_EQ(engine.tracks(), before);
    EXPECT_EQ(engine.trackCount(), 4);

    arr->_removeTrack(0);
    EXPECT_EQ(trackStream(engine, 0)->Document(), arr->Track(0));
    // Counting down keeps each remaining index valid while the tracks go.
    for (int i = arr->TrackCount() - 1; i >= 0; --i)
        arr->_removeTrack(i);
    EXPECT_EQ(engine.tracks(), nullptr); // the last one gone: no vector at all
    // The engine is still attached after the last removal, so this insertion alone must bring a
    // set back.
    arr->insertNewTrack(0);
    EXPECT_EQ(engine.trackCount(), 1);

    // An arrangement without tracks gets an empty, published vector.
    ASSERT_EQ(engine._setArrangement(ref_ptr<ArrangerDoc>(new ArrangerDoc(0))), 0);
    ASSERT_NE(engine.tracks(), nullptr);
    EXPECT_EQ(engine.trackCount(), 0);
    EXPECT_FALSE(arr->isAttached(&engine));
    ASSERT_EQ(engine._setArrangement(nullptr), 0);
    EXPECT_EQ(engine.tracks(), nullptr);
}

TEST(AudioEngine, ThePlayedClipAndTheLocator)
{
    TestEngine engine;
    ref_ptr<ClipDoc> clip(new ClipDoc), other(new ClipDoc);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    engine._setArrangement(arr);
    ASSERT_EQ(engine._setClip(clip, 400), 0);
    {
        // The locator is set with the engine's mutex held, and the lock ends with this scope.
        QMutexLocker lock(&engine.mutex());
        ASSERT_EQ(engine._setLocator(1000), 0);
    }
    // The clip stream counts from the clip's own start, so offset 400 turns locator 1000 into 600.
    // Track streams take the locator as it is.
    EXPECT_EQ(engine.clipStream()->ring()->startPosition, 600);
    EXPECT_EQ(engine.tracks()->streams[0]->ring()->startPosition, 1000);
    EXPECT_EQ(engine.tracks()->streams[1]->ring()->startPosition, 1000);
    EXPECT_EQ(engine.locator(), 1000);

    // A new clip stream starts at the locator, relative to its offset.
    ASSERT_EQ(engine._setClip(clip, 100), 0);
    EXPECT_EQ(engine.clipStream()->ring()->startPosition, 900);

    // Both removal events carry index 0 and differ only in their clip, so the clip decides whether
    // the played stream goes.
    RemoveClipEvent notPlayed(0, other);
    EXPECT_EQ(engine.notify(arr.get(), &notPlayed), 0);
    EXPECT_NE(engine.clipStream(), nullptr);
    EXPECT_EQ(engine.clipOffset(), 100);
    RemoveClipEvent played(0, clip);
    EXPECT_EQ(engine.notify(arr.get(), &played), 0);
    EXPECT_EQ(engine.clipStream(), nullptr);
    EXPECT_EQ(engine.clipOffset(), 0);
}

TEST(AudioEngine, RecordRangeAndFile)
{
    TestEngine engine;
    // A negative length reaches backwards from the start: 100 and -40 become the range from 60 to
    // 100.
    ASSERT_EQ(engine._setRecordRange(100, -40), 0);
    LocatorRange r = engine.recordRange();
    EXPECT_EQ(r.start, 60);
    EXPECT_EQ(r.length, 40);
    const int counter = r.counter;
    // At the top of the 32-bit range the start is pulled back by one and no length remains. The
    // counter still advances by one for this call.
    engine._setRecordRange(2147483647, 10);
    r = engine.recordRange();
    EXPECT_EQ(r.start, 2147483646);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.counter, counter + 1);
    EXPECT_EQ(engine._setRecordFile(nullptr), 0);

    // With the record stream taken away, the same null file that was accepted above gives -989.
    struct NoRecordStream : TestEngine {
        NoRecordStream() { setRecordStream(nullptr); }
    } none;
    EXPECT_EQ(none._setRecordFile(nullptr), -989);
}

TEST(AudioEngine, BufferSizes)
{
    TestEngine engine;
    ASSERT_EQ(engine._ensureBufferSize(8192, 4), 0);
    for (const SampleBuffer *b : {&engine.clipBuffer, &engine.mixBuffer, &engine.recordBuffer}) {
        EXPECT_EQ(b->Channels(), 4);
        EXPECT_EQ(b->Length(), 8192);
    }
    ASSERT_EQ(engine._ensureBufferSize(100, 0), 0); // never shrinks; 0 keeps the channels
    EXPECT_EQ(engine.mixBuffer.Length(), 8192);
    EXPECT_EQ(engine.mixBuffer.Channels(), 4);
}
