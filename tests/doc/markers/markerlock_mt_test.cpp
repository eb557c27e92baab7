#include "doc/markers/MarkerLock.h"

#include <atomic>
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
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(writerIn.load());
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
    long shared = 0;
    auto work = [&] {
        for (int i = 0; i < 500; ++i) {
            word.lockWrite();
            ++shared;
            word.unlockWrite();
            word.lockRead();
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
