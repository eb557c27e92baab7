// A callback that hangs (a plug-in stuck in its process call) outlives the owner's waits for
// it and the closing of its stream: what it may still use stays until it ended, however the
// owner's thread goes on.

#include "AppEngineFixture.h"

#include "engine/interface/IBlockProcessor.h"

#include <atomic>
#include <thread>

namespace {

// Hangs in the player's block while the test says so.
struct HangingBlock : IBlockProcessor {
    std::atomic<bool> hang{false};
    std::atomic<bool> inside{false};
    std::atomic<int> blocks{0};
    void processBlock(SampleBuffer &, int, LocatorPos, int) override
    {
        while (hang.load()) {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        inside = false;
        blocks.fetch_add(1);
    }
    void processAsync(SampleBuffer &, int, int, int) override {}
};

class HangingCallback : public apptest::AppEngineFixture {
protected:
    // A playing project whose callbacks run on a thread of their own; returns once one hangs.
    void playAndHang()
    {
        RealtimeEngine *player = engine->engine(0);
        player->setBlockProcessor(&block);
        ASSERT_EQ(player->setOuterRange(0, 48000 * 600), 0);
        ASSERT_EQ(player->start(), 0);
        pump();
        block.hang = true;
        // Silent blocks; none while the stream is closed under the callback.
        callbacks = std::thread([this] {
            while (!quit.load())
                if (!device->pump(nullptr, 0, nullptr))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        while (!block.inside.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lets the callback go on and waits until a later block ran.
    void release()
    {
        const int before = block.blocks.load();
        block.hang = false;
        while (block.blocks.load() <= before + 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override
    {
        block.hang = false;
        quit = true;
        if (callbacks.joinable())
            callbacks.join();
        if (engine)
            engine->engine(0)->setBlockProcessor(nullptr);
        apptest::AppEngineFixture::TearDown();
    }
    static ref_ptr<MTDoc> newProject()
    {
        ref_ptr<MTDoc> doc(new MTDoc);
        doc->newDocument(nullptr, false);
        return doc;
    }

    HangingBlock block;
    std::thread callbacks;
    std::atomic<bool> quit{false};
};

} // namespace

TEST_F(HangingCallback, TheOldEffectStacksStayUntilTheCallbackEnded)
{
    // Given a callback hanging while it plays the only project held
    open(256, 2, newProject());
    playAndHang();
    // When another project replaces it (the waits for the callback give up)
    ASSERT_EQ(engine->setDocument(newProject()), 0);
    // Then its stacks are kept until the callback ended and a later change was confirmed
    EXPECT_EQ(engine->retiredCount(), 1);
    release();
    ASSERT_EQ(engine->setDocument(newProject()), 0);
    EXPECT_EQ(engine->retiredCount(), 0);
}

TEST_F(HangingCallback, AStoppedRecordersRingStaysUntilTheCallbackEnded)
{
    // Given a recording whose callback hangs
    open(256, 2, newProject());
    Recorder recorder;
    ASSERT_TRUE(recorder.attach(engine.get(), 0, 2, 48000));
    ASSERT_TRUE(recorder.open(dir.path(), "Take", "Linear Wave", 192, false));
    ASSERT_TRUE(recorder.start());
    playAndHang();
    // When the recording stops (its waits for the callback give up)
    EXPECT_TRUE(recorder.stop());
    // Then the ring is kept until the callback ended and a later wait confirmed it
    EXPECT_EQ(engine->retiredCount(), 1);
    release();
    EXPECT_TRUE(engine->letGoOfCallbacks());
    EXPECT_EQ(engine->retiredCount(), 0);
    // and the take holds the block recorded before
    const QStringList names = files(recorder.Clip());
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(readFile(names[0]).at(0).size(), 256u);
}

TEST_F(HangingCallback, WhatWasRetiredStaysWhenTheStreamStopsUnderTheHangingCallback)
{
    // Given a callback hanging while it plays the only project held, whose stream is then
    // closed without it (as one given up is): no stream starts while it hangs
    open(256, 2, newProject());
    playAndHang();
    EXPECT_NE(engine->setDeviceConfig(apptest::nullDeviceConfig(2, 256)), 0);
    // When another project replaces the held one (its stacks are retired at once), and the
    // stream is stopped and asked for again
    ASSERT_EQ(engine->setDocument(newProject()), 0);
    ASSERT_EQ(engine->retiredCount(), 1);
    EXPECT_NE(engine->setDeviceConfig(apptest::nullDeviceConfig(2, 256)), 0);
    // Then the old stacks are still kept
    EXPECT_EQ(engine->retiredCount(), 1);
    // and go once the callback left and the stream started again
    block.hang = false;
    while (engine->callbackInside())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    quit = true;
    callbacks.join();
    EXPECT_EQ(engine->setDeviceConfig(apptest::nullDeviceConfig(2, 256)), 0);
    EXPECT_EQ(engine->retiredCount(), 0);
}
