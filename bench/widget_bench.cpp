// The widget kit's paints on the offscreen platform, each beside the 10 ms repaint tick
// (targets): a 1920-pixel time ruler and a 300-pixel two-lane level axis (2 ms each), a
// refresh of a 32-channel level meter whose channels all changed (1 ms), the colour
// triangle's first paint with its ring at 200 x 200 (10 ms) and later paints (3 ms), a
// position bar (1 ms), and a fader's repaint after blockedSetValue (0.5 ms).

#include "basic/Globals.h"
#include "gui/view/RepaintScheduler.h"
#include "gui/widgets/AxisLine.h"
#include "gui/widgets/ColorTriangle.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/PositionBar.h"
#include "gui/widgets/VUMeterDisplay.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// The widget has to count as visible, or repaint() would return without painting. The attribute
// must be set before show() to keep the window off the screen.
template <class W>
void showOffscreen(W &w, int width, int height)
{
    w.resize(width, height);
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
}

void tick(benchmark::State &state) { state.counters["repaint_tick_ms"] = 10.0; }

void BM_TimeRuler1920(benchmark::State &state)
{
    // The ruler's values are in samples, so the rate has to fit the 48000 used below: 600.0 *
    // 48000 is ten minutes.
    Globals::AudioConfig().setSampleRate(48000);
    AxisLine axis;
    showOffscreen(axis, 1920, 20);
    axis.setMinDist(10);
    axis.setTickFormat("%t");
    axis.setMinVal(0);
    axis.setMaxVal(3600.0 * 48000);
    axis.setView(0.0, 600.0 * 48000);
    double start = 0.0;
    for (auto _ : state) {
        // Each paint after a view change, as following playback scrolls the ruler.
        start += 48000.0 / 25;
        axis.setView(start, 600.0 * 48000);
        axis.repaint();
    }
    tick(state);
}
BENCHMARK(BM_TimeRuler1920)->Unit(benchmark::kMillisecond);

void BM_LevelAxisTwoLanes300(benchmark::State &state)
{
    AxisLine axis;
    axis.setHorizontal(false);
    showOffscreen(axis, 30, 300);
    axis.setChannels(2);
    axis.setTickFormat("%dB");
    axis.setMinVal(-1);
    axis.setMaxVal(1);
    // Start and length, not start and end: from -1 over 2 covers the whole range up to 1.
    axis.setView(-1.0, 2.0);
    for (auto _ : state)
        axis.repaint();
    tick(state);
}
BENCHMARK(BM_LevelAxisTwoLanes300)->Unit(benchmark::kMillisecond);

void BM_LevelMeter32ChannelsAllChanged(benchmark::State &state)
{
    VUMeterDisplay vu;
    vu.setMulti(32);
    showOffscreen(vu, 32 * 8, 300);
    // The first paint is done here, so that the loop times refreshes only.
    vu.repaint();
    bool up = false;
    for (auto _ : state) {
        state.PauseTiming();
        up = !up;
        for (int c = 0; c < 32; ++c) {
            // The two sets lie 37 apart on every channel: channel 0 swings between -3 and -40,
            // channel 31 between -18.5 and -55.5. So each refresh finds all 32 levels changed,
            // while the peaks stay at -1.
            vu.setLevel(c, up ? -3.0 - c * 0.5 : -40.0 - c * 0.5);
            vu.setPeak(c, -1.0);
        }
        state.ResumeTiming();
        vu.refresh();
    }
    tick(state);
}
BENCHMARK(BM_LevelMeter32ChannelsAllChanged)->Unit(benchmark::kMillisecond);

void BM_ColorTriangleFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new widget on each pass, because only its first paint is wanted. Making it happens
        // with the timer paused.
        auto t = std::make_unique<ColorTriangle>();
        showOffscreen(*t, 200, 200);
        state.ResumeTiming();
        t->repaint();
        state.PauseTiming();
        // Destroyed explicitly inside the pause; left to the end of the scope, the destructor
        // would be timed.
        t.reset();
        state.ResumeTiming();
    }
    tick(state);
}
BENCHMARK(BM_ColorTriangleFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ColorTriangleLaterPaint(benchmark::State &state)
{
    ColorTriangle t;
    showOffscreen(t, 200, 200);
    t.repaint();
    int hue = 0;
    for (auto _ : state) {
        // 7 and 360 share no factor, so all 360 hues come up before one repeats and no paint finds
        // the colour unchanged.
        hue = (hue + 7) % 360;
        t.setColor(QColor::fromHsv(hue, 200, 220));
        t.repaint();
    }
    tick(state);
}
BENCHMARK(BM_ColorTriangleLaterPaint)->Unit(benchmark::kMillisecond);

void BM_PositionBar(benchmark::State &state)
{
    PositionBar bar;
    showOffscreen(bar, 1920, 16);
    bar.setDocLength(3600 * 48000);
    LocatorPos start = 0;
    for (auto _ : state) {
        // The start wraps at 3000 s, so the last one is 2999 s and the ten-minute view ends at
        // 3599 s, still inside the hour.
        start = (start + 48000) % (3000 * 48000);
        bar.setView(start, 600 * 48000);
        bar.repaint();
    }
    tick(state);
}
BENCHMARK(BM_PositionBar)->Unit(benchmark::kMillisecond);

void BM_FaderBlockedSetValue(benchmark::State &state)
{
    MTSlider slider(Qt::Vertical);
    showOffscreen(slider, 30, 200);
    slider.setRange(0, 1000);
    slider.repaint();
    int v = 0;
    for (auto _ : state) {
        // Stays within 0 to 999 and differs from the value before, for example 999 is followed by
        // 36, so the fader has to move each time.
        v = (v + 37) % 1000;
        slider.blockedSetValue(v);
        // No event loop runs here, so the flush brings the scheduled repaint into the timed pass.
        RepaintScheduler::flush();
    }
    tick(state);
}
BENCHMARK(BM_FaderBlockedSetValue)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, which is when the platform is chosen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
