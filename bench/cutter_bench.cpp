// The cutter pane on the offscreen platform, over a 1-hour stereo 48 kHz clip with warm
// display data, a 100-node volume envelope, a crossfade at a cut in the middle and 50 text
// markers:
// - a full repaint of the edit view at 1920 x 400, at full view and at 5 pixels per sample,
//   beside a bare QPainter polygon fill of the same point count and the 10 ms repaint tick
//   (target under 5 ms each);
// - one step of a selection drag: move event, signals through the controller, coalesced
//   repaint (target under 2 ms);
// - the overview bar's rebuild at 1920 pixels (target under 100 ms), its repaint from the
//   cache (target under 1 ms) and the point arrays' capacity over 100 paints;
// - a zoom key with the repaint (target under 5 ms);
// - undo and redo of one drag group of 1000 volume-node moves, beside executing it (target
//   under 50 ms each);
// - a burst of 10,000 clip events (notify under 5 us each) and the tick's refresh (under 1 ms);
// - moving a stretch on a clip of 1000 regions with the journal written (target under 50 ms),
//   beside SkipClipRegion alone.

#include "basic/Globals.h"
#include "control/ClipRing.h"
#include "control/ICutterHost.h"
#include "control/IPlayer.h"
#include "control/ITakeTools.h"
#include "control/settings/MTSettings.h"
#include "cutter/ClipPositionBar.h"
#include "cutter/MTClipEdit.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/DisplayData.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"
#include "gui/view/RepaintScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kRate = 48000;
constexpr int32_t kHour = 3600 * kRate;

struct Fixture {
    QTemporaryDir dir;
    AudioFactory fab;
    QString wav;
    ref_ptr<ClipDoc> clip;

