#pragma once
// The track recorder on the application engine's null device: the inputs are exact 16-bit
// values (apptest::inputValue), player 0 plays an arrangement, and a fake host stands for
// the arranger controller, the player, the clip pool and the main controller.

#include "app/engine/AppEngineFixture.h"

#include "app/project/maintenance/PoolMaintenance.h"
#include "app/engine/record/TrackRecorder.h"
#include "basic/DeviceIOConfig.h"
#include "basic/fileutil.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/device/EngineState.h"

#include <QFile>

#include <memory>
#include <vector>

namespace trackrectest {

// A null device that reports the latencies it is given, in frames at 48 kHz.
class LatencyDevice : public NullStreamDevice {
public:
    LatencyDevice(int inputs, int inFrames, int outFrames)
        : NullStreamDevice(inputs, 2), _in(inFrames), _out(outFrames)
    {
    }
    bool latencies(double &in, double &out) override
    {
        if (!isOpen())
            return false;
        in = _in / 48000.0;
        out = _out / 48000.0;
        return true;
    }

private:
    int _in, _out;
};

struct PoolClip {
    QString title;
    QString file;
    int32_t offset = 0;
    int32_t length = 0;
    bool take = false;
};

// Records what the track recorder asks of the application.
class FakeHost : public ITrackRecorderHost {
public:
    MTEngine *recordEngine() override { return engine; }
    int playerLoopMode() override { return engine && engine->engine(0) ? engine->engine(0)->LoopMode() : 0; }
    void setMinDocLength(LocatorPos length) override { minDocLengths.push_back(length); }
    void addClip(const ref_ptr<const ClipDoc> &clip, bool, bool take) override
    {
        PoolClip c;
        c.title = clip->Title();
        c.take = take;
        if (clip->RegionCount() > 0) {
            c.file = clip->Region(0)->Filename();
            c.offset = clip->Region(0)->FirstSample();
            c.length = clip->Region(0)->Length();
        }
        pool.push_back(c);
    }
    void addTakesFromClip(const ref_ptr<ClipDoc> &clip) override
    {
        for (int i = 0; i < clip->RegionCount(); ++i)
            if (!takeFiles.contains(clip->Region(i)->Filename()))
                takeFiles << clip->Region(i)->Filename();
    }
    int recordDelayCorrection() override { return correction; }
    QString uniqueName(const QString &title) override
    {
        auto used = [this](const QString &t) {
            for (const PoolClip &c : pool)
                if (c.title == t)
                    return true;
            for (int i = 0; arrangement && i < arrangement->TrackCount(); ++i)
                for (int k = 0; k < arrangement->Track(i)->ClipCount(); ++k)
                    if (arrangement->Track(i)->Clip(k)->Title() == t)
                        return true;
            return false;
        };
        return uniqueTitle(title, true, used);
    }

    MTEngine *engine = nullptr;
    ref_ptr<ArrangerDoc> arrangement;
    int correction = 0;
    std::vector<LocatorPos> minDocLengths;
    std::vector<PoolClip> pool;
    QStringList takeFiles;
};

class TrackRecordFixture : public apptest::AppEngineFixture {
protected:
    void SetUp() override
    {
        apptest::AppEngineFixture::SetUp();
        // Inputs "1/2" and "3/4".
        DeviceStreamConfig config(true);
        for (int first : {0, 2}) {
            DeviceIOStream s;
            s.setName(QStringLiteral("%1/%2").arg(first + 1).arg(first + 2));
            s.setChannels(first, true);
            config.insertStream(-1, s);
        }
        Globals::AudioConfig().setStreamConfig(true, &config);
    }
    void TearDown() override
    {
        recorder.reset();
        // The clips give their files back to the audio factory, which the base lets go.
        host.arrangement = ref_ptr<ArrangerDoc>();
        arrangement = ref_ptr<ArrangerDoc>();
        apptest::AppEngineFixture::TearDown();
        Globals::AudioConfig().setStreamConfig(true, nullptr);
    }

