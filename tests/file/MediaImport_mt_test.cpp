// The import's two threads: the decoder's streaming thread writes the target while the
// importing thread polls the progress and may stop it. Run under ThreadSanitizer too.

#include "AudioTools.h"
#include "ProgressRecorder.h"

#include "basic/resultcodes.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/MediaDecoder.h"

#include <gtest/gtest.h>

namespace {

class MediaImportThreads : public testing::Test {
protected:
    void SetUp() override
    {
        setMediaDecoderDirectory(rmtest::binDir());
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile"), 0);
        rmtest::makeWithFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-ac", "2", "-c:a", "libmp3lame", mp3});
    }
    AudioFormat waveAt(int rate)
    {
        AudioFormat f(*fab.formatByName("Linear Wave"));
        f.sampleRate = rate;
        return f;
    }

    rmtest::TempDir dir;
    QString mp3 = dir.file("t.mp3");
    AudioFactory fab;
};

TEST_F(MediaImportThreads, ProgressPollsWhileTheStreamIsWritten)
{
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const QString out = dir.file(QString("t%1.wav").arg(rate));
        AudioFormat format = waveAt(rate);
        rmtest::ProgressRecorder progress;
        ASSERT_EQ(fab.dxCopy(mp3, out, format, true, &progress), 0);
        EXPECT_EQ(rmtest::soxFrames(out), 20LL * rate);
        for (size_t i = 1; i < progress.values.size(); ++i)
            EXPECT_GE(progress.values[i], progress.values[i - 1]);
        EXPECT_EQ(progress.values.back(), 100);
    }
}

TEST_F(MediaImportThreads, CancelStopsTheStreamingThread)
{
    for (int cancelAt : {1, 2, 3}) {
        SCOPED_TRACE(cancelAt);
        const QString out = dir.file(QString("c%1.wav").arg(cancelAt));
        AudioFormat format = waveAt(48000);
        rmtest::ProgressRecorder progress(cancelAt);
        const int r = fab.dxCopy(mp3, out, format, false, &progress);
        // The first poll comes before any wait, so a cancel there always stops the import.
        // A later one may come only with the closing 100 % of an import already whole: then
        // the file is complete and the import a success.
        if (cancelAt == 1 || r != 0) {
            EXPECT_EQ(r, rc::COPY_CANCELLED);
            EXPECT_GE(int(progress.values.size()), cancelAt);
        } else {
            EXPECT_EQ(rmtest::soxFrames(out), 20LL * 48000);
        }
        EXPECT_EQ(fab.openFileCount(), 0);
    }
}

} // namespace
