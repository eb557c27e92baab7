// The time views on the offscreen platform:
// - a full redraw of a 1920 x 300 clip view of a 1-hour stereo 48 kHz clip (waveform from a
//   warm display-data file, a volume envelope of 100 nodes, a selection), and scrolling that
//   view by one column; both beside the 10 ms repaint tick (target under 5 ms each);
// - 10,000 scheduleRepaint calls over 100 widgets and the flush that follows: 100 paints,
//   the flush's own bookkeeping reported apart from the paints (target under 0.5 ms);
// - TimeViewControl::timer() while following playback (target under 50 us);
// - the peak measurement of normalize over a 1-hour selection (target under 20 ms).

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/setup/EditorSetup.h"
#include "doc/setup/IEditorSetup.h"
#include "doc/track/DisplayData.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"
#include "gui/control/ClipEditControl.h"
#include "gui/control/TimeViewControl.h"
#include "gui/view/ClipWaveView.h"
#include "gui/view/RepaintScheduler.h"
#include "gui/view/TimeViewBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 48000;
// Counted in sample frames: 3600 * 48000 = 172,800,000, which an int32_t holds. Products with it
// soon do not, so widen before multiplying.
constexpr int32_t kHour = 3600 * kRate;

// A null clip is the sign that the set-up failed: the constructor returns early at the first step
// that fails, and each benchmark checks the pointer before using it.
struct Fixture {
    QTemporaryDir dir;
    AudioFactory fab;
    ref_ptr<ClipDoc> clip;

    Fixture()
    {
        // The plug-in path hangs on the executable's directory, not the working directory.
        // applicationDirPath() needs the QApplication, so the fixture must not be built before
        // main has made one.
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(kRate);
        const QString wav = dir.filePath("hour.wav");
        // 16-bit stereo at 48 kHz makes this file about 691 MB, so the temporary directory needs
        // that much room. The quotes round %2 keep a path with spaces in one piece for the shell.
        const QString cmd =
            QString("sox -n -r %1 -c 2 -b 16 '%2' synth 3600 pinknoise synth 3600 sine mix 440 vol 0.5").arg(kRate).arg(wav);
        if (std::system(cmd.toUtf8().constData()) != 0)
            return;
        ref_ptr<ClipDoc> c(new ClipDoc);
        if (c->_insertRegion(0, wav, 0, kHour) != 0)
            return;
        // The positions lie strictly inside the clip: n = 0 gives 1,694,117 and n = 99 gives
        // 169,411,764. The product reaches 17,280,000,000 before the division, hence the int64_t.
        // Even nodes get 1.0 and odd ones 0.5, so the envelope changes between neighbours.
        for (int n = 0; n < 100; ++n)
            c->VolumeMarkers()->_insertVolumeMarker(int32_t(int64_t(kHour) * (n + 1) / 102), n % 2 ? 0.5f : 1.0f,
                                                    n % 9);
        // Made once here: the views read it warm.
        if (checkClipDisplayFiles(c) != 0)
            return;
        // Assigned last, so that a half-built clip never reaches a benchmark.
        clip = c;
    }
    // The clip is let go while the factory is still registered, and the global pointer is cleared
    // before the member it points to is destroyed. The directory, declared first, goes last.
    ~Fixture()
    {
        clip = nullptr;
        Globals::setAudioFab(nullptr);
    }
};

// Google Benchmark may call a benchmark function several times to settle its iteration count. The
// static keeps the costly set-up to one run, on the first call and outside the timed loops. A
// failed set-up is kept too and not tried again.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// QWidget::repaint() does nothing on a hidden widget. The attribute, set before show(), lets the
// view count as visible without a window being put on the screen.
class View : public ClipWaveView {
public:
    View(int w, int h)
    {
        resize(w, h);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
    }
};

// Shows the whole hour, so each of the 1920 columns stands for 90,000 frames. Callers that want
// another zoom set it afterwards.
std::unique_ptr<View> hourView(const ref_ptr<ClipDoc> &clip)
{
    auto v = std::make_unique<View>(1920, 300);
    v->setClip(clip);
    v->setShowVolumeMarker(true);
    v->setView(0, kHour);
    v->setSelection(kHour / 3, kHour / 4);
    v->setLocator(kHour / 2);
    v->repaint(); // the display data are read once, as the first paint of an open editor does
    return v;
}

