// Applying the settings in the running program (targets): MT::updateFromSettings with
// nothing changed, as the options flow runs it after every Apply (50 ms), and a switch to
// another settings file with the plug-in rescan left out, alternating between two files
// (200 ms). The main controller runs with its stand-in controllers and no sound device.
// Reading, correcting and writing a settings file as "rmtool settings" does, in the process
// (20 ms; the device list is read once per run, as in the editor, and the tool's own start
// is measured beside it in scripts/bench.d/project.sh).

#include "app/shell/MT.h"
#include "control/settings/MTSettings.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/startup.h"
#include "basic/vunoSettings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Home {
    Home()
    {
        for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(var, dir.path().toUtf8());
        installMtLibImages();
        MTSettings::setSettingsFile(dir.filePath(QStringLiteral("a/mtsettings.pjxset")));
        MTSettings s;
        s.newProjectDir = dir.filePath(QStringLiteral("Neues Projekt/"));
        s.newProjectDialog = false;
        s.save(dir.filePath(QStringLiteral("a/mtsettings.pjxset")));
        s.framesPerSecond = 30.0f;
        s.useSPOOLdb = true;
        s.save(dir.filePath(QStringLiteral("b/mtsettings.pjxset")));
        setUserDialogs(&dialogs);
        MT::pluginScan = [](const QString &, progressFileCallBack *) { return 0; };
    }
    ~Home()
    {
        setUserDialogs(nullptr);
        MT::pluginScan = nullptr;
    }
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
};

// Start-up opens the settings dialog when the machine has no sound card; the user closes it.
std::unique_ptr<MT> startedController()
{
    auto mt = std::make_unique<MT>();
    if (mt->settingsDialog())
        mt->cancelSettings();
    return mt;
}

void BM_UpdateFromSettingsUnchanged(benchmark::State &state)
{
    Home home;
    auto mt = startedController();
    for (auto _ : state)
        mt->updateFromSettings(false);
    state.counters["target_ms"] = 50.0;
}
BENCHMARK(BM_UpdateFromSettingsUnchanged)->Unit(benchmark::kMillisecond);

void BM_SwitchOptionsWithoutRescan(benchmark::State &state)
{
    Home home;
    auto mt = startedController();
    const QString files[] = {home.dir.filePath(QStringLiteral("b/mtsettings.pjxset")),
                             home.dir.filePath(QStringLiteral("a/mtsettings.pjxset"))};
    const float framesPerSecond[] = {30.0f, 25.0f}; // what each file says
    int i = 0;
    for (auto _ : state) {
        home.dialogs.clear();
        home.dialogs.answerPath(files[i % 2]);
        mt->switchOptions();
        if (mt->Settings()->framesPerSecond != framesPerSecond[i++ % 2]) {
            state.SkipWithError("the settings file was not switched");
            break;
        }
    }
    state.counters["target_ms"] = 200.0;
}
BENCHMARK(BM_SwitchOptionsWithoutRescan)->Unit(benchmark::kMillisecond);

void BM_SettingsLoadValidateSave(benchmark::State &state)
{
    Home home;
    const QString in = home.dir.filePath(QStringLiteral("a/mtsettings.pjxset"));
    const QString out = home.dir.filePath(QStringLiteral("out/mtsettings.pjxset"));
    MTSettings::setSettingsFile(out);
    for (auto _ : state) {
        MTSettings s;
        std::vector<MTSettings::Correction> changes;
        if (s.load(in) != 0) {
            state.SkipWithError("the settings file does not load");
            return;
        }
        s.validate(false, &changes);
        if (s.save(out) != 0) {
            state.SkipWithError("the settings file cannot be written");
            return;
        }
        benchmark::DoNotOptimize(changes.size());
    }
    state.counters["target_ms"] = 20.0;
}
BENCHMARK(BM_SettingsLoadValidateSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
