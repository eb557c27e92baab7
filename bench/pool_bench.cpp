// The clip pool list beside a QListWidget doing the same in the same run: the first layout
// of 10,000 rows (target 30 ms) and one scroll step of one row height (target 5 ms); and
// the decoding of a 500-URI drop: URI parsing alone (target 50 ms), and the files opened
// through the format plug-ins into clips beside opening and closing them with libsndfile
// directly (target: within 2x).

#include "arranger/ArrangerEdit.h"
#include "arranger/DropDecode.h"
#include "basic/Globals.h"
#include "box/ClipBoardView.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kFiles = 500;

// Built on the first call and then shared by the benchmarks that use it. They call it before their
// timed loops, so building the 10,000 clips is not measured.
ref_ptr<ClipBoardDoc> bigPool()
{
    static ref_ptr<ClipBoardDoc> pool = [] {
        ref_ptr<ClipBoardDoc> p(new ClipBoardDoc);
        for (int i = 0; i < kRows; ++i) {
            ref_ptr<ClipDoc> c(new FadeClipDoc(48000 + i));
            // Padding to five digits covers 0 to 9999, so plain string order equals insertion
            // order: "clip 00009" comes before "clip 00010". A list sorting by title finds this
            // pool already in order.
            c->setTitle(QStringLiteral("clip %1").arg(i, 5, 10, QLatin1Char('0')));
            p->insertClip(p->ClipCount(), c);
        }
        return p;
    }();
    return pool;
}

void BM_PoolListFirstLayout10000(benchmark::State &state)
{
    const ref_ptr<ClipBoardDoc> pool = bigPool();
    for (auto _ : state) {
        // A new view in each pass, because a view that has laid out its rows once would no longer
        // show the cost of a first layout. Its construction and destruction are therefore timed
        // too.
        ClipBoardView view(nullptr, "clipBoard", 20, false, false);
        // With this attribute show() still makes the widget count as visible and delivers its show
        // events, but no window appears on the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(300, 600);
        view.show();
        view.setClipBoard(pool);
        // The pool is static and outlives the view, so it is unbound before the view is destroyed.
        // This falls within the timed part.
        view.setClipBoard({});
    }
    // The target is only printed beside the measured time; going over it does not make the run
    // fail.
    state.counters["target_ms"] = 30.0;
}
BENCHMARK(BM_PoolListFirstLayout10000)->Unit(benchmark::kMillisecond);

// The pool as a project brings it: titles in no order, so the list sorts them by name at its
// first layout, and the project's arrangement bound beside it (rows of clips only on tracks
// are measured against the pool), up to the first painted frame.
ref_ptr<ClipBoardDoc> shuffledPool()
{
    static ref_ptr<ClipBoardDoc> pool = [] {
        std::vector<int> order(kRows);
        for (int i = 0; i < kRows; ++i)
            order[std::size_t(i)] = i;
        // The fixed seed gives the same order on each run with the same standard library, so
        // results stay comparable. Another library may shuffle differently from the same seed.
        std::shuffle(order.begin(), order.end(), std::mt19937(38));
        ref_ptr<ClipBoardDoc> p(new ClipBoardDoc);
        for (int i : order) {
            ref_ptr<ClipDoc> c(new FadeClipDoc(48000 + i));
            // The number is not padded, so character order differs from number order: "Beitrag 10
            // Morgen" comes before "Beitrag 2 Morgen".
            c->setTitle(QStringLiteral("Beitrag %1 Morgen").arg(i));
            p->insertClip(p->ClipCount(), c);
        }
        return p;
    }();
    return pool;
}

// Four tracks of eight clips, built once. The 32 clips are objects of their own and not members of
// the shuffled pool, so measuring the arrangement against the pool finds clips that are only on
// tracks.
ref_ptr<ArrangerDoc> smallArrangement()
{
    static ref_ptr<ArrangerDoc> arr = [] {
        ref_ptr<ArrangerDoc> a(new ArrangerDoc);
        for (int t = 0; t < 4; ++t) {
            // The track has to be inserted before Track(t) is used below. As t counts up from 0,
            // each new track goes in behind the earlier ones.
            a->insertNewTrack(t);
            for (int k = 0; k < 8; ++k) {
                ref_ptr<ClipDoc> c(new FadeClipDoc(48000));
                c->setTitle(QStringLiteral("Spur %1 Clip %2").arg(t).arg(k));
                a->Track(t)->_addClip(c, k * 96000);
            }
        }
        return a;
    }();
    return arr;
}

