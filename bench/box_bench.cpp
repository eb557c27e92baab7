// The box form offscreen with the arranger's controller: binding a project of 16 tracks
// with 3,200 clips, from setDoc to the arranger view's first painted frame, beside loading
// the same project (MTDoc::load) in the same run (target: binding <= 100 ms). The project
// is made by rmtool from a short sox tone.

#include "app/MTDoc.h"
#include "app/MimeSourceFactory_mtlib.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "basic/ScriptedUserDialogs.h"
#include "basic/startup.h"
#include "box/MTBoxBase.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

QString programDir()
{
    return QCoreApplication::applicationDirPath() + "/../bin";
}

class BenchHost : public IArrangerHost {
public:
    MTSettings s;
    CommandManager mgr;
    MTSettings &settings() override { return s; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    UIRealtimeEngineInterface *player() override { return nullptr; }
    IPlayer *boxPlayer() override { return nullptr; }
    bool tickDue(qint64) const override { return false; }
    void syncCutterLocators(LocatorPos) override {}
    void setCutterSnapMarker(bool) override {}
    QStringList inputChannelNames(int) override { return {}; }
    QStringList outputChannelNames(int) override { return {}; }
    void openRecordDialog() override {}
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    int addTakesFromClip(const ref_ptr<ClipDoc> &) override { return 0; }
    std::unique_ptr<ITrackRecording> createTrackRecorder() override { return nullptr; }
};

struct Home {
    QTemporaryDir dir;
    AudioFactory fab;
    ScriptedUserDialogs dialogs;

    Home()
    {
        const QString base = dir.path();
        qputenv("HOME", base.toUtf8());
        qputenv("XDG_CONFIG_HOME", (base + "/.config").toUtf8());
        installMtLibImages();
        fab.addFormats(&algGetAudioFormat);
        registerAudioFormats(fab, programDir());
        Globals::setAudioFab(&fab);
        registerClipReaders();
        installCommandSystem();
        setUserDialogs(&dialogs);
    }
    ~Home()
    {
        setUserDialogs(nullptr);
        Globals::setAudioFab(nullptr);
    }
};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_BindProject16x200(benchmark::State &state)
{
    static Home home;
    const QString project = home.dir.path() + "/Sendung 16x200/";
    const QString wav = home.dir.path() + "/clip.wav";
    if (!QFile::exists(project + "project.xml")) {
        if (QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440"}) != 0 ||
            QProcess::execute(programDir() + "/rmtool", {"project", "new", project, "--tracks", "16", "--rate", "48000",
                                                         "--clips", "200", "--audio", wav}) != 0) {
            state.SkipWithError("the project cannot be made (rmtool, sox)");
            return;
        }
    }
    BenchHost host;
    MTBoxBase form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    MTArrangerControl control(&host, &form);
    std::vector<double> loads, binds;
    for (auto _ : state) {
        ref_ptr<MTDoc> doc(new MTDoc);
        QElapsedTimer t;
        t.start();
        if (doc->load(project) != 0) {
            state.SkipWithError("the project does not load");
            return;
        }
        loads.push_back(msSince(t));
        const ref_ptr<ArrangerDoc> arrangement = doc->Arranger();
        t.restart();
        control.setDoc(arrangement);
        form.tracks->repaint();
        binds.push_back(msSince(t));
        control.setDoc(nullptr);
        doc->discardLogs();
    }
    std::sort(loads.begin(), loads.end());
    std::sort(binds.begin(), binds.end());
    state.counters["load_ms_median"] = loads[loads.size() / 2];
    state.counters["bind_ms_median"] = binds[binds.size() / 2];
    state.counters["bind_ms_max"] = binds.back();
}
BENCHMARK(BM_BindProject16x200)->Iterations(5)->Unit(benchmark::kMillisecond);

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
