// Hot-key dispatch through the box: the tables of the box, the arranger and both real
// cutters registered as the editor does, then the last key entry and the last MIDI entry
// dispatched, each passing every table before it finds nothing (target: under 1 ms per
// key), beside the registration of all tables in the same run.

#include "BenchArrangerHost.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "box/CutterStandIn.h"
#include "box/IBoxHost.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchBoxHost : public IBoxHost {
public:
    BenchArrangerHost arranger;
    MTSettings *settings() override { return &arranger.s; }
    UIRealtimeEngineInterface *engine(int) override { return nullptr; }
    void setFXMode(int) override {}
    ref_ptr<FXStackDoc> fxStack(int) override { return nullptr; }
    bool previewRunning() override { return false; }
    void stopPreview() override {}
    IArrangerHost *arrangerHost() override { return &arranger; }
    ICdDialog *cdDialog(bool) override { return nullptr; }
    QAction *layoutAction(int) override { return nullptr; }
};

struct Rig {
    BenchBoxHost host;
    std::unique_ptr<MTBox> box;
    std::unique_ptr<MTBoxControl> control;
    Rig()
    {
        Globals::AudioConfig().setSampleRate(48000);
        const CutterControlFactory previous = setCutterControlFactory([](QWidget *pane, int index, ICutterHost *h) {
            CutterParts parts;
            auto *form = qobject_cast<MTClipEditor *>(pane);
            if (!form)
                return parts;
            auto *cutter = new MTClipEditControl(h, form, index);
            parts.object.reset(cutter);
            parts.edit = cutter;
            parts.common = cutter;
            return parts;
        });
        box = std::make_unique<MTBox>();
        box->setSettings(&host.arranger.s);
        box->setAttribute(Qt::WA_DontShowOnScreen);
        box->resize(1400, 1000);
        control = std::make_unique<MTBoxControl>(&host, box.get());
        control->createControls();
        setCutterControlFactory(previous);
        box->show();
        control->setCmdMgr(&host.arranger.mgr);
        control->setDoc(ref_ptr<ArrangerDoc>(new ArrangerDoc(16)));
        QApplication::processEvents();
    }
    ~Rig()
    {
        control.reset();
        box.reset();
    }
};

void BM_RegisterAllTables(benchmark::State &state)
{
    Rig rig;
    for (auto _ : state) {
        rig.control->keyAction(-1);
        rig.control->midiAction(-1, 0.0f);
    }
    state.counters["keys"] = rig.host.arranger.s.ShortCuts().count();
}
BENCHMARK(BM_RegisterAllTables)->Iterations(20)->Unit(benchmark::kMillisecond);

// The last key entry is a cutter's: the box's table, the arranger's and the focused pane's
// are all asked before the answer.
void BM_DispatchLastKey(benchmark::State &state)
{
    Rig rig;
    rig.control->keyAction(-1);
    const int last = rig.host.arranger.s.ShortCuts().count() - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.control->keyAction(last));
    state.counters["entries"] = last + 1;
}
BENCHMARK(BM_DispatchLastKey)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_DispatchLastMidiEntry(benchmark::State &state)
{
    Rig rig;
    rig.control->midiAction(-1, 0.0f);
    const int last = rig.host.arranger.s.MidiShortCuts().count() - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.control->midiAction(last, 127.0f));
    state.counters["entries"] = last + 1;
}
BENCHMARK(BM_DispatchLastMidiEntry)->Iterations(2000)->Unit(benchmark::kMicrosecond);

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
