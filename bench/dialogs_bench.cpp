// The settings dialogs' costs the user feels:
// - opening the settings dialog with 500 key and 500 MIDI bindings until it is shown
//   (target 300 ms), and refilling the key table (updateHotKeyList, target 50 ms);
// - the undo history's refill with 1000 steps (target 100 ms) and its update after one more
//   step (target 10 ms, one UI tick).

#include "basic/HotKey.h"
#include "dialogs/history/UndoRedoList.h"
#include "dialogs/settings/SettingsAccess.h"
#include "dialogs/settings/SettingsDialog.h"
#include "doc/command/Command.h"
#include "doc/command/CommandManager.h"

#include <QApplication>
#include <QMap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchValues : public ISettingsValues {
public:
    QVariant value(const QString &key) const override { return values.value(key); }
    void setValue(const QString &key, const QVariant &v) override { values[key] = v; }
    AudioDeviceConfig &audioDeviceConfig() override { return audio; }
    HotKeyList &keyBindings() override { return keys; }
    HotKeyList &midiBindings() override { return midi; }
    ColorScheme colors() const override { return scheme; }
    void setColors(const ColorScheme &s) override { scheme = s; }

    QMap<QString, QVariant> values;
    AudioDeviceConfig audio;
    HotKeyList keys{true};
    HotKeyList midi{false};
    ColorScheme scheme;
};

class BenchHost : public ISettingsDialogHost {};

// 500 bindings of each kind over a few modules.
void fillBindings(BenchValues &v)
{
    static const char *const modules[] = {"Allgemein", "Ansicht", "Arranger", "Aufnahme", "Dialoge"};
    for (int i = 0; i < 500; ++i) {
        const QString module = QString::fromLatin1(modules[i % 5]);
        v.keys.add(module, QStringLiteral("Kommando %1").arg(i), QStringLiteral("Ctrl+Shift+F%1").arg(i % 12 + 1));
        v.midi.add(module, QStringLiteral("Kommando %1").arg(i), QStringLiteral("Note On 1 %1").arg(i % 128));
    }
}

void BM_SettingsDialogOpensWith500And500Bindings(benchmark::State &state)
{
    BenchValues values;
    fillBindings(values);
    BenchHost host;
    for (auto _ : state) {
        SettingsDialog dialog(nullptr, "settings", false, Qt::WindowFlags(), &host);
        dialog.readSettings(values);
        dialog.readAudioSettings(values);
        dialog.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
    state.counters["target_ms"] = 300;
}
BENCHMARK(BM_SettingsDialogOpensWith500And500Bindings)->Unit(benchmark::kMillisecond);

void BM_UpdateHotKeyListWith500Bindings(benchmark::State &state)
{
    BenchValues values;
    fillBindings(values);
    BenchHost host;
    SettingsDialog dialog(nullptr, "settings", false, Qt::WindowFlags(), &host);
    dialog.readSettings(values);
    dialog.readAudioSettings(values);
    for (auto _ : state)
        dialog.updateHotKeyList();
    state.counters["target_ms"] = 50;
}
BENCHMARK(BM_UpdateHotKeyListWith500Bindings)->Unit(benchmark::kMillisecond);

class StepCommand : public Command {
public:
    explicit StepCommand(int n) : _name(QStringLiteral("Schritt %1").arg(n)) {}
    int execute() override { return 0; }
    int undo() override { return 0; }
    int read(XML::Element &) override { return 0; }
    int write(CommandLogWriter &) const override { return 0; }
    bool mergeable() const override { return false; }
    QString description() const override { return _name; }

private:
    QString _name;
};

void BM_UndoHistory(benchmark::State &state)
{
    const bool oneMore = state.range(0) == 1;
    CommandManager manager;
    UndoRedoList window(nullptr, "undoRedoList", false, Qt::WindowFlags());
    window.setCommandManager(&manager);
    for (int i = 0; i < 1000; ++i)
        manager.executeCommand(new StepCommand(i));
    window.update(true);
    int n = 1000;
    for (auto _ : state) {
        if (oneMore) {
            state.PauseTiming();
            manager.executeCommand(new StepCommand(n++));
            state.ResumeTiming();
            window.update(false);
        } else {
            window.update(true);
        }
    }
    state.counters["target_ms"] = oneMore ? 10 : 100;
}
BENCHMARK(BM_UndoHistory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
