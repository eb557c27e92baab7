// The settings dialogs' costs the user feels:
// - opening the settings dialog with 500 key and 500 MIDI bindings until it is shown
//   (target 300 ms), and refilling the key table (updateHotKeyList, target 50 ms);
// - the undo history's refill with 1000 steps (target 100 ms) and its update after one more
//   step (target 10 ms, one UI tick);
// - renaming a stream in the audio channel window with the tracks' references moved along,
//   over 100 tracks (target 10 ms).

#include "basic/AudioConfiguration.h"
#include "basic/AudioDevices.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/HotKey.h"
#include "control/settings/MTSettings.h"
#include "dialogs/ioconfig/AudioIOTable.h"
#include "dialogs/ioconfig/IOConfigDialog.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "dialogs/history/UndoRedoList.h"
#include "dialogs/settings/SettingsAccess.h"
#include "dialogs/settings/SettingsDialog.h"
#include "doc/command/Command.h"
#include "doc/command/CommandManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QMap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Settings store in memory: what a dialog reads or writes through the interface lands in these
// public members, so a run neither needs nor touches stored settings.
class BenchValues : public ISettingsValues {
public:
    // A key that was never set yields an invalid QVariant, so the dialog meets an empty store on
    // its first read.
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

// Overrides nothing, so the interface's own defaults serve as the host; a pure virtual function
// added there would stop this from compiling.
class BenchHost : public ISettingsDialogHost {};

// 500 bindings of each kind over a few modules.
void fillBindings(BenchValues &v)
{
    // Five names for 500 bindings give 100 per module, and i % 5 interleaves them: neighbouring
    // entries never share a module.
    static const char *const modules[] = {"Allgemein", "Ansicht", "Arranger", "Aufnahme", "Dialoge"};
    for (int i = 0; i < 500; ++i) {
        const QString module = QString::fromLatin1(modules[i % 5]);
        // The commands are unique but the shortcuts repeat every 12 entries: i = 0 and i = 12 both
        // get F1, i = 11 gets F12.
        v.keys.add(module, QStringLiteral("Kommando %1").arg(i), QStringLiteral("Ctrl+Shift+F%1").arg(i % 12 + 1));
        // The remainder keeps the note within MIDI's 0 to 127, so i = 128 starts again at note 0.
        v.midi.add(module, QStringLiteral("Kommando %1").arg(i), QStringLiteral("Note On 1 %1").arg(i % 128));
    }
}

void BM_SettingsDialogOpensWith500And500Bindings(benchmark::State &state)
{
    BenchValues values;
    fillBindings(values);
    BenchHost host;
    for (auto _ : state) {
        // Built anew in each iteration, so construction counts towards the time and no run profits
        // from tables already filled.
        SettingsDialog dialog(nullptr, "settings", false, Qt::WindowFlags(), &host);
        dialog.readSettings(values);
        dialog.readAudioSettings(values);
        dialog.show();
        // show() leaves work to the event queue; handling it here brings that work into the
        // measured time.
        QCoreApplication::processEvents();
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
    // Only reported beside the result: nothing compares the time with it, so a slow run does not
    // fail.
    state.counters["target_ms"] = 300;
}
BENCHMARK(BM_SettingsDialogOpensWith500And500Bindings)->Unit(benchmark::kMillisecond);

// The dialog is built and filled once, outside the loop, and never shown, so the time is that of
// refilling a table that already has its rows.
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

// A step without effect: executing and undoing just report success with 0, which leaves the
// history's own cost to be measured.
class StepCommand : public Command {
public:
    explicit StepCommand(int n) : _name(QStringLiteral("Schritt %1").arg(n)) {}
    int execute() override { return 0; }
    int undo() override { return 0; }
    int read(XML::Element &) override { return 0; }
    int write(CommandLogWriter &) const override { return 0; }
    // Refuses merging so that consecutive steps can stay separate entries.
    bool mergeable() const override { return false; }
    QString description() const override { return _name; }

private:
    QString _name;
};

void BM_UndoHistory(benchmark::State &state)
{
    // Argument 0 measures the full refill, 1 the update after a single new step.
    const bool oneMore = state.range(0) == 1;
    // Declared before the window, which is given its address, so that it is destroyed after it.
    CommandManager manager;
    UndoRedoList window(nullptr, "undoRedoList", false, Qt::WindowFlags());
    window.setCommandManager(&manager);
    for (int i = 0; i < 1000; ++i)
        manager.executeCommand(new StepCommand(i));
    // Brings the window up to date before timing, so that the first measured update is not charged
    // for the initial 1000 steps.
    window.update(true);
    // Continues the numbering after 0 to 999; the first extra step is "Schritt 1000".
    int n = 1000;
    for (auto _ : state) {
        if (oneMore) {
            state.PauseTiming();
            // Adding the step is kept out of the time; only the window's reaction to it counts.
            manager.executeCommand(new StepCommand(n++));
            state.ResumeTiming();
            window.update(false);
        } else {
            // The whole list made anew, as when the window opens on a long history.
            window.setCommandManager(&manager);
        }
    }
    state.counters["target_ms"] = oneMore ? 10 : 100;
}
BENCHMARK(BM_UndoHistory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One card of 8 inputs and outputs, without asking the sound system.
class BenchCard : public IAudioDeviceInfo {
public:
    int deviceCount() const override { return 1; }
    QString deviceName(int) const override { return QStringLiteral("Karte"); }
    int maxInputChannels(int) const override { return 8; }
    int maxOutputChannels(int) const override { return 8; }
    bool namesChannels(int) const override { return false; }
    // Returns -1 and leaves the string untouched, in keeping with namesChannels() being false.
    int channelName(int, int, bool, QString &) const override { return -1; }
    int loadDeviceInfo(int) override { return 0; }
    bool openMixer(int, bool) override { return false; }
};

class BenchIOHost : public IIOConfigHost {
public:
    MTSettings &settings() override { return mt; }
    CommandManager *commandManager() override { return &manager; }
    ref_ptr<ArrangerDoc> arrangement() override { return arranger; }
    int applyAudioIOSettings() override { return 0; }
    void openAudioSettings() override {}

    MTSettings mt;
    CommandManager manager;
    // The 100 goes with the benchmark's loops, which address tracks 0 to 99; change them together.
    ref_ptr<ArrangerDoc> arranger{new ArrangerDoc(100)};
};

void BM_ChannelTableRenameWith100Tracks(benchmark::State &state)
{
    BenchCard card;
    // The card is a local object registered globally, so it has to be withdrawn before this
    // function returns. The inner block ends the host and the window first, while the card is
    // still registered.
    setAudioDeviceInfo(&card);
    {
        BenchIOHost host;
        // Keeps the made-up device settings from being written when the host is destroyed.
        host.mt.setWritesOnDestroy(false);
        host.mt.audioDeviceConfig.inputDevice = 0;
        host.mt.audioDeviceConfig.outputDevice = 0;
        host.mt.audioDeviceConfig.inputChannels = 8;
        host.mt.audioDeviceConfig.outputChannels = 8;
        DeviceStreamConfig in(true), out(false);
        in.setDeviceName(QStringLiteral("Karte"));
        out.setDeviceName(QStringLiteral("Karte"));
        for (int s = 0; s < 4; ++s) {
            DeviceIOStream stream;
            stream.setName(QStringLiteral("Eingang %1").arg(s));
            // First channels 0, 2, 4 and 6 for s = 0 to 3, all within the card's 8.
            stream.setChannels(2 * s, true);
            in.insertStream(-1, stream);
            // The same stream object serves the output side: its channels stay, only the name
            // changes.
            stream.setName(QStringLiteral("Ausgang %1").arg(s));
            out.insertStream(-1, stream);
        }
        // Both configurations are passed by address and live only until the end of this block,
        // hence the calls with nullptr below.
        Globals::AudioConfig().setStreamConfig(true, &in);
        Globals::AudioConfig().setStreamConfig(false, &out);
        // Every track records from the first stream, so each rename moves 100 references.
        for (int t = 0; t < 100; ++t) {
            host.arranger->Track(t)->setInputDevice(QStringLiteral("Eingang 0"));
            // Spreads the tracks over the four outputs, 25 each; track 5 gets "Ausgang 1". The
            // input rename leaves these names alone.
            host.arranger->Track(t)->setOutputDevice(QStringLiteral("Ausgang %1").arg(t % 4));
        }
        IOConfigDialog window(nullptr, &host);
        // The references are to follow a rename only with this box ticked, and the check after the
        // loop depends on it.
        window.updateTrackCB->setChecked(true);
        // Counted up before each use, so every rename brings a new name, from "Sprecher 1" on, and
        // none is a rename to the same name.
        int n = 0;
        for (auto _ : state)
            window.listBoxInputs->editName(0, QStringLiteral("Sprecher %1").arg(++n));
        // After the loop n is the number of the last rename, so the last track must carry exactly
        // that name.
        if (host.arranger->Track(99)->InputDevice() != QStringLiteral("Sprecher %1").arg(n))
            state.SkipWithError("the tracks' references did not follow the rename");
        state.counters["target_ms"] = 10;
        Globals::AudioConfig().setStreamConfig(true, nullptr);
        Globals::AudioConfig().setStreamConfig(false, nullptr);
    }
    // Runs after the inner block has destroyed everything that could still ask for the device, and
    // before the card itself goes.
    setAudioDeviceInfo(nullptr);
}
BENCHMARK(BM_ChannelTableRenameWith100Tracks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the QApplication, which picks its platform plug-in on construction; offscreen
    // lets the dialogs open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a living QApplication, so it spans all runs. It also takes Qt's own options out
    // of argv before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
