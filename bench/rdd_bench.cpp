// DisplayFile::read of 2,000 columns from a warm cache: the redraw of one view width.

#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormats.h"
#include "file/DisplayFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Holds what the read needs. file and df stay null if sox fails or the WAV does not open, and the
// benchmark tests df before use.
struct Fixture {
    QTemporaryDir dir;
    AudioFactory fab;
    AudioFile *file = nullptr;
    DisplayFile *df = nullptr;

    Fixture()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        const QString wav = dir.filePath("view.wav");
        // Ten minutes of stereo at 48 kHz, made by sox so the bench reads a real WAV.
        const QString cmd = QString("sox -n -r 48000 -c 2 -b 16 '%1' synth 600 sine 440 sine 50").arg(wav);
        if (std::system(cmd.toUtf8().constData()) != 0)
            return;
        file = fab.open(wav);
        if (file)
            df = fab.displayFile(file);
    }
    // Runs before the members are destroyed, so the file goes back to a factory that still exists,
    // and the temporary folder is removed last.
    ~Fixture()
    {
        if (file)
            fab.release(file);
    }
};

Fixture &fixture()
{
    // Made once and shared by both levels, so sox runs a single time.
    static Fixture f;
    return f;
}

void BM_DisplayFileRead2000Columns(benchmark::State &state)
{
    Fixture &fx = fixture();
    if (!fx.df) {
        state.SkipWithError("no display file (sox or the wave plug-in missing)");
        return;
    }
    const int columns = 2000;
    const int level = int(state.range(0));
    // Ten minutes at 48 kHz are 28,800,000 frames, which gives 14,400 frames per column.
    const int32_t framesPerColumn = fx.file->Length() / columns;
    // One array per channel of the stereo file, sized once for the warming read over the whole
    // length: 28,800,000 / 32 + 64 = 900,064 values. The column reads reuse them from the start.
    std::vector<int16_t> c0(size_t(fx.file->Length() / 32 + 64)), c1(c0.size());
    int16_t *arrays[] = {c0.data(), c1.data()};
    fx.df->read(level, 0, fx.file->Length(), arrays, 0);   // warm the cache
    for (auto _ : state) {
        int64_t values = 0;
        for (int col = 0; col < columns; ++col)
            values += fx.df->read(level, col * framesPerColumn, framesPerColumn, arrays, 0);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_DisplayFileRead2000Columns)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
