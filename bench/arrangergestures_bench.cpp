// The arranger's gestures, heads and marker bar on the offscreen platform:
// - one step of a right-button clip drag (roll back, reopen, snap, request to an idle
//   receiver) with 50 selected clips, beside the same step with 1 (target under 5 ms);
// - TrackHead::relayoutAll over 64 heads, beside 64 single relayouts (target under 10 ms);
// - a repaint of the text-marker bar 1920 px wide with 1000 text markers and 99 CD tracks,
//   beside the bar with no markers (target under 2 ms).

#include "arranger/ArrangerEdit.h"
#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHead.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Delivers the event synchronously, so the handler has finished when this returns. b is the button
// that caused the event and bs the buttons held after it: a press passes the right button twice, a
// move no button with the right one held, a release the right button with none held.
void sendMouse(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButton b, Qt::MouseButtons bs)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), b, bs, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void BM_ClipDragStep(benchmark::State &state)
{
    // Both runs build the same 50 clips; only the size of the selection differs.
    const int selected = int(state.range(0));
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(10));
    ClipDocList clips;
    for (int i = 0; i < 50; ++i) {
        ref_ptr<ClipDoc> c(new FadeClipDoc(48000));
        // Clip 23 lands on track 3 at 192000. Clips on a track start 96000 apart and last 48000,
        // so the gaps are as long as the clips.
        arr->Track(i % 10)->_addClip(c, (i / 10) * 96000);
        if (i < selected)
            clips.append(c);
    }
    ArrangerEdit v;
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.resize(1920, 1000);
    v.show();
    v.setArrangement(arr);
    v.setView(0, 960000);
    v.setTrackView(0, 10000);
    v.setSelectedClips(clips, true);
    int requests = 0;
    // The receiver only counts and moves nothing, so every step meets the same arrangement.
    QObject::connect(&v, &ArrangerEdit::moveClips, &v,
                     [&requests](ref_ptr<ArrangerDoc>, const ClipDocList &, LocatorDiff, int, ErrorCode &) { ++requests; });
    // Clip 0 is selected in both runs, so the press lands on a selected clip.
    const QRect r = v.clipRectOf(clips.at(0));
    const QPoint start = r.center();
    sendMouse(&v, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    int dx = 0;
    for (auto _ : state) {
        // The offset runs 10, 20, 30, 40, 10 and so on, measured from the press point: no two
        // successive moves share a position, and the drag never drifts away.
        dx = dx == 40 ? 10 : dx + 10;
        sendMouse(&v, QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton, Qt::RightButton);
    }
    sendMouse(&v, QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::RightButton, Qt::NoButton);
    // A total over the whole run, not a figure per step.
    state.counters["requests"] = requests;
    state.counters["target_ms"] = 5.0;
}
BENCHMARK(BM_ClipDragStep)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TrackHeadRelayout(benchmark::State &state)
{
    const bool all = state.range(0) != 0;
    QWidget column;
    column.setAttribute(Qt::WA_DontShowOnScreen);
    column.resize(200, 64 * 60);
    std::vector<TrackHead *> heads;
    for (int i = 0; i < 64; ++i) {
        // The column owns the heads and deletes them; the vector only borrows them.
        auto *h = new TrackHead(&column);
        h->setGeometry(0, i * 60, 200, 60);
        heads.push_back(h);
    }
    column.show();
    for (auto _ : state) {
        if (all) {
            TrackHead::relayoutAll();
        } else {
            for (TrackHead *h : heads)
                h->relayout(QSize(200, 60));
        }
    }
    state.counters["target_ms"] = 10.0;
}
BENCHMARK(BM_TrackHeadRelayout)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MarkerBarRepaint(benchmark::State &state)
{
    const bool full = state.range(0) != 0;
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    const int32_t length = 48000 * 3600;
    if (full) {
        // Text markers lie 172800 apart, the last at 172627200, inside the length.
        for (int i = 0; i < 1000; ++i)
            arr->TextMarkers()->_insertMarker(i * (length / 1000), QString("Marker %1").arg(i));
        // CD markers lie 1728000 apart, so each falls on a text marker. Number 7 is labelled 0007
        // plus three spaces.
        for (int i = 1; i <= 99; ++i)
            arr->CDMarkers()->_insertMarker(i * (length / 100), QString("%1   ").arg(i, 4, 10, QChar('0')));
    }
    TextMarkerBar bar;
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.resize(1920, 20);
    bar.show();
    bar.setMarkerLists(arr->TextMarkers(), Qt::yellow);
    bar.addMarkerList(arr->CDMarkers(), Qt::cyan);
    bar.setLength(length);
    bar.setView(0, length);
    // repaint() paints before it returns; update() would only queue the work and leave it untimed.
    for (auto _ : state)
        bar.repaint();
    state.counters["target_ms"] = 2.0;
}
BENCHMARK(BM_MarkerBarRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform on construction. A value already set
    // in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
