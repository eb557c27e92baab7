// The measurement's render thread writes the peak into its target while the GUI thread
// polls the engine's position and reports progress; the peak is read once the render has
// stopped. A long range of real audio keeps both threads busy for many polls.

#include "doc/ClipTestFiles.h"

#include "basic/AudioConfiguration.h"
#include "basic/levels.h"
#include "control/IMergeController.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFile.h"
#include "recording/DetectPeak.h"

#include <gtest/gtest.h>

namespace {

class Polls : public IMergeController {
public:
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int percent) override
    {
        percents.push_back(percent);
        return true;
    }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return {}; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return -1; }
    std::vector<int> percents;
};

class PeakThreads : public cliptest::ClipFixture {};

} // namespace

TEST_F(PeakThreads, ThePeakWrittenByTheRenderIsReadAfterItStopped)
{
    Globals::AudioConfig().setSampleRate(48000);
    const QString path = dir.file("long.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", path, "synth", "120", "sine", "440",
                                  "gain", "-6"})
                  .exitCode,
              0);
    float level = 0.0f;
    Polls polls;
    {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        ASSERT_EQ(clip->_insertRegion(0, path, 0, 120 * 48000), 0);
        ref_ptr<ArrangerDoc> arrangement(new ArrangerDoc(1));
        ASSERT_EQ(arrangement->Track(0)->_addClip(clip, 0), 0);
        ASSERT_EQ(peakdetect::detectPeakOfArrangement(arrangement, 0, 120 * 48000, level, &polls), 0);
    }
    EXPECT_NEAR(linearToDb(level), -6.0, 0.1);
    ASSERT_FALSE(polls.percents.empty());
    for (size_t i = 1; i < polls.percents.size(); ++i)
        EXPECT_GE(polls.percents[i], polls.percents[i - 1]);
}
