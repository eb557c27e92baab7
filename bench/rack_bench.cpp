// The effect rack's timer: one 40 ms tick gives every loaded plug-in of the rack's stack its
// editor idle call. Measured for three test plug-ins and, where lsp-plugins-vst is
// installed, three LSP effects, each beside the three bare dispatcher calls the tick makes.
// A tick must stay far below a millisecond, since it runs on the GUI thread 25 times a second.

#include "VST/FXStackDoc.h"
#include "VST/vnVSTHost.h"
#include "gui/fxrack/FXRackControl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

QString g_dir;
const char *const kTest[3] = {"gain", "gain2", "gain3"};
const char *const kLsp[3] = {"comp-delay-stereo", "graph-equalizer-x16-stereo", "compressor-stereo"};

void setUpCatalogue()
{
    static QTemporaryDir cache;
    const QString plugins = cache.path() + "/plugins";
    QDir().mkpath(plugins);
    for (const char *name : kTest)
        QFile::copy(g_dir + "/vst/gain.so", plugins + "/" + name + ".so");
    const QString lsp = "/usr/lib/vst/lsp-plugins";
    const QStringList cores = QDir(lsp).entryList({"lsp-plugins-vst2-*.so"});
    if (!cores.isEmpty()) {
        for (const char *p : kLsp)
            QFile::link(lsp + "/" + p + ".so", plugins + "/" + p + ".so");
        QFile::link(lsp + "/" + cores.first(), plugins + "/" + cores.first());
    }
    vnVSTHost::setCacheFile(cache.path() + "/plugins.cache");
    vnVSTHost::setPluginDirectory(plugins);
    vstHost()->scanPlugins(plugins, nullptr);
}

ref_ptr<FXStackDoc> stackOf(const char *const names[3])
{
    ref_ptr<FXStackDoc> stack(new FXStackDoc(3));
    for (int i = 0; i < 3; ++i)
        stack->Effects()[size_t(i)]->setEffectDll(names[i]);
    for (const ref_ptr<FXDoc> &e : stack->Effects())
        if (!e->Loaded())
            return {};
    return stack;
}

void BM_RackTick(benchmark::State &state, const char *const *names)
{
    ref_ptr<FXStackDoc> stack = stackOf(names);
    if (!stack) {
        state.SkipWithError("plug-ins not catalogued");
        return;
    }
    QWidget parent;
    std::unique_ptr<FXRackControl> rack = makeMasterFXRack(&parent);
    rack->setFXStack(stack);
    for (auto _ : state)
        rack->timer();
}

void BM_BareIdle(benchmark::State &state, const char *const *names)
{
    ref_ptr<FXStackDoc> stack = stackOf(names);
    if (!stack) {
        state.SkipWithError("plug-ins not catalogued");
        return;
    }
    vst2::Effect *effects[3];
    for (int i = 0; i < 3; ++i)
        effects[i] = stack->Effects()[size_t(i)]->Effect()->pEffect;
    for (auto _ : state)
        for (vst2::Effect *e : effects)
            e->dispatcher(e, vst2::op::EditIdle, 0, 0, nullptr, 0.f);
}

BENCHMARK_CAPTURE(BM_RackTick, test, kTest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareIdle, test, kTest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RackTick, lsp, kLsp)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareIdle, lsp, kLsp)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    g_dir = QCoreApplication::applicationDirPath();
    setUpCatalogue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
