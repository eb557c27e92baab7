// The main controller offscreen, in a temporary home with scripted dialogs and the stand-in
// controllers:
// - construction and teardown of the window with its empty project, each timed;
// - the UI tick with a project of 64 tracks x 50 clips loaded (journals running): the
//   ordinary ticks, and the ticks that run the five-second journal upkeep after a change;
// - Save As of a 1 GiB project from the working directory on one file system (/dev/shm,
//   a tmpfs) to another (the benchmark's temporary folder on the disk), where the rename is
//   impossible and the copy branch runs, against `cp -r` of the same directory in the same
//   run (target ratio <= 1.25).
// Each figure is a counter; the programs rmtool (project maker) and sox run beside it.

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/startup.h"
#include "basic/vunoSettings.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/TrackCommands.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

QString programDir()
{
    return QCoreApplication::applicationDirPath() + "/../bin";
}

// The temporary home, the formats, the command system and the settings of every run.
struct Home {
    QTemporaryDir dir;
    AudioFactory fab;
    ScriptedUserDialogs dialogs;
    QString workDir;

    Home()
    {
        const QString base = dir.path();
        qputenv("HOME", base.toUtf8());
        qputenv("XDG_CONFIG_HOME", (base + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (base + "/.local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", (base + "/.cache").toUtf8());
        installMtLibImages();
        clearLanguages();
        addLanguage("de", "Deutsch");
        setCurrentLanguageCode("de");
        setVersionString("reelMonarch v1.45.2223 (Jul 13 2019)");
        fab.addFormats(&algGetAudioFormat);
        registerAudioFormats(fab, programDir());
        Globals::setAudioFab(&fab);
        registerClipReaders();
        MTSettings::setSettingsFile(base + "/settings/mtsettings.pjxset");
        setWorkDir(base + "/Neues Projekt/");
        setUserDialogs(&dialogs);
    }
    ~Home()
    {
        setUserDialogs(nullptr);
        Globals::setAudioFab(nullptr);
    }
    void setWorkDir(const QString &dir)
    {
        workDir = dir;
        MTSettings s;
        s.load(settingsFilePath());
        s.newProjectDir = dir;
        s.newProjectDialog = false;
        s.save(settingsFilePath());
    }
};

Home &home()
{
    static Home h;
    return h;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_MTConstructAndTeardown(benchmark::State &state)
{
    home();
    std::vector<double> made, gone;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto mt = std::make_unique<MT>();
        made.push_back(msSince(t));
        t.restart();
        mt.reset();
        gone.push_back(msSince(t));
    }
    std::sort(made.begin(), made.end());
    std::sort(gone.begin(), gone.end());
    state.counters["construct_ms_median"] = made[made.size() / 2];
    state.counters["construct_ms_max"] = made.back();
    state.counters["teardown_ms_median"] = gone[gone.size() / 2];
    state.counters["teardown_ms_max"] = gone.back();
}
BENCHMARK(BM_MTConstructAndTeardown)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MTTimer64x50(benchmark::State &state)
{
    Home &h = home();
    const QString project = h.dir.path() + "/Sendung 64x50/";
    const QString wav = h.dir.path() + "/clip.wav";
    if (!QFile::exists(project + "project.xml")) {
        if (QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "0.5", "sine", "440"}) !=
                0 ||
            QProcess::execute(programDir() + "/rmtool", {"project", "new", project, "--tracks", "64", "--rate", "48000",
                                                         "--clips", "50", "--audio", wav}) != 0) {
            state.SkipWithError("the project cannot be made (rmtool, sox)");
            return;
        }
    }
    auto mt = std::make_unique<MT>();
    if (mt->load(project, QString(), true) != 0 || mt->Doc()->Arranger()->TrackCount() != 64) {
        state.SkipWithError("the project does not load");
        return;
    }
    const int period = 5000 / std::max(1, mt->Settings()->timermsec);
    std::vector<double> plain, upkeep;
    int edits = 0;
    for (auto _ : state) {
        // A change before each upkeep, so that each one has journals to write.
        const bool due = (mt->tickCount() + 1) % period == 0;
        if (due) {
            ref_ptr<TrackDoc> track = mt->Doc()->Arranger()->Track(edits % 64);
            mt->Doc()->ArrangerCmdMgr()->executeCommand(
                new SetTrackNameCommand(track, QString("Spur %1").arg(++edits)));
        }
        QElapsedTimer t;
        t.start();
        mt->timer();
        (due ? upkeep : plain).push_back(msSince(t));
    }
    std::sort(plain.begin(), plain.end());
    std::sort(upkeep.begin(), upkeep.end());
    double sum = 0;
    for (double v : plain)
        sum += v;
    state.counters["tick_ms_mean"] = plain.empty() ? 0.0 : sum / double(plain.size());
    state.counters["tick_ms_max"] = plain.empty() ? 0.0 : plain.back();
    state.counters["upkeep_ms_max"] = upkeep.empty() ? 0.0 : upkeep.back();
    state.counters["upkeeps"] = double(upkeep.size());
    mt->Doc()->discardLogs();
    mt.reset();
}
// Five upkeeps at the default 40 ms (every 125th tick).
BENCHMARK(BM_MTTimer64x50)->Iterations(5 * 125)->Unit(benchmark::kMillisecond);

