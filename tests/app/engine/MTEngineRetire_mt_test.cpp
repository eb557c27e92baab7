// A callback that hangs (a plug-in stuck in its process call) outlives the owner's waits for
// it: what it may still use stays until it ended, however the owner's thread goes on.

#include "AppEngineFixture.h"

#include <atomic>
#include <thread>

namespace {

// Hangs in the effect stack while the test says so, the stack's pointer in hand.
class HangingEngine : public MTEngine {
public:
    using MTEngine::MTEngine;
    std::atomic<bool> hang{false};
    std::atomic<bool> inside{false};
    std::atomic<int> stacksRun{0};

protected:
    int applyEffects(FXStackDoc *stack, SampleBuffer &out, int frames) override
    {
        while (hang.load()) {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        inside = false;
        // Reads the stack it was given: freed memory under the sanitizers if it went.
        if (stack->paramsChanged())
            stacksRun.fetch_add(0);
        stacksRun.fetch_add(1);
        return MTEngine::applyEffects(stack, out, frames);
    }
};

class HangingCallback : public apptest::AppEngineFixture {
protected:
    std::unique_ptr<MTEngine> makeEngine(ref_ptr<MTDoc> doc, std::unique_ptr<AudioStreamDevice> dev) override
    {
        auto e = std::make_unique<HangingEngine>(nullptr, doc, std::move(dev));
        hanging = e.get();
        return e;
    }
    // Pumps callbacks on a thread of their own until the test ends them; returns once one
    // hangs.
    void hangACallback()
    {
        hanging->hang = true;
        callbacks = std::thread([this] {
            while (!quit.load())
                pump(true);
        });
        while (!hanging->inside.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void release()
    {
        hanging->hang = false;
        while (hanging->inside.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override
    {
        if (hanging)
            hanging->hang = false;
        quit = true;
        if (callbacks.joinable())
            callbacks.join();
        apptest::AppEngineFixture::TearDown();
    }
    static ref_ptr<MTDoc> newProject()
    {
        ref_ptr<MTDoc> doc(new MTDoc);
        doc->newDocument(nullptr, false);
        return doc;
    }

    HangingEngine *hanging = nullptr;
    std::thread callbacks;
    std::atomic<bool> quit{false};
};

} // namespace

TEST_F(HangingCallback, TheOldEffectStacksStayUntilTheCallbackEnded)
{
    // Given a callback hanging in the master stack of the only project held
    open(256, 2, newProject());
    pump(true);
    hangACallback();
    // When another project replaces it (the wait for the callback gives up)
    ASSERT_EQ(engine->setDocument(newProject()), 0);
    // Then its stacks are kept, the callback ends on them, and a later change frees them
    EXPECT_EQ(hanging->retiredCount(), 1);
    const int before = hanging->stacksRun.load();
    release();
    while (hanging->stacksRun.load() == before)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine->setDocument(newProject()), 0);
    EXPECT_EQ(hanging->retiredCount(), 0);
}

TEST_F(HangingCallback, AStoppedRecordersRingStaysUntilTheCallbackEnded)
{
    // Given a recording whose callback hangs
    open(256, 2, newProject());
    Recorder recorder;
    ASSERT_TRUE(recorder.attach(engine.get(), 0, 2, 48000));
    ASSERT_TRUE(recorder.open(dir.path(), "Take", "Linear Wave", 192, false));
    ASSERT_TRUE(recorder.start());
    pump();
    hangACallback();
    // When the recording stops (its waits for the callback give up)
    EXPECT_TRUE(recorder.stop());
    // Then the ring is kept until the callback ended and a later wait confirmed it
    EXPECT_EQ(hanging->retiredCount(), 1);
    release();
    EXPECT_TRUE(hanging->letGoOfCallbacks());
    EXPECT_EQ(hanging->retiredCount(), 0);
    // and the take holds what was recorded before
    const QStringList names = files(recorder.Clip());
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(readFile(names[0]).at(0).size(), 256u);
}
