// Open of a WAV file with 100,000 cue points and labels through the audio file factory:
// the marker code and the editor open such files as a whole. Target: under 0.2 s.

#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormats.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kMarkers = 100000;

// Writes the marker file once; ok tells whether every step succeeded, and failure names the step
// that did not.
struct Fixture {
    QTemporaryDir dir;
    AudioFactory fab;
    QString wav;
    bool ok = false;
    // Holds for both early returns below; the text moves on once the file exists.
    const char *failure = "the wave plug-in does not create the file";

    Fixture()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        wav = dir.filePath("markers.wav");
        const AudioFormat *wave = fab.formatByName("Linear Wave");
        if (!wave)
            return;
        // The registered format is const, so rate and channels are changed in a copy.
        AudioFormat format(*wave);
        format.sampleRate = 48000;
        format.channels = 1;
        format.sampleFormat = 1;
        AudioFile *file = fab.create(wav, format);
        if (!file)
            return;
        std::vector<float> second(48000, 0.0f);
        float *ch[] = {second.data()};
        ok = file->write(0, 48000, ch, 0) == 48000;
        failure = ok ? "a marker is refused" : "the second of silence is not written";
        // Stops at the first refused marker, since ok is part of the condition.
        for (int i = 0; ok && i < kMarkers; ++i) {
            const std::string key = "Marker[" + std::to_string(i) + "]";
            // Position and label, separated by a comma. The modulo keeps positions inside the one
            // second of audio: marker 6858 gives 48006, which wraps to 6. Positions thus come
            // unsorted and repeat after 48000 markers.
            const std::string value = std::to_string((i * 7) % 48000) + ",Marke " + std::to_string(i);
            ok = file->setParam(key.c_str(), value.c_str()) == 0;
        }
        // Also reached after a failed write or marker, and always before the benchmark opens the
        // file.
        fab.release(file);
    }
};

void BM_OpenWith100000Markers(benchmark::State &state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the file is built only once.
    static Fixture fx;
    if (!fx.ok) {
        state.SkipWithError(fx.failure);
        return;
    }
    for (auto _ : state) {
        AudioFile *file = fx.fab.open(fx.wav);
        if (!file) {
            state.SkipWithError("open failed");
            return;
        }
        char count[32] = "";
        file->getParam("MarkerCount", count, sizeof count);
        benchmark::DoNotOptimize(count);
        // Released in each round, so the timing covers open, the count query and release.
        fx.fab.release(file);
    }
}
BENCHMARK(BM_OpenWith100000Markers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