bool sameFileSystem(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    return stat(QFile::encodeName(a).constData(), &sa) == 0 && stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev;
}

// Fills dir with files of 64 MiB up to bytes.
bool fill(const QString &dir, qint64 bytes)
{
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131) & 0xff);
    for (int n = 0; qint64(n) * (64 << 20) < bytes; ++n) {
        QFile f(QString("%1/take%2.wav").arg(dir).arg(n, 2, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        for (int k = 0; k < 64; ++k)
            if (f.write(block) != block.size())
                return false;
    }
    return true;
}

void BM_SaveAsCopyAcrossFileSystems(benchmark::State &state)
{
    Home &h = home();
    const QString shm = QString("/dev/shm/rmbench-%1").arg(QCoreApplication::applicationPid());
    const QString disk = h.dir.path() + "/Ziel";
    if (!QDir().mkpath(shm) || sameFileSystem(shm, h.dir.path())) {
        state.SkipWithError("no second file system at /dev/shm");
        return;
    }
    constexpr qint64 kBytes = qint64(1) << 30;
    for (auto _ : state) {
        // cp -r of the same tree first, from the same source file system to the same target.
        const QString source = shm + "/source";
        QDir(source).removeRecursively();
        QDir().mkpath(source);
        if (!fill(source, kBytes)) {
            state.SkipWithError("/dev/shm cannot hold 1 GiB");
            break;
        }
        QDir(disk + "-cp").removeRecursively();
        QElapsedTimer t;
        t.start();
        const int cp = QProcess::execute("cp", {"-r", source, disk + "-cp"});
        const double cpSeconds = msSince(t) / 1000.0;
        QDir(disk + "-cp").removeRecursively();
        QDir(source).removeRecursively();

        // The editor's working directory on the tmpfs, with the same files in it.
        h.setWorkDir(shm + "/Neues Projekt/");
        auto mt = std::make_unique<MT>();
        if (mt->doFileNew(false, 2) != 0 || !fill(h.workDir, kBytes)) {
            state.SkipWithError("the working directory cannot be made");
            break;
        }
        QDir(disk).removeRecursively();
        h.dialogs.clear();
        h.dialogs.answerSave(disk);
        t.restart();
        const int rc = mt->fileSaveAs();
        const double oursSeconds = msSince(t) / 1000.0;
        const bool copied = QFile::exists(disk + "/take15.wav") && QFile::exists(disk + "/project.xml");
        mt->Doc()->discardLogs();
        mt.reset();
        QDir(disk).removeRecursively();
        h.setWorkDir(h.dir.path() + "/Neues Projekt/");
        state.counters["ours_s"] = oursSeconds;
        state.counters["cp_s"] = cpSeconds;
        state.counters["ratio"] = oursSeconds / std::max(cpSeconds, 1e-9);
        state.counters["rc"] = rc;
        state.counters["copied"] = copied && cp == 0 ? 1 : 0;
    }
    QDir(shm).removeRecursively();
}
BENCHMARK(BM_SaveAsCopyAcrossFileSystems)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
