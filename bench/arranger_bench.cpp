// The arranger's time line on the offscreen platform:
// - a full repaint of a 1920 x 1000 view of 16 tracks x 200 stereo 48 kHz clips (warm
//   display data), beside the same scene without waveforms and beside a bare painter that
//   fills the same rectangles (target under 16 ms);
// - a 1-hour clip and a 10-second clip drawn at the same width (the ratio stays within 2);
// - the hit test of one mouse move over 16 tracks x 500 clips, beside one clipAt of the
//   same point (target p99 under 0.2 ms, reported as a counter);
// - the resident memory after 1000 repaints against after the first 10 (within 1 MB).

#include "arranger/ArrangerEdit.h"
#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/DisplayData.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 48000;

struct Files {
    QTemporaryDir dir;
    AudioFactory fab;
    QString shortWav, hourWav;
    bool ok = false;

    Files()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(kRate);
        shortWav = dir.filePath("ten.wav");
        hourWav = dir.filePath("hour.wav");
        const QString a = QString("sox -n -r %1 -c 2 -b 16 '%2' synth 10 sine 440 vol 0.5").arg(kRate).arg(shortWav);
        const QString b = QString("sox -n -r %1 -c 2 -b 16 '%2' synth 3600 pinknoise vol 0.5").arg(kRate).arg(hourWav);
        ok = std::system(a.toUtf8().constData()) == 0 && std::system(b.toUtf8().constData()) == 0;
    }
    ~Files() { Globals::setAudioFab(nullptr); }

    ref_ptr<ClipDoc> clip(const QString &path, int32_t frames) const
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        if (c->_insertRegion(0, path, 0, frames) != 0 || checkClipDisplayFiles(c) != 0)
            return nullptr;
        c->setTitle("clip");
        return c;
    }
};

Files &files()
{
    static Files f;
    return f;
}

class View : public ArrangerEdit {
public:
    View(int w, int h)
    {
        resize(w, h);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
    }
};

// 16 tracks of 200 clips of 10 s each, one after another with 1 s between them.
ref_ptr<ArrangerDoc> bigArrangement(bool withAudio, int clipsPerTrack)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(16));
    for (int t = 0; t < 16; ++t)
        for (int k = 0; k < clipsPerTrack; ++k) {
            ref_ptr<ClipDoc> c = withAudio ? files().clip(files().shortWav, 10 * kRate)
                                           : ref_ptr<ClipDoc>(new FadeClipDoc(10 * kRate));
            if (!c)
                return nullptr;
            arr->Track(t)->_addClip(c, k * 11 * kRate);
        }
    return arr;
}

std::unique_ptr<View> sceneView(const ref_ptr<ArrangerDoc> &arr, int waveform)
{
    auto v = std::make_unique<View>(1920, 1000);
    v->setArrangement(arr);
    v->setShowWaveForm(waveform);
    v->setDocLength(200 * 11 * kRate);
    v->setView(0, 200 * 11 * kRate);
    v->setTrackView(0, 16000);
    v->repaint();
    return v;
}

void BM_ArrangerFullRepaint(benchmark::State &state)
{
    if (!files().ok) {
        state.SkipWithError("sox or the wave plug-in missing");
        return;
    }
    static ref_ptr<ArrangerDoc> arr = bigArrangement(true, 200);
    if (!arr) {
        state.SkipWithError("no clips");
        return;
    }
    auto v = sceneView(arr, int(state.range(0)));
    for (auto _ : state)
        v->repaint();
    state.counters["target_ms"] = 16.0;
}
BENCHMARK(BM_ArrangerFullRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same rectangles filled by a bare painter: the floor of any repaint.
void BM_BarePainterSameRectangles(benchmark::State &state)
{
    QPixmap pm(1920, 1000);
    const int w = 1920 * 10 / (200 * 11);
    for (auto _ : state) {
        QPainter p(&pm);
        p.fillRect(pm.rect(), Qt::lightGray);
        for (int t = 0; t < 16; ++t) {
            p.fillRect(QRect(0, t * 62, 1920, 61), Qt::black);
            for (int k = 0; k < 200; ++k)
                p.fillRect(QRect(k * 1920 * 11 / (200 * 11), t * 62 + 2, w, 57), Qt::gray);
        }
    }
}
BENCHMARK(BM_BarePainterSameRectangles)->Unit(benchmark::kMillisecond);

// Arg 0: a 10-second clip, arg 1: a 1-hour clip, each over the view's whole width.
void BM_ArrangerClipLength(benchmark::State &state)
{
    if (!files().ok) {
        state.SkipWithError("sox or the wave plug-in missing");
        return;
    }
    const bool hour = state.range(0) == 1;
    const int32_t frames = hour ? 3600 * kRate : 10 * kRate;
    ref_ptr<ClipDoc> c = files().clip(hour ? files().hourWav : files().shortWav, frames);
    if (!c) {
        state.SkipWithError("no clip");
        return;
    }
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    arr->Track(0)->_addClip(c, 0);
    View v(1920, 200);
    v.setArrangement(arr);
    v.setDocLength(frames);
    v.setView(0, frames);
    v.setTrackView(0, 1000);
    v.repaint();
    for (auto _ : state)
        v.repaint();
}
BENCHMARK(BM_ArrangerClipLength)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: the hit test of a mouse move, arg 1: one clipAt of the same points.
void BM_ArrangerHitTest(benchmark::State &state)
{
    static ref_ptr<ArrangerDoc> arr = bigArrangement(false, 500);
    View v(1920, 1000);
    v.setArrangement(arr);
    v.setDocLength(500 * 11 * kRate);
    v.setView(0, 500 * 11 * kRate);
    v.setTrackView(0, 16000);
    v.repaint();
    std::mt19937 rng(7);
    std::vector<QPoint> points(4096);
    for (QPoint &p : points)
        p = QPoint(int(rng() % 1920), int(rng() % 1000));
    std::vector<double> us;
    us.reserve(100000);
    std::size_t i = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        const QPoint &p = points[i++ % points.size()];
        t.start();
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(v.hoverZone(p, 0));
        else
            benchmark::DoNotOptimize(v.clipAt(p));
        if (us.size() < 100000)
            us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    if (!us.empty()) {
        std::sort(us.begin(), us.end());
        state.counters["p99_us"] = us[us.size() * 99 / 100];
        state.counters["target_p99_us"] = 200.0;
    }
}
BENCHMARK(BM_ArrangerHitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

long residentKiB()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : 0;
}

void BM_ArrangerRepaintMemory(benchmark::State &state)
{
    if (!files().ok) {
        state.SkipWithError("sox or the wave plug-in missing");
        return;
    }
    ref_ptr<ArrangerDoc> arr = bigArrangement(true, 20);
    if (!arr) {
        state.SkipWithError("no clips");
        return;
    }
    auto v = sceneView(arr, 1);
    long after10 = 0, after1000 = 0;
    for (auto _ : state) {
        for (int n = 1; n <= 1000; ++n) {
            v->repaint();
            if (n == 10)
                after10 = residentKiB();
        }
        after1000 = residentKiB();
    }
    state.counters["rss_growth_kib"] = double(after1000 - after10);
    state.counters["limit_kib"] = 1024.0;
}
BENCHMARK(BM_ArrangerRepaintMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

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