    // An engine with 4 inputs on a device with the given latencies, an arrangement of
    // tracks tracks (the armed ones named), and the recorder prepared.
    void openWith(int tracks, const std::vector<QString> &armedNames, int inLatency = 0, int outLatency = 256)
    {
        auto dev = std::make_unique<LatencyDevice>(4, inLatency, outLatency);
        device = dev.get();
        engine = std::make_unique<MTEngine>(nullptr, ref_ptr<MTDoc>(), std::move(dev));
        ASSERT_EQ(engine->setDeviceConfig(apptest::nullDeviceConfig(4, 256)), 0);
        device->setAfterCallback(&apptest::waitForPass, engine.get());
        arrangement = ref_ptr<ArrangerDoc>(new ArrangerDoc(tracks));
        for (std::size_t i = 0; i < armedNames.size(); ++i) {
            ref_ptr<TrackDoc> t = arrangement->Track(int(i));
            t->setName(armedNames[i]);
            t->setRecord(true);
        }
        host.engine = engine.get();
        host.arrangement = arrangement;
        recorder = std::make_unique<TrackRecorder>(&host);
        ASSERT_EQ(recorder->setArrangement(arrangement), 0);
        ASSERT_EQ(recorder->prepareRecord(), 0);
    }

    // Player 0 plays mode over the loop [loopStart, loopStart + length) from from.
    void play(LocatorPos loopStart, int length, LocatorPos from, int mode)
    {
        RealtimeEngine *player = engine->engine(0);
        ASSERT_EQ(player->setArrangement(arrangement), 0);
        ASSERT_EQ(player->setOuterRange(0, 0x7FFFFFF), 0);
        ASSERT_EQ(player->setInnerRange(loopStart, length), 0);
        ASSERT_EQ(player->setLoopMode(mode), 0);
        ASSERT_EQ(player->setLocator(from), 0);
        ASSERT_EQ(player->start(), 0);
    }
    int startRecording(LocatorPos loopStart, int length, const QString &format = QStringLiteral("Linear Wave"))
    {
        return recorder->startRecord(&manager, loopStart, loopStart, length, dir.path(), format);
    }

    // Blocks of 256 frames for frames frames, with a tick (the play position) every 8 blocks
    // and one after the last block. The first failing tick's code.
    int run(int64_t frames)
    {
        int result = 0;
        int blocks = 0;
        for (int64_t done = 0; done < frames; done += 256) {
            pump();
            if (++blocks % 8 == 0)
                if (const int rc = tick(); rc && !result)
                    result = rc;
        }
        if (const int rc = tick(); rc && !result)
            result = rc;
        return result;
    }
    int tick() { return recorder->setPosition(engine->engine(0)->PlayLocator(2)); }

    QStringList visibleSteps()
    {
        QStringList steps;
        for (int n = 0;; ++n) {
            const QString t = manager.undoText(n);
            if (t.isEmpty())
                break;
            steps.prepend(t);
        }
        return steps;
    }

    // The sample at frame k of the region's file equals the input fed at file frame k
    // (the file holds the inputs from its first frame on).
    void expectRegionHoldsInput(const ClipDoc &clip, int firstChannel, int64_t firstFed)
    {
        ASSERT_EQ(clip.RegionCount(), 1);
        const ClipRegion *rg = clip.Region(0);
        const apptest::Block b = readFile(rg->Filename());
        ASSERT_EQ(int(b.size()), 2);
        ASSERT_GE(int64_t(b[0].size()), int64_t(rg->FirstSample()) + rg->Length());
        for (int32_t k : {0, rg->Length() / 2, rg->Length() - 1}) {
            const int64_t fileFrame = int64_t(rg->FirstSample()) + k;
            EXPECT_EQ(b[0][std::size_t(fileFrame)], apptest::inputValue(firstFed + fileFrame, firstChannel))
                << "frame " << k;
            EXPECT_EQ(b[1][std::size_t(fileFrame)], apptest::inputValue(firstFed + fileFrame, firstChannel + 1));
        }
    }

    CommandManager manager;
    FakeHost host;
    ref_ptr<ArrangerDoc> arrangement;
    std::unique_ptr<TrackRecorder> recorder;
};

} // namespace trackrectest
