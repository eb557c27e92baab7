// The CD dialog's track list as the user feels it, on an arrangement with 99 CD tracks (the
// most an audio CD holds):
// - rebuilding the list from the CD markers (updateTrackList), target below 10 ms;
// - an in-place edit of a title: the edit goes to the markers as one undo step and the
//   list is rebuilt, target below 10 ms (one UI tick).

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "cd/MTCDRDialog.h"
#include "control/IMergeController.h"
#include "control/settings/MTSettings.h"
#include "doc/actions/CDRAction.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRate = 48000;
constexpr int kTracks = 99;

class BenchMerge : public IMergeController {
public:
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return project.path(); }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return 1; }
    QTemporaryDir project;
};

class BenchCdHost : public ICdDialogHost {
public:
    BenchCdHost() { values.setWritesOnDestroy(false); }
    MTSettings *settings() override { return &values; }
    IMergeController *mergeHost() override { return &merge; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    QString cdTitle() override { return QStringLiteral("Feature"); }
    void setCdTitle(const QString &) override {}
    QWidget *mainWindow() override { return nullptr; }

    MTSettings values;
    BenchMerge merge;
    CommandManager mgr;
};

// 99 tracks of 30 s with 2 s between them, each with its title.
struct CdSetup {
    CdSetup()
    {
        Globals::AudioConfig().setSampleRate(kRate);
        arrangement = new ArrangerDoc(1);
        CDRAction cdr(arrangement->CDMarkers(), &host.mgr);
        for (int t = 0; t < kTracks; ++t)
            ok = ok && cdr.addCDTrack(t, LocatorPos(t) * 32 * kRate, 30 * kRate - 1, QStringLiteral("Titel %1").arg(t + 1)) == 0;
        dialog = std::make_unique<MTCDRDialog>(host);
        dialog->openFor(arrangement, 0);
        dialog->hide();
        ok = ok && dialog->trackView()->topLevelItemCount() == kTracks;
    }
    ~CdSetup()
    {
        dialog.reset();
        arrangement = nullptr;
    }
    BenchCdHost host;
    ref_ptr<ArrangerDoc> arrangement;
    std::unique_ptr<MTCDRDialog> dialog;
    bool ok = true;
};

void BM_CdTrackListRebuildWith99Tracks(benchmark::State &state)
{
    CdSetup s;
    if (!s.ok) {
        state.SkipWithError("the 99 CD tracks could not be made");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(s.dialog->updateTrackList());
    state.counters["target_ms"] = 10;
}
BENCHMARK(BM_CdTrackListRebuildWith99Tracks)->Unit(benchmark::kMillisecond);

void BM_CdTrackTitleEditRoundTrip(benchmark::State &state)
{
    CdSetup s;
    if (!s.ok) {
        state.SkipWithError("the 99 CD tracks could not be made");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // The middle row: its marker is found among all the others.
        QTreeWidgetItem *item = s.dialog->trackView()->topLevelItem(kTracks / 2);
        const QString title = QStringLiteral("Neuer Titel %1").arg(++n);
        item->setText(4, title);
        s.dialog->itemRenamed(item, 4, title);
    }
    if (s.dialog->tracks()[kTracks / 2].title != QStringLiteral("Neuer Titel %1").arg(n))
        state.SkipWithError("the edit did not reach the CD markers");
    state.counters["undo_steps"] = s.host.mgr.undoCount();
    state.counters["target_ms"] = 10;
}
BENCHMARK(BM_CdTrackTitleEditRoundTrip)->Unit(benchmark::kMillisecond);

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
