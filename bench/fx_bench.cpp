// Effect slots: what a slot adds to a plug-in's own processing per 1024-frame block (slot
// and stack against the plug-in's process function called directly), and the state chunk
// of a plug-in with 1000 parameters in three programs, as a project save takes it.
//
// The test plug-ins are built beside this program (bench/vst); where lsp-plugins-vst is
// installed, a real plug-in is measured as well.

#include "VST/FXStackDoc.h"
#include "VST/vnVSTHost.h"
#include "file/SampleBuffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Set once in main, after QCoreApplication exists, and read by setUpCatalogue to find the test
// plug-ins.
QString g_dir;

// Gathers the plug-ins under test in one temporary directory and scans it, so that the benchmarks
// can build an FXDoc from a bare name such as "gain".
void setUpCatalogue()
{
    // Static, because the slots are built long after this function returns; the directory with its
    // copies, links and cache file is removed at program exit.
    static QTemporaryDir cache;
    const QString plugins = cache.path() + "/plugins";
    QDir().mkpath(plugins);
    for (const char *v : {"gain", "many"})
        QFile::copy(g_dir + "/vst/" + v + ".so", plugins + "/" + v + ".so");
    const QString lsp = "/usr/lib/vst/lsp-plugins";
    const QStringList cores = QDir(lsp).entryList({"lsp-plugins-vst2-*.so"});
    // Without a match nothing is linked, and the benchmarks naming these plug-ins report an error
    // through their Loaded() check while the others still run.
    if (!cores.isEmpty()) {
        // A light plug-in and one that does real work per sample.
        for (const char *p : {"comp-delay-stereo", "graph-equalizer-x16-stereo"})
            QFile::link(lsp + "/" + p + ".so", plugins + "/" + p + ".so");
        // The core's file name is only known by its pattern, so the link keeps whatever name was
        // found.
        QFile::link(lsp + "/" + cores.first(), plugins + "/" + cores.first());
    }
    vnVSTHost::setCacheFile(cache.path() + "/plugins.cache");
    vnVSTHost::setPluginDirectory(plugins);
    vstHost()->scanPlugins(plugins, nullptr);
}

// Every channel gets the same sine with a peak of 0.5. At 0.01 radians per frame a period is about
// 628 frames, so a 1024-frame block holds roughly 1.6 periods.
void fillSine(SampleBuffer &b)
{
    for (int c = 0; c < b.Channels(); ++c)
        for (int i = 0; i < b.Length(); ++i)
            b.channel(c)[i] = 0.5f * float(std::sin(0.01 * i));
}

// The plug-in's process function with nothing of ours around it.
void BM_Direct(benchmark::State &state, const char *plugin)
{
    ref_ptr<FXDoc> slot(new FXDoc(plugin));
    if (!slot->Loaded()) {
        state.SkipWithError("plug-in not catalogued");
        return;
    }
    SampleBuffer src(2, FXDoc::kBlockSize), dst(2, FXDoc::kBlockSize);
    fillSine(src);
    // Borrowed from the slot, which has to stay alive until the loop ends.
    vst2::Effect *e = slot->Effect()->pEffect;
    float *in[2] = {src.channel(0), src.channel(1)};
    float *out[2] = {dst.channel(0), dst.channel(1)};
    for (auto _ : state) {
        e->processReplacing(e, in, out, FXDoc::kBlockSize);
        // Makes the compiler treat the output samples as used, so the writes to dst cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
}

// Same plug-in, block size and input as BM_Direct, so the difference between the two times is what
// the slot adds.
void BM_Slot(benchmark::State &state, const char *plugin)
{
    ref_ptr<FXDoc> slot(new FXDoc(plugin));
    if (!slot->Loaded()) {
        state.SkipWithError("plug-in not catalogued");
        return;
    }
    SampleBuffer src(2, FXDoc::kBlockSize), dst(2, FXDoc::kBlockSize);
    fillSine(src);
    for (auto _ : state) {
        slot->apply(FXDoc::kBlockSize, src, 0, dst, 0);
        benchmark::ClobberMemory();
    }
}

void BM_Stack(benchmark::State &state, const char *plugin)
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(0));
    // The stack holds this single effect, so its time compared with BM_Slot shows the cost of the
    // stack itself.
    stack->insertEffect(0, ref_ptr<FXDoc>(new FXDoc(plugin)));
    if (!stack->Effects()[0]->Loaded()) {
        state.SkipWithError("plug-in not catalogued");
        return;
    }
    SampleBuffer src(2, FXDoc::kBlockSize), dst(2, FXDoc::kBlockSize);
    fillSine(src);
    for (auto _ : state) {
        stack->apply(FXDoc::kBlockSize, src, 0, dst, 0);
        benchmark::ClobberMemory();
    }
}

void BM_StateChunk1000Params(benchmark::State &state)
{
    ref_ptr<FXDoc> slot(new FXDoc("many"));
    if (!slot->Loaded()) {
        state.SkipWithError("plug-in not catalogued");
        return;
    }
    // A new chunk is built in every round, and its release is timed along with it.
    for (auto _ : state)
        benchmark::DoNotOptimize(slot->stateChunk(false));
}

void BM_ApplyStateChunk1000Params(benchmark::State &state)
{
    ref_ptr<FXDoc> slot(new FXDoc("many"));
    if (!slot->Loaded()) {
        state.SkipWithError("plug-in not catalogued");
        return;
    }
    // Taken once before the loop, so only applying is timed; each round applies the same bytes to
    // the slot they came from.
    const QByteArray chunk = slot->stateChunk(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(slot->applyStateChunk(chunk));
}

// The second argument becomes the suffix of the reported name, as in BM_Direct/gain, and the third
// is the plug-in name passed to FXDoc.
BENCHMARK_CAPTURE(BM_Direct, gain, "gain");
BENCHMARK_CAPTURE(BM_Slot, gain, "gain");
BENCHMARK_CAPTURE(BM_Stack, gain, "gain");
BENCHMARK_CAPTURE(BM_Direct, lsp_comp_delay, "comp-delay-stereo");
BENCHMARK_CAPTURE(BM_Slot, lsp_comp_delay, "comp-delay-stereo");
BENCHMARK_CAPTURE(BM_Stack, lsp_comp_delay, "comp-delay-stereo");
BENCHMARK_CAPTURE(BM_Direct, lsp_graph_eq16, "graph-equalizer-x16-stereo");
BENCHMARK_CAPTURE(BM_Slot, lsp_graph_eq16, "graph-equalizer-x16-stereo");
BENCHMARK_CAPTURE(BM_Stack, lsp_graph_eq16, "graph-equalizer-x16-stereo");
BENCHMARK(BM_StateChunk1000Params)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyStateChunk1000Params)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_dir = QCoreApplication::applicationDirPath();
    // Has to run before the benchmarks, which look their plug-ins up by name; the scan therefore
    // stays out of every timing.
    setUpCatalogue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