void BM_ClipViewFullRedraw(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.clip) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    auto v = hourView(f.clip);
    // Without this check a view that never painted would report an excellent time.
    if (v->offscreen().size() != v->size()) {
        state.SkipWithError("the view did not paint");
        return;
    }
    for (auto _ : state)
        v->repaint();
    // A constant printed beside the result for comparison, not a measurement.
    state.counters["repaint_tick_ms"] = 10.0;
}
BENCHMARK(BM_ClipViewFullRedraw)->Unit(benchmark::kMillisecond);

void BM_ClipViewScrollOneColumn(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.clip) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    // A view of ten minutes, moved on by one column's samples per step, as following does.
    auto v = hourView(f.clip);
    const LocatorDiff length = 600 * kRate;
    // 28,800,000 / 1920 = 15,000 frames with no remainder, so each step moves the picture by
    // exactly one pixel.
    const LocatorDiff column = length / 1920;
    LocatorPos start = 0;
    // The change from the hour to ten minutes alters the zoom and needs more than a scroll, so it
    // is painted before the timing starts.
    v->setView(start, length);
    v->repaint();
    for (auto _ : state) {
        start += column;
        // The last start that fits is 144,000,000, reached after 9600 steps. The next step jumps
        // back to 0, so about one step in 9600 is not a one-column scroll.
        if (start + length > kHour)
            start = 0;
        v->setView(start, length);
        v->repaint();
    }
    state.counters["repaint_tick_ms"] = 10.0;
}
BENCHMARK(BM_ClipViewScrollOneColumn)->Unit(benchmark::kMillisecond);

// QWidget is the first base, so it is already constructed when its pointer is handed to
// RepaintScheduler.
class CountingWidget : public QWidget, public RepaintScheduler {
public:
    CountingWidget() : RepaintScheduler(this)
    {
        resize(40, 20);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
    }
    // Counts every paint event, whether it came from a flush or from a direct repaint().
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
    }
};

// The flush's time minus the widgets' own paint time (measured by painting each widget
// directly as often) is the scheduler's bookkeeping.
void BM_ScheduleTenThousandOverHundredWidgets(benchmark::State &state)
{
    std::vector<std::unique_ptr<CountingWidget>> widgets;
    for (int i = 0; i < 100; ++i)
        widgets.push_back(std::make_unique<CountingWidget>());
    // The times are summed over all iterations and divided at the end, while paintsPerFlush holds
    // the last iteration's count only.
    double flushNs = 0, paintNs = 0, scheduleNs = 0;
    int paintsPerFlush = 0;
    for (auto _ : state) {
        for (auto &w : widgets)
            w->paints = 0;
        QElapsedTimer t;
        t.start();
        // The requests go round the widgets, so each gets 100 of them and no two in a row are for
        // the same widget.
        for (int k = 0; k < 10000; ++k)
            widgets[std::size_t(k % 100)]->scheduleRepaint();
        scheduleNs += double(t.nsecsElapsed());
        t.restart();
        RepaintScheduler::flush();
        flushNs += double(t.nsecsElapsed());
        paintsPerFlush = 0;
        // Counted before the direct repaints below, which would add another 100.
        for (auto &w : widgets)
            paintsPerFlush += w->paints;
        t.restart();
        for (auto &w : widgets)
            w->repaint();
        paintNs += double(t.nsecsElapsed());
    }
    const double n = double(state.iterations());
    state.counters["paints_per_flush"] = paintsPerFlush;
    state.counters["schedule_10000_ms"] = scheduleNs / n / 1e6;
    state.counters["flush_ms"] = flushNs / n / 1e6;
    // Nanoseconds per iteration turned into milliseconds. As the difference of two separate
    // measurements it can come out slightly negative through timer noise.
    state.counters["flush_bookkeeping_ms"] = (flushNs - paintNs) / n / 1e6;
}
BENCHMARK(BM_ScheduleTenThousandOverHundredWidgets)->Unit(benchmark::kMillisecond);

