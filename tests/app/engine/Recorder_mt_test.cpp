// The application engine and its recorders while a device thread runs callbacks as fast as
// it can: building and destroying the engine, and recorders joining, recording and leaving
// the chain, must neither race nor lose the frames of a take.

#include "AppEngineFixture.h"

#include <QThread>

namespace {

class RecorderThreads : public apptest::AppEngineFixture {
protected:
    // A free-running null device: its own thread pumps silence from start to close.
    void openFreeRunning(int frames)
    {
        auto dev = std::make_unique<NullStreamDevice>(2, 2);
        dev->setFreeRunning(true);
        device = dev.get();
        engine = std::make_unique<MTEngine>(nullptr, ref_ptr<MTDoc>(), std::move(dev));
        ASSERT_EQ(engine->setDeviceConfig(apptest::nullDeviceConfig(2, frames)), 0);
    }
};

} // namespace

TEST_F(RecorderThreads, TheEngineIsBuiltAndDestroyedWhileCallbacksRun)
{
    for (int i = 0; i < 20; ++i) {
        ref_ptr<MTDoc> doc(new MTDoc);
        doc->newDocument(nullptr, false);
        auto dev = std::make_unique<NullStreamDevice>(2, 2);
        dev->setFreeRunning(true);
        NullStreamDevice *d = dev.get();
        auto e = std::make_unique<MTEngine>(nullptr, doc, std::move(dev));
        AudioDeviceConfig c;
        c.inputDevice = 0;
        c.outputDevice = 0;
        c.framesPerBuffer = 64;
        ASSERT_EQ(e->setDeviceConfig(c), 0);
        ASSERT_TRUE(d->isActive());
        // A project change and a recorder while blocks run, then the engine goes with both.
        e->setDocument(nullptr);
        e->setDocument(doc);
        Recorder rec;
        ASSERT_TRUE(rec.attach(e.get(), 0, 2, 48000));
        e.reset();
        EXPECT_EQ(rec.Engine(), nullptr) << "the engine let the recorder go";
        EXPECT_TRUE(rec.stop());
    }
}

TEST_F(RecorderThreads, RecordersJoinRecordAndLeaveWhileBlocksRun)
{
    openFreeRunning(128);
    Recorder steady;
    ASSERT_TRUE(steady.attach(engine.get(), 0, 2, 48000));
    ASSERT_TRUE(steady.open(dir.path(), "Dauer", "Linear Wave", 192, false));
    ASSERT_TRUE(steady.start());
    for (int i = 0; i < 30; ++i) {
        Recorder rec;
        ASSERT_TRUE(rec.attach(engine.get(), i % 2, 1, 48000));
        ASSERT_TRUE(rec.open(dir.path(), QString("Kurz %1").arg(i), "Linear Wave", 192, false));
        ASSERT_TRUE(rec.start());
        QThread::usleep(500 + 100 * (i % 7));
        if (i % 3 == 0)
            rec.requestUpdate(false);
        ASSERT_TRUE(rec.stop()) << rec.LastError();
        // Every frame handed to the ring reached the files.
        EXPECT_EQ(rec.Clip()->Length(), rec.FramesWritten()) << i;
    }
    ASSERT_TRUE(steady.stop()) << steady.LastError();
    EXPECT_EQ(steady.Clip()->Length(), steady.FramesWritten());
    EXPECT_GT(steady.FramesWritten(), 0);
}
