// Documents the engine lets go of are released on the thread that drains the hand-back
// list, never on the thread that handed them back; a full list leaves the reference with
// its holder.

#include "basic/HandBackList.h"
#include "basic/ref_ptr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A document that notes the thread its destructor runs on.
struct Released {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};

class Doc : public ref_base {
public:
    explicit Doc(Released &log) : _log(log) {}
    ~Doc() override
    {
        std::lock_guard<std::mutex> lock(_log.mutex);
        _log.threads.push_back(std::this_thread::get_id());
    }

private:
    Released &_log;
};

TEST(HandBackList, EngineThreadsHandBackAndTheGuiThreadReleases)
{
    Released released;
    HandBackList list(256);
    constexpr int kThreads = 4, kDocs = 3000;
    // Given documents the GUI made and four engine threads that hold the last references
    std::vector<std::vector<ref_ptr<Doc>>> held(kThreads);
    for (auto &docs : held)
        for (int i = 0; i < kDocs; ++i)
            docs.emplace_back(new Doc(released));
    std::atomic<int> running{kThreads};
    std::atomic<long> retries{0};
    std::vector<std::thread> engine;
    for (int t = 0; t < kThreads; ++t)
        engine.emplace_back([&, t] {
            for (ref_ptr<Doc> &doc : held[std::size_t(t)]) {
                // When a thread lets go of one, the list takes its reference (or, full, leaves it)
                while (!list.handBack(doc))
                    ++retries;
                EXPECT_TRUE(doc.isNull());
            }
            --running;
        });
    // and the GUI thread drains meanwhile
    const std::thread::id gui = std::this_thread::get_id();
    long drained = 0;
    while (running.load() > 0)
        drained += list.drain();
    for (std::thread &e : engine)
        e.join();
    drained += list.drain();
    // Then every document was released once, all on the GUI thread
    EXPECT_EQ(drained, long(kThreads) * kDocs);
    std::lock_guard<std::mutex> lock(released.mutex);
    ASSERT_EQ(released.threads.size(), std::size_t(kThreads) * kDocs);
    for (const std::thread::id &id : released.threads)
        ASSERT_EQ(id, gui);
}

TEST(HandBackList, AFullListLeavesTheReferenceWithItsHolder)
{
    Released released;
    HandBackList list(4);
    ASSERT_EQ(list.capacity(), 4u);
    std::vector<ref_ptr<Doc>> docs;
    for (int i = 0; i < 5; ++i)
        docs.emplace_back(new Doc(released));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(list.handBack(docs[std::size_t(i)]));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_FALSE(list.handBack(docs[4]));
    ASSERT_TRUE(docs[4]);
    EXPECT_EQ(docs[4]->refCount(), 1);
    // a document someone else still holds is only let go of by the list, not deleted
    ref_ptr<Doc> kept = docs[4];
    EXPECT_EQ(list.drain(), 4);
    EXPECT_EQ(released.threads.size(), 4u);
    EXPECT_TRUE(list.handBack(docs[4]));
    EXPECT_EQ(list.drain(), 1);
    EXPECT_EQ(released.threads.size(), 4u);
    EXPECT_EQ(kept->refCount(), 1);
    ref_ptr<Doc> none;
    EXPECT_TRUE(list.handBack(none)); // nothing to hand back
    EXPECT_EQ(list.drain(), 0);
}

TEST(HandBackList, WhatIsStillQueuedGoesWithTheList)
{
    Released released;
    {
        HandBackList list(8);
        ref_ptr<Doc> doc(new Doc(released));
        ASSERT_TRUE(list.handBack(doc));
        EXPECT_TRUE(released.threads.empty());
    }
    EXPECT_EQ(released.threads.size(), 1u);
}

} // namespace
