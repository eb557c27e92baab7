// The clip pool's preview through the application engine on the null device: a stereo
// 440 Hz tone at 0.5 reaches the output on the second player without effects, the first
// player stays untouched, and once the clip is over the row turns back and the output is
// silent.

#include "AppEngineFixture.h"

#include "box/ClipBoardControl.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <cmath>

namespace {

class PreviewHost : public IClipBoardHost {
public:
    MTSettings s;
    CommandManager poolMgr;
    CommandManager arrMgr;
    MTEngine *engine = nullptr;
    MTSettings &settings() override { return s; }
    CommandManager *poolCmdMgr() override { return &poolMgr; }
    CommandManager *arrangerCmdMgr() override { return &arrMgr; }
    ref_ptr<ArrangerDoc> arrangement() override { return {}; }
    QString projectDir() override { return {}; }
    int sampleRate() override { return 48000; }
    UIRealtimeEngineInterface *previewPlayer() override { return engine ? engine->UIEngine(1) : nullptr; }
    void setFXMode(int mode) override
    {
        if (engine)
            engine->setFXMode(mode);
    }
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    IClipPropertyWindow *propertyWindow(bool) override { return nullptr; }
    QWidget *boxForm() override { return nullptr; }
    progressFileCallBack *copyProgress() override { return nullptr; }
    IMergeController *mergeController() override { return nullptr; }
};

struct Measure {
    double rms = 0;
    double hz = 0;
};

// RMS over both channels and the frequency from the rising zero crossings of the left one.
Measure measure(const std::vector<apptest::Block> &blocks, int rate)
{
    double sum = 0;
    int64_t n = 0;
    int rising = 0;
    float last = 0;
    int64_t frames = 0;
    for (const apptest::Block &b : blocks) {
        for (const auto &channel : b)
            for (float v : channel) {
                sum += double(v) * v;
                ++n;
            }
        for (float v : b[0]) {
            if (last < 0 && v >= 0)
                ++rising;
            last = v;
            ++frames;
        }
    }
    Measure m;
    m.rms = n ? std::sqrt(sum / double(n)) : 0;
    m.hz = frames ? rising * double(rate) / double(frames) : 0;
    return m;
}

class PoolPreview : public apptest::AppEngineFixture {};

TEST_F(PoolPreview, ATonePlaysOnTheSecondPlayerUntilItsEndThenTheOutputIsSilent)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox is missing";
    const QString tone = dir.file("tone.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", tone, "synth", "0.5", "sine", "440",
                                  "vol", "0.5"})
                  .exitCode,
              0);
    open(256, 2);
    PreviewHost host;
    host.engine = engine.get();
    ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, tone, 0, -1), 0);
    clip->setTitle(QStringLiteral("Ton"));
    ASSERT_EQ(pool->insertClip(0, clip), 0);
    {
        MTClipBoardControl control(&host);
        control.setDoc(pool);
        std::vector<ref_ptr<ClipDoc>> playing;
        QObject::connect(&control, &MTClipBoardControl::playingClip,
                         [&playing](ref_ptr<ClipDoc> c) { playing.push_back(c); });
        // The master stack must not be what the preview goes through.
        engine->setFXMode(1);

        ASSERT_EQ(control.playClip(clip), 0);
        EXPECT_EQ(engine->FXMode(), 0);
        std::vector<apptest::Block> heard;
        int blocks = 0;
        for (; blocks < 200 && control.previewClip(); ++blocks) {
            heard.push_back(pump(true));
            control.timer();
        }
        ASSERT_EQ(control.previewClip(), nullptr) << "the preview ends with the clip";
        // 24000 frames are 94 blocks of 256; a few more for the ring's lead.
        EXPECT_GE(blocks, 90);
        EXPECT_LE(blocks, 110);
        ASSERT_EQ(playing.size(), 2u);
        EXPECT_EQ(playing[0], clip);
        EXPECT_EQ(playing[1], nullptr);

        // The middle of the tone, away from the ring's lead and the end.
        const std::vector<apptest::Block> middle(heard.begin() + 10, heard.begin() + 80);
        const Measure tone440 = measure(middle, 48000);
        EXPECT_NEAR(tone440.rms, 0.3536, 0.03);
        EXPECT_NEAR(tone440.hz, 440.0, 440.0 * 0.02);

        std::vector<apptest::Block> after;
        for (int i = 0; i < 200; ++i) // one second after the end
            after.push_back(pump(true));
        EXPECT_LT(measure(after, 48000).rms, 0.001);
        UIRealtimeEngineInterface *main = engine->UIEngine(0);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->Clip(), nullptr) << "the box's player is not touched";
        control.setDoc({});
    }
    engine.reset();
}

} // namespace