void BM_PoolListFirstFrame10000(benchmark::State &state)
{
    const ref_ptr<ClipBoardDoc> pool = shuffledPool();
    const ref_ptr<ArrangerDoc> arr = smallArrangement();
    for (auto _ : state) {
        ClipBoardView view(nullptr, "clipBoard", 20, false, false);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(300, 600);
        view.show();
        // The arrangement is bound before the pool, so it is already there when the pool's rows
        // arrive.
        view.setArrangement(arr);
        view.setClipBoard(pool);
        // grab() renders the widget into a pixmap before it returns. No event loop runs here, so a
        // paint that was merely scheduled would not take place within the pass.
        view.grab();
        // Both documents are static and used again in the next pass, so the view lets go of them
        // before it is destroyed.
        view.setClipBoard({});
        view.setArrangement({});
    }
    state.counters["target_ms"] = 30.0;
}
BENCHMARK(BM_PoolListFirstFrame10000)->Unit(benchmark::kMillisecond);

// Counterpart of BM_PoolListFirstFrame10000 on the same shuffled titles. Filling the list is
// timed, as binding the pool is there, but this list has no arrangement to measure against.
void BM_QListWidgetFirstFrameSorted10000(benchmark::State &state)
{
    const ref_ptr<ClipBoardDoc> pool = shuffledPool();
    for (auto _ : state) {
        QListWidget list;
        list.setAttribute(Qt::WA_DontShowOnScreen);
        list.resize(300, 600);
        list.show();
        for (const ref_ptr<ClipDoc> &c : pool->Clips())
            list.addItem(c->Title());
        // One sort after the last insertion. With sorting switched on beforehand, each addItem
        // would have to find its place among the rows already there.
        list.sortItems();
        list.grab();
    }
}
BENCHMARK(BM_QListWidgetFirstFrameSorted10000)->Unit(benchmark::kMillisecond);

void BM_QListWidgetFirstLayout10000(benchmark::State &state)
{
    const ref_ptr<ClipBoardDoc> pool = bigPool();
    for (auto _ : state) {
        QListWidget list;
        list.setAttribute(Qt::WA_DontShowOnScreen);
        list.resize(300, 600);
        list.show();
        for (const ref_ptr<ClipDoc> &c : pool->Clips())
            list.addItem(c->Title());
        // QListWidget puts its item layout off until it is needed; grab() forces it and paints the
        // visible rows within the timed pass.
        list.grab();
    }
}
BENCHMARK(BM_QListWidgetFirstLayout10000)->Unit(benchmark::kMillisecond);

// One view serves the whole run, so binding the pool and the first layout stay outside the timing
// and a pass costs one scroll and one repaint.
void BM_PoolListScrollStep(benchmark::State &state)
{
    ClipBoardView view(nullptr, "clipBoard", 20, false, false);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(300, 600);
    view.show();
    view.setClipBoard(bigPool());
    QScrollBar *bar = view.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // Moves on by 20 per pass and wraps at the end of the range. With a maximum of 1000, step
        // 49 gives 980 and step 50 gives 0 again.
        bar->setValue((++step * 20) % bar->maximum());
        // repaint() paints at once, whereas update() would only queue a paint for an event loop
        // that does not run here.
        view.viewport()->repaint();
    }
    state.counters["target_ms"] = 5.0;
    view.setClipBoard({});
}
BENCHMARK(BM_PoolListScrollStep)->Unit(benchmark::kMillisecond);

void BM_QListWidgetScrollStep(benchmark::State &state)
{
    QListWidget list;
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.resize(300, 600);
    list.show();
    for (const ref_ptr<ClipDoc> &c : bigPool()->Clips())
        list.addItem(c->Title());
    QScrollBar *bar = list.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // QListWidget scrolls by item unless told otherwise, so one unit of the bar is one row,
        // where the pool view above moves by 20. The lower bound of 1 avoids a division by zero
        // when the rows fit the viewport and the maximum is 0.
        bar->setValue(++step % std::max(bar->maximum(), 1));
        list.viewport()->repaint();
    }
}
BENCHMARK(BM_QListWidgetScrollStep)->Unit(benchmark::kMillisecond);

