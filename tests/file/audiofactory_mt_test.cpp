// Threads sharing one path through the factory, and a display-data writer fed on one thread
// while another draws from it.

#include "file/RddModel.h"
#include "file/TestFormat.h"
#include "support/TestUtil.h"

#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/DisplayFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(FactoryThreads, OpenAndReleaseOnePathFromTwoThreads)
{
    rmtest::TempDir dir;
    AudioFactory fab;
    fab.addFormats(&algGetAudioFormat);
    fab.addFormats(&testformat::getFormats);
    const QString p = dir.file("shared.f32");
    ASSERT_TRUE(testformat::writeRamp(p, 100, 1, 48000));
    // While a thread holds a use, the map must hold the very object it got: a second object
    // for the path, or a file deleted under an open (the sanitizers see that), fails.
    std::atomic<int> failures{0};
    auto worker = [&] {
        for (int i = 0; i < 100000; ++i) {
            AudioFile *f = fab.open(p);
            if (!f || f->Length() != 100 || fab.find(p) != f || fab.useCount(f) < 1)
                failures++;
            fab.release(f);
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(fab.openFileCount(), 0);
}

TEST(FactoryThreads, WriterFedWhileRead)
{
    rmtest::TempDir dir;
    const int frames = 64 * 20000;
    std::vector<std::vector<float>> ch(2, std::vector<float>(frames));
    for (int i = 0; i < frames; ++i) {
        ch[0][i] = float((i * 37) % 1000) / 1000.0f;
        ch[1][i] = -ch[0][i];
    }
    const auto model = rddmodel::pyramid(ch);
    DisplayFileWriter w;
    ASSERT_EQ(w.create(dir.file("rec.rdd"), 2, 64), 0);
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        const float *p[] = {ch[0].data(), ch[1].data()};
        for (int pos = 0; pos < frames; pos += 4800)
            w.addData(std::min(4800, frames - pos), p, pos);
        done = true;
    });
    int mismatches = 0;
    std::vector<int16_t> a(4000), b(4000);
    int16_t *arr[] = {a.data(), b.data()};
    while (!done) {
        const int n = w.read(1, 0, 2000, arr, 0);
        for (int i = 0; i < n; ++i)
            mismatches += a[i] != model[0][0][i] || b[i] != model[0][1][i];
    }
    feeder.join();
    EXPECT_EQ(mismatches, 0);
    ASSERT_EQ(w.close(), 0);
    EXPECT_EQ(rmtest::readAll(dir.file("rec.rdd")), rddmodel::fileBytes(ch));
}

} // namespace