    Fixture()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(kRate);
        wav = dir.filePath("hour.wav");
        const QString cmd =
            QString("sox -n -r %1 -c 2 -b 16 '%2' synth 3600 pinknoise synth 3600 sine mix 440 vol 0.5").arg(kRate).arg(wav);
        if (std::system(cmd.toUtf8().constData()) != 0)
            return;
        ref_ptr<ClipDoc> c(new ClipDoc);
        const int32_t half = kHour / 2;
        // Two regions with a gap of a second between them: a cut with a crossfade.
        if (c->_insertRegion(0, wav, 0, half) != 0 || c->_insertRegion(1, wav, half + kRate, half - kRate) != 0)
            return;
        CommandManager mgr;
        SetRegionXFade(&mgr, c, 0, XFadeDoc(4800, 4800, 1.0, 0.0, 0.0), false);
        for (int n = 0; n < 100; ++n)
            c->VolumeMarkers()->_insertVolumeMarker(int32_t(int64_t(c->Length()) * (n + 1) / 102),
                                                    n % 2 ? 0.5f : 1.0f, n % 9);
        for (int n = 0; n < 50; ++n)
            c->TextMarkers()->_insertMarker(int32_t(int64_t(c->Length()) * (n + 1) / 52), QString::number(n + 1));
        if (checkClipDisplayFiles(c) != 0)
            return;
        clip = c;
    }
    ~Fixture()
    {
        clip = nullptr;
        Globals::setAudioFab(nullptr);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

class QuietPlayer : public IPlayer {
public:
    int playClip(ref_ptr<ClipDoc>, LocatorPos, LoopSettings &) override { return 0; }
    int playArranger(LocatorPos, LoopSettings &) override { return 0; }
    int setSpeedMode(int) override { return 0; }
    int stop(bool) override { return 0; }
    LocatorPos playPosition() override { return 0; }
    int LoopMode() override { return 0; }
    int speedMode() override { return 1; }
    int playState() override { return 0; }
    PlayingDoc playingDoc() override { return {}; }
    UIRealtimeEngineInterface *Engine() override { return nullptr; }
};

class Host : public ICutterHost {
public:
    MTSettings &settings() override { return s; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    IPlayer *player() override { return &quiet; }
    ClipRing &clipRing() override { return ring; }
    void setPlaybackCutter(int) override {}
    void syncLocatorFromCutter(int, LocatorPos) override {}
    bool isArrangerVisible() override { return true; }
    void restoreArranger() override {}
    bool cutterFocused(int) override { return false; }
    QAction *setupHotKeyAction(const CutterHotKeyAction &, QObject *, const char *) override { return nullptr; }
    QAction *boxAction(const QString &) override { return nullptr; }
    ref_ptr<ArrangerDoc> arrangement() override { return nullptr; }
    int insertClipIntoArranger(const ref_ptr<ClipDoc> &, int, LocatorPos, const QString &) override { return 0; }
    std::unique_ptr<ITakeTools> takeTools() override { return nullptr; }
    IClipBoardControl *clipBoard() override { return nullptr; }
    QString uniqueName(const QString &title) override { return title; }
    void clipProperties(const ref_ptr<ClipDoc> &, bool) override {}
    void openMarkerDialog(const ref_ptr<MarkerListParent> &, const ref_ptr<TextMarkerList> &, int) override {}
    void updateSpeedControls() override {}
    void loadDefaultXFade() override {}

    MTSettings s;
    CommandManager mgr;
    QuietPlayer quiet;
    ClipRing ring;
};

// A pane with its controller, the view 1920 x 400.
struct Pane {
    Host host;
    std::unique_ptr<QWidget> top;
    MTClipEditor *form = nullptr;
    std::unique_ptr<MTClipEditControl> control;

    explicit Pane(const ref_ptr<ClipDoc> &clip)
    {
        top = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(top.get());
        form = new MTClipEditor(top.get(), "clipEditor1");
        layout->addWidget(form);
        control = std::make_unique<MTClipEditControl>(&host, form, 0);
        top->setAttribute(Qt::WA_DontShowOnScreen);
        top->show();
        form->clipEdit->setFixedSize(1920, 400);
        form->positionBar->setFixedWidth(1920);
        top->adjustSize();
        control->setClip(clip);
        form->clipEdit->repaint();
    }
    MTClipEdit &view() { return *form->clipEdit; }
};

#define NEED_CLIP(f)                                                                                                   \
    if (!(f).clip) {                                                                                                   \
        state.SkipWithError("no clip (sox or the wave plug-in missing)");                                             \
        return;                                                                                                        \
    }

void BM_CutterViewRepaint(benchmark::State &state)
{
    Fixture &f = fixture();
    NEED_CLIP(f);
    Pane p(f.clip);
    const bool fine = state.range(0) != 0;
    // Full view, or 5 pixels per sample around the cut (the crossfade's handles drawn).
    if (fine) {
        p.control->TimeViewControl::setEditLocator(kHour / 2);
        p.control->setXView(kHour / 2 - 192, 384);
    } else {
        p.control->setXView(0, f.clip->Length());
    }
    p.view().repaint();
    for (auto _ : state)
        p.view().repaint();
    state.counters["repaint_tick_ms"] = 10.0;
    state.counters["draw"] = p.view().waveDraw();
}
BENCHMARK(BM_CutterViewRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same number of points as the full view's two lanes, filled by a bare painter.
void BM_BarePolygonFillSamePoints(benchmark::State &state)
{
    QPixmap pix(1920, 400);
    QPolygon poly;
    for (int lane = 0; lane < 2; ++lane) {
        const int mid = 100 + lane * 200;
        for (int x = 0; x < 1920; ++x)
            poly << QPoint(x, mid - 40 - (x * 7919) % 50);
        for (int x = 1919; x >= 0; --x)
            poly << QPoint(x, mid + 40 + (x * 104729) % 50);
    }
    for (auto _ : state) {
        QPainter painter(&pix);
        painter.fillRect(pix.rect(), Qt::white);
        painter.setBrush(Qt::blue);
        painter.setPen(Qt::blue);
        painter.drawPolygon(poly);
    }
    state.counters["points"] = poly.size();
}
BENCHMARK(BM_BarePolygonFillSamePoints)->Unit(benchmark::kMillisecond);

void BM_CutterDragStep(benchmark::State &state)
{
    Fixture &f = fixture();
    NEED_CLIP(f);
    Pane p(f.clip);
    p.control->setXView(0, 600 * kRate);
    MTClipEdit &v = p.view();
    const int y = v.waveformRect().center().y();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, y), v.mapToGlobal(QPointF(100, y)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &press);
    int x = 101;
    for (auto _ : state) {
        x = x >= 1800 ? 101 : x + 1;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), v.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&v, &move);
        RepaintScheduler::flush();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), v.mapToGlobal(QPointF(x, y)), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &release);
    state.counters["selection_length"] = v.selLength();
}
BENCHMARK(BM_CutterDragStep)->Unit(benchmark::kMicrosecond);