// 500 one-second mono WAVs, written once with libsndfile.
struct Files {
    QTemporaryDir dir;
    QString uriList;
    std::vector<QString> paths;
    // A file that cannot be created is skipped, but its path is still listed, so paths and uriList
    // have 500 entries either way.
    Files()
    {
        // 48,000 samples at 48 kHz in one channel make one second; the same buffer is written to
        // each file.
        std::vector<short> silence(48000);
        for (int i = 0; i < kFiles; ++i) {
            const QString path = dir.filePath(QStringLiteral("f%1.wav").arg(i));
            SF_INFO info{};
            info.samplerate = 48000;
            info.channels = 1;
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            SNDFILE *f = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
            if (f) {
                sf_write_short(f, silence.data(), sf_count_t(silence.size()));
                sf_close(f);
            }
            paths.push_back(path);
            // CRLF ends each line, as the text/uri-list format asks, and QUrl turns the local path
            // into a file URL.
            uriList += QUrl::fromLocalFile(path).toString() + QStringLiteral("\r\n");
        }
    }
};

// The first caller pays for writing the files, so the benchmarks call this ahead of their timed
// loops. The temporary folder lives until the program ends.
Files &files()
{
    static Files instance;
    return instance;
}

void BM_UriDropParse500(benchmark::State &state)
{
    const QString text = files().uriList;
    for (auto _ : state)
        benchmark::DoNotOptimize(fileListEntries(text));
    state.counters["target_ms"] = 50.0;
}
BENCHMARK(BM_UriDropParse500)->Unit(benchmark::kMillisecond);

// The largest payload a drag may carry (1 MiB), as a database entry list and as a URI list
// of the same files: decoded once per drag, it must not hold the drag up (target 50 ms).
QString megabyteList(bool sections)
{
    QString text = sections ? QStringLiteral("x") : QString();
    // Stops within 64 characters of the limit. The longest entry here has about 41 characters, so
    // the last one added cannot push the text over the limit.
    for (int n = 0; text.size() < kMaxDropPayload - 64; ++n)
        text += sections ? QStringLiteral("[FILENAME]/d/f%1.wav[TITLE]Titel %1").arg(n)
                         : QStringLiteral("file:///d/f%1.wav\r\n").arg(n);
    return text;
}

void BM_DropDecodeSectionString1MiB(benchmark::State &state)
{
    const QString text = megabyteList(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(sectionStringEntries(text));
    state.counters["target_ms"] = 50.0;
}
BENCHMARK(BM_DropDecodeSectionString1MiB)->Unit(benchmark::kMillisecond);

void BM_DropDecodeUriList1MiB(benchmark::State &state)
{
    const QString text = megabyteList(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(fileListEntries(text));
    state.counters["target_ms"] = 50.0;
}
BENCHMARK(BM_DropDecodeUriList1MiB)->Unit(benchmark::kMillisecond);

void BM_UriDropClips500(benchmark::State &state)
{
    AudioFactory &fab = processAudioFactory();
    // The benchmark library may call this function several times while it looks for an iteration
    // count. The static registers the plug-ins on the first call and keeps the result, where 0
    // means success.
    static const int registered =
        registerAudioFormats(fab, QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath());
    if (registered != 0) {
        state.SkipWithError("the format plug-ins cannot be loaded");
        return;
    }
    // Set to the 48 kHz of the generated files.
    Globals::AudioConfig().setSampleRate(48000);
    ArrangerEdit view;
    const QString text = files().uriList;
    for (auto _ : state) {
        // Counts the clips made, so the loop has a result the compiler must keep; the number is
        // not reported. Parsing the URI list is part of each pass.
        int made = 0;
        for (const DroppedFile &entry : fileListEntries(text))
            if (isDroppableFile(entry.file) && view.makeClipFromFile(entry.file, entry.title))
                ++made;
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_UriDropClips500)->Unit(benchmark::kMillisecond);

// The baseline for BM_UriDropClips500: the same files opened and closed, with no sample read and
// no clip made.
void BM_SndfileOpenClose500(benchmark::State &state)
{
    const Files &f = files();
    for (auto _ : state) {
        for (const QString &path : f.paths) {
            // libsndfile expects a zeroed SF_INFO when it opens a file for reading and fills it
            // from the header, so it is reset for each file.
            SF_INFO info{};
            SNDFILE *s = sf_open(path.toUtf8().constData(), SFM_READ, &info);
            if (s)
                sf_close(s);
        }
    }
}
BENCHMARK(BM_SndfileOpenClose500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before the QApplication is constructed, because Qt picks its platform plug-in there. The
    // benchmarks then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
