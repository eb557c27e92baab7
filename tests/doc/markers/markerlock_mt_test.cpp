/*
 * Drives the reader/writer lock of a marker list from several threads, then the envelope reads
 * that depend on it. The lock tests follow the word's value, which is 2 with two read holds and 0
 * when free. The cursor test takes a volume list's write lock by hand to stand in for an edit and
 * watches whether applyVolume on another thread returns or blocks. The sleeps only give a thread
 * time to enter too early; the order itself comes from the lock calls and the joins.
 */
#include "doc/markers/MarkerLock.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/SampleBuffer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(MarkerLock, ReadersNestAndAWriterWaitsForThem)
{
    MarkerLockWord word;
    word.lockRead();
    word.lockRead(); // nested reader of the same list
    EXPECT_EQ(word.value(), 2);

    std::atomic<bool> writerIn{false};
    std::thread writer([&] {
        word.lockWrite();
        writerIn = true;
        word.unlockWrite();
    });
    // The pause cannot prove that the writer is already waiting. A thread that starts late makes
    // this check pass, not fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(writerIn.load());
    // One of the two read holds remains, so the writer must still stay out.
    word.unlockRead();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(writerIn.load());
    word.unlockRead();
    writer.join();
    EXPECT_TRUE(writerIn.load());
    EXPECT_EQ(word.value(), 0);
}

TEST(MarkerLock, AWriterExcludesReadersAndOtherWriters)
{
    MarkerLockWord word;
    word.lockWrite();
    EXPECT_FALSE(word.tryLockRead());
    std::atomic<int> entered{0};
    std::thread reader([&] {
        word.lockRead();
        ++entered;
        word.unlockRead();
    });
    std::thread second([&] {
        word.lockWrite();
        ++entered;
        word.unlockWrite();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(entered.load(), 0);
    word.unlockWrite();
    reader.join();
    second.join();
    EXPECT_EQ(entered.load(), 2);
    EXPECT_TRUE(word.tryLockRead());
    word.unlockRead();
}

TEST(MarkerLock, CountersStayExactUnderContention)
{
    MarkerLockWord word;
    // A plain long, guarded by the lock alone: an increment lost between the two threads would
    // leave less than 2 * 500 = 1000.
    long shared = 0;
    auto work = [&] {
        for (int i = 0; i < 500; ++i) {
            word.lockWrite();
            ++shared;
            word.unlockWrite();
            word.lockRead();
            // The volatile copy keeps the compiler from dropping the read, so the read hold really
            // covers an access.
            volatile long seen = shared;
            (void)seen;
            word.unlockRead();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(shared, 1000);
    EXPECT_EQ(word.value(), 0);
}

} // namespace

// The engine's envelope read with a cursor: a block that continues the reader's last one
// never waits for an edit and plays on at the gain the envelope had where that block ended;
// a block elsewhere (nothing to continue from) waits for the edit like any other read.
TEST(EnvelopeCursor, AContinuingReadPlaysOnThroughAnEditAJumpWaits)
{
    SimpleMarkerListParent owner(1000);
    ref_ptr<VolumeMarkerList> list(new TmpVolumeMarkerList(&owner));
    ASSERT_GE(list->_insertVolumeMarker(0, 1.0f, CurveLinear), 0);
    ASSERT_GE(list->_insertVolumeMarker(1000, 0.0f, CurveLinear), 0); // 1.0 down to 0.0
    SampleBuffer buffer(1, 100);
    auto ones = [&] { std::fill(buffer.channel(0), buffer.channel(0) + 100, 1.0f); };
    EnvelopeCursor cursor;
    ones();
    ASSERT_EQ(list->applyVolume(0, 100, buffer, 0, 1, cursor), 0);
    EXPECT_EQ(cursor.end, 100);
    // The ramp has fallen by 100/1000 at the block's end, hence 0.9.
    EXPECT_NEAR(cursor.gain, 0.9f, 1e-6);

    const float *s = buffer.channel(0);
    // The thread writes buffer, cursor and rc by reference, so this thread may look at them only
    // after the join.
    auto readOn = [&](int32_t start, std::atomic<bool> &done, int &rc) {
        return std::thread([&, start] {
            ones();
            rc = list->applyVolume(start, 100, buffer, 0, 1, cursor);
            done = true;
        });
    };
    list->lockWord().lockWrite(); // an edit in progress
    {
        std::atomic<bool> done{false};
        int rc = -1;
        std::thread reader = readOn(100, done, rc);
        // Gives up after roughly two seconds, so a read that blocks is reported instead of hanging
        // the test.
        for (int i = 0; i < 2000 && !done.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // An ASSERT would return here with the thread still joinable, and its destructor would
        // then end the program.
        EXPECT_TRUE(done.load()) << "the continuing read waited for the edit";
        list->lockWord().unlockWrite();
        reader.join();
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(cursor.end, 200);
        for (int i = 0; i < 100; ++i)
            ASSERT_NEAR(s[i], 0.9f, 1e-6) << i; // the gain where the last block ended
    }
    list->lockWord().lockWrite();
    {
        std::atomic<bool> done{false};
        int rc = -1;
        // The cursor ends at 200, so a block at 500 continues nothing.
        std::thread reader = readOn(500, done, rc);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(done.load()) << "a read without a block to continue played on unsure";
        list->lockWord().unlockWrite();
        reader.join();
        EXPECT_EQ(rc, 0);
        EXPECT_NEAR(s[0], 0.5f, 1e-6); // the envelope itself once the edit is done
        EXPECT_NEAR(cursor.gain, 0.4f, 1e-6);
    }
}