// A player without sound: the benchmark moves position itself, and state is 1 after either play
// call and 0 after stop().
struct Player : IPlayer {
    UIRealtimeEngineInterface *Engine() override { return nullptr; }
    int LoopMode() override { return 0; }
    int playClip(ref_ptr<ClipDoc>, LocatorPos, LoopSettings &) override
    {
        state = 1;
        return 0;
    }
    int playArranger(LocatorPos, LoopSettings &) override
    {
        state = 1;
        return 0;
    }
    LocatorPos playPosition() override { return position; }
    int playState() override { return state; }
    PlayingDoc playingDoc() override { return {}; }
    int setSpeedMode(int) override { return 0; }
    int speedMode() override { return 2; }
    int stop(bool) override
    {
        state = 0;
        return 0;
    }
    LocatorPos position = 0;
    int state = 0;
};

// Answers the setup questions with constants, so that no stored setting sways the result. It keeps
// only a reference to the CommandManager, which must therefore be declared before the control.
class FollowingControl : public ClipEditControl, public IEditorSetup {
public:
    explicit FollowingControl(CommandManager &mgr) : _mgr(mgr) {}
    CommandManager *CmdMgr() override { return &_mgr; }
    bool followPlayback() override { return true; }
    bool fixedHeadScrolling() override { return false; }
    double leadInSeconds() override { return 0.0; }
    double leadOutSeconds() override { return 0.0; }
    void refreshMarkers() override {}
    float normalizeLevel() override { return -1.0f; }
    int volumeRampLength() override { return 128; }
    int preRollSamples() override { return 0; }
    double yRange() override { return 100000.0; }
    double yViewStart() override { return 0.0; }
    double yViewEnd() override { return 100000.0; }
    double yViewLength() override { return 100000.0; }
    void applySetup(const EditorSetup &) override {}
    bool storeSetup(EditorSetup &) override { return false; }
    int executeEditorSetupCommand() override { return 0; }

private:
    CommandManager &_mgr;
};

void BM_TimeViewControlTimerWhileFollowing(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.clip) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    auto v = hourView(f.clip);
    CommandManager mgr;
    Player player;
    FollowingControl control(mgr);
    control.setTimeView(v.get());
    control.setPlayer(&player);
    // Sender and receiver live in one thread, so these slots run directly inside timer() and their
    // cost counts towards the tick.
    QObject::connect(&control, &TimeViewControl::XViewChanged, v.get(), &TimeViewBase::setView);
    QObject::connect(&control, &TimeViewControl::LocatorChanged, v.get(), &TimeViewBase::setLocator);
    control.editClip(f.clip);
    control.setXView(0, 600 * kRate);
    control.play();
    // Only the player's play calls set this state, so the check proves that play() got through to
    // it. Otherwise the loop would time an idle control.
    if (player.playState() != 1) {
        state.SkipWithError("the control did not start playing");
        return;
    }
    // One tick per 40 ms of playback, as the UI timer runs; the paints the changes schedule
    // run in the scheduler's own flush, not in the tick.
    for (auto _ : state) {
        // 48000 / 25 = 1920 frames. At ten minutes over 1920 pixels a column is 15,000 frames, so
        // the locator needs about eight ticks to cross one.
        player.position += kRate / 25;
        // Starts over one second before the end, so the control never sees playback reach the end
        // of the clip.
        if (player.position >= kHour - kRate)
            player.position = 0;
        control.timer();
        state.PauseTiming();
        // Flushed on every pass, so that each tick schedules its repaints afresh instead of
        // meeting requests left over from the tick before.
        RepaintScheduler::flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimeViewControlTimerWhileFollowing)->Unit(benchmark::kMicrosecond);

void BM_NormalizePeakOfAnHour(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.clip) {
        state.SkipWithError("no clip (sox or the wave plug-in missing)");
        return;
    }
    auto v = hourView(f.clip);
    CommandManager mgr;
    FollowingControl control(mgr);
    control.setTimeView(v.get());
    control.editClip(f.clip);
    int peak = 0;
    for (auto _ : state) {
        peak = control.peakLevel(0, kHour);
        benchmark::DoNotOptimize(peak);
    }
    // Reported so that a run which measured nothing shows in the output.
    state.counters["peak"] = peak;
}
BENCHMARK(BM_NormalizePeakOfAnHour)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plug-in while QApplication is constructed, so the variable has to be
    // set before that. A value from the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