// Rebuild (a new wave colour each time) or a repaint from the cache.
void BM_OverviewBar(benchmark::State &state)
{
    Fixture &f = fixture();
    NEED_CLIP(f);
    ClipPositionBar bar;
    bar.resize(1920, 16);
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.show();
    bar.setClip(f.clip);
    bar.setDocLength(f.clip->Length());
    bar.setView(0, f.clip->Length() / 10);
    bar.repaint();
    const bool rebuild = state.range(0) != 0;
    int k = 0;
    for (auto _ : state) {
        if (rebuild)
            bar.setWaveColor(QColor(0, 0, 100 + (++k % 100)));
        bar.repaint();
    }
    state.counters["rebuilds"] = bar.rebuilds();
}
BENCHMARK(BM_OverviewBar)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CutterViewPointCapacityOverHundredPaints(benchmark::State &state)
{
    Fixture &f = fixture();
    NEED_CLIP(f);
    Pane p(f.clip);
    std::size_t first = 0, last = 0;
    for (auto _ : state) {
        p.view().repaint();
        first = p.view().pointArrayCapacity();
        for (int i = 0; i < 100; ++i)
            p.view().repaint();
        last = p.view().pointArrayCapacity();
    }
    state.counters["capacity_first"] = double(first);
    state.counters["capacity_after_100"] = double(last);
}
BENCHMARK(BM_CutterViewPointCapacityOverHundredPaints)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ZoomKeyWithRepaint(benchmark::State &state)
{
    Fixture &f = fixture();
    NEED_CLIP(f);
    Pane p(f.clip);
    bool in = true;
    for (auto _ : state) {
        if (in)
            p.control->zoomIn();
        else
            p.control->zoomOut();
        in = !in;
        p.view().repaint();
    }
    state.counters["repaint_tick_ms"] = 10.0;
}
BENCHMARK(BM_ZoomKeyWithRepaint)->Unit(benchmark::kMillisecond);

// 0: executing the group, 1: its undo, 2: its redo.
void BM_ThousandNodeMoves(benchmark::State &state)
{
    Fixture &f = fixture();
    NEED_CLIP(f);
    const ref_ptr<ClipDoc> clip = f.clip->clone(nullptr, f.clip->typeName(), false);
    Pane p(clip);
    CommandManager &mgr = p.host.mgr;
    const int mode = int(state.range(0));
    auto group = [&] {
        p.control->startCommandGroup("Lautstärkeknoten verschieben");
        for (int k = 0; k < 1000; ++k)
            p.control->moveVolumeMarkers(10, 10, (k % 2) ? 1 : -1, 0.0f);
        p.control->endCommandGroup(false);
    };
    if (mode != 0)
        group();
    for (auto _ : state) {
        if (mode == 0) {
            group();
            state.PauseTiming();
            mgr.clear();
            state.ResumeTiming();
        } else {
            QElapsedTimer t;
            t.start();
            mgr.undo();
            const qint64 undoNs = t.nsecsElapsed();
            t.restart();
            mgr.redoUser();
            const qint64 redoNs = t.nsecsElapsed();
            state.SetIterationTime(double(mode == 1 ? undoNs : redoNs) / 1e9);
        }
    }
}
BENCHMARK(BM_ThousandNodeMoves)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandNodeMoves)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClipEventBurst(benchmark::State &state)
{
    Fixture &f = fixture();
    NEED_CLIP(f);
    Pane p(f.clip);
    double notifyNs = 0, tickNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < 10000; ++k)
            p.control->notify(f.clip.get(), k % 2 ? static_cast<Event *>(new ClipGainChangedEvent)
                                                  : static_cast<Event *>(new ClipPanChangedEvent));
        notifyNs += double(t.nsecsElapsed());
        t.restart();
        p.control->timer();
        tickNs += double(t.nsecsElapsed());
    }
    state.counters["notify_us"] = notifyNs / double(state.iterations()) / 10000.0 / 1000.0;
    state.counters["tick_ms"] = tickNs / double(state.iterations()) / 1e6;
    state.counters["refreshes"] = p.control->captionRefreshes();
}
BENCHMARK(BM_ClipEventBurst)->Unit(benchmark::kMillisecond);

// 0: moveRegionTo with the journal, 1: SkipClipRegion alone, 2: the range copy alone (the
// clone of the clip on a private manager that the move inserts); each undone between runs.
void BM_MoveOnThousandRegions(benchmark::State &state)
{
    Fixture &f = fixture();
    NEED_CLIP(f);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    for (int i = 0; i < 1000; ++i)
        clip->_insertRegion(i, f.wav, i * kRate, kRate / 2);
    Pane p(clip);
    CommandManager &mgr = p.host.mgr;
    const ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    mgr.startLogging(f.dir.filePath("arranger.journal"), arr.get(), false);
    const int mode = int(state.range(0));
    for (auto _ : state) {
        if (mode == 2) {
            benchmark::DoNotOptimize(p.control->rangeCopy(100 * kRate / 2 + 100, kRate));
            continue;
        }
        if (mode == 1)
            SkipClipRegion(&mgr, clip, 100 * kRate / 2 + 100, kRate);
        else
            p.control->moveRegionTo(400 * kRate / 2, 100 * kRate / 2 + 100, kRate);
        mgr._flushCommands();
        state.PauseTiming();
        mgr.undo();
        state.ResumeTiming();
    }
    state.counters["regions"] = clip->RegionCount();
}
BENCHMARK(BM_MoveOnThousandRegions)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
