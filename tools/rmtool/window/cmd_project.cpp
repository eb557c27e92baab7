// rmtool project new|open|save|snapshot|edit DIR ...: the project directory as the editor
// keeps it (six files, journals and journal copies, snapshots), driven without a window.
// Each command prints "load: RC" and/or "save: RC" as it applies, then "rate:", "tracks:",
// "clips: PLACEMENTS POOLCLIPS", "modified:", "journal:" and one "unread: PATH" per document
// whose file could not be read (a save into the project's folder keeps that file: "kept:
// PATH"). It exits with 0 when every step gave 0 (a load also with -936), else with 1.
//
// The maintenance verbs: "cleanup" lists what the clean-up of the editor offers ("unused:"
// per file, "count:", with --delete "deleted:"); "todb" saves and packs the project as the
// database export does, without the hand-over ("packed:", "entries:"). They add the time of
// the clean-up ("scan-seconds:") or of save and pack ("pack-seconds:") before the tool's own
// "seconds:".

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "app/project/MTDoc.h"
#include "app/project/maintenance/ProjectCleanup.h"
#include "basic/fileutil.h"
#include "basic/WriteFailure.h"
#include "basic/singlefile.h"
#include "file/AudioFormats.h"
#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "basic/Globals.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/command/LoadErrors.h"
#include "doc/commands/track/AddTrackCommand.h"
#include "doc/commands/track/SetTrackGainCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"
#include "doc/clip/ClipDoc.h"

#include <QFileInfo>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <cstdlib>

namespace {

const QString kProjectUsage = QStringLiteral("project new DIR [--tracks N] [--rate R] [--clips N --audio WAV | --audio FILE... [--copy]] | "
                                      "open DIR [--postfix P] | save DIR [--to DST] | snapshot DIR [--postfix P] | edit DIR "
                                      "--add-track NAME [--steps N] [--hold] | cleanup DIR [--delete] | todb DIR TARGETDIR");

// "--audio" with every value up to the next option.
QStringList takeAudioFiles(QStringList &args)
{
    QStringList files;
    const int at = int(args.indexOf(QStringLiteral("--audio")));
    if (at < 0)
        return files;
    args.removeAt(at);
    while (at < args.size() && !args.at(at).startsWith(QLatin1String("--")))
        files << args.takeAt(at);
    if (files.isEmpty())
        throw rmtool::Failure{"--audio needs a file"};
    return files;
}

// One pool clip per file, the same files placed end to end on the first track; with copy the
// files are copied into dir first and the clips play the copies.
void addAudioFiles(MTDoc &doc, const QString &dir, const QStringList &files, bool copy)
{
    if (copy && !makePath(dir))
        throw rmtool::Failure{"cannot make " + dir};
    const ref_ptr<ArrangerDoc> arr = doc.Arranger();
    if (!arr || arr->TrackCount() < 1)
        throw rmtool::Failure{"the project has no track"};
    LocatorPos end = 0;
    for (const QString &given : files) {
        QString file = QFileInfo(given).absoluteFilePath();
        if (copy) {
            const QString target = uniqueFileName(QFileInfo(file).fileName(), dir, QStringLiteral("_%0"));
            if (const int r = copyFile(file, target); r != 0)
                throw rmtool::Failure{QStringLiteral("copying %1 failed with rc=%2").arg(file).arg(r)};
            file = target;
        }
        const QString title = QFileInfo(file).completeBaseName();
        ref_ptr<ClipDoc> pooled(new ClipDoc);
        ref_ptr<ClipDoc> placed(new ClipDoc);
        for (const ref_ptr<ClipDoc> &clip : {pooled, placed}) {
            if (clip->_insertRegion(0, file, 0, -1) != 0)
                throw rmtool::Failure{"cannot open " + file};
            clip->setTitle(title);
        }
        if (doc.ClipBoard()->insertClip(doc.ClipBoard()->ClipCount(), pooled) != 0 ||
            arr->Track(0)->_addClip(placed, int32_t(end)) != 0)
            throw rmtool::Failure{"cannot place " + file};
        end += placed->Length();
    }
}

// The files the database export packs: non-empty plain files matching "*.*", without display
// data and journals.
int packedEntries(const QString &dir)
{
    int n = 0;
    for (const QFileInfo &info : QDir(dir).entryInfoList({QStringLiteral("*.*")}, QDir::Files | QDir::Hidden))
        if (info.size() > 0 && !info.fileName().endsWith(QLatin1String(".rdd"), Qt::CaseInsensitive) &&
            !info.fileName().endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
            ++n;
    return n;
}

QString dirArg(const QString &path)
{
    QString d = QDir(path).absolutePath();
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

void printState(const MTDoc &doc)
{
    int placements = 0;
    const ref_ptr<ArrangerDoc> arr = doc.Arranger();
    for (int i = 0; arr && i < arr->TrackCount(); ++i)
        placements += arr->Track(i)->ClipCount();
    std::printf("rate: %d\n", doc.SampleRate());
    std::printf("tracks: %d\n", arr ? arr->TrackCount() : 0);
    std::printf("clips: %d %d\n", placements, doc.ClipBoard() ? doc.ClipBoard()->ClipCount() : 0);
    std::printf("modified: %d\n", doc.isModified() ? 1 : 0);
    std::printf("journal: %d\n", doc.loadedFromJournal() ? 1 : 0);
    // A document whose file is there but could not be read: a stand-in shows instead.
    for (int part : {MTDoc::ArrangementPart, MTDoc::PoolPart})
        if (!doc.unreadFile(part).path.isEmpty())
            std::printf("unread: %s\n", qPrintable(doc.unreadFile(part).path));
}

bool loadOk(int r) { return r == 0 || r == -936; }

int load(MTDoc &doc, const QString &dir, const QString &postfix)
{
    clearLoadErrors();
    setCollectLoadErrors(true);
    const int r = doc.load(dir, postfix);
    setCollectLoadErrors(false);
    std::printf("load: %d\n", r);
    return r;
}

// The options of every verb (each verb reads those it has).
struct ProjectArgs {
    QString dir;
    QString tracks;
    QString rate;
    QString postfixOpt;
    QString to;
    QString addTrack;
    bool hold = false;
    QString clipsPerTrack;
    QStringList audioFiles;
    QString audio;
    bool copyAudio = false;
    bool deleteUnused = false;
    QString targetDir;
    int steps = 0;
    AudioFactory *fab = nullptr;
};

// A new project, empty or with the audio files or the benchmark's filled arrangement, saved
// into DIR.
int newProject(MTDoc &doc, const ProjectArgs &a)
{
    std::optional<ProjectConfig> config;
    if (!a.tracks.isEmpty() || !a.rate.isEmpty()) {
        // Each option is a configuration value; the other one takes the settings' default.
        config = ProjectConfig{};
        bool ok = true;
        if (!a.tracks.isEmpty() && ((config->tracks = a.tracks.toInt(&ok)), !ok || config->tracks < 0))
            throw rmtool::Failure{"--tracks must be a count"};
        if (!a.rate.isEmpty() && ((config->sampleRate = a.rate.toInt(&ok)), !ok || config->sampleRate <= 0))
            throw rmtool::Failure{"--rate must be a sample rate"};
    }
    doc.newDocument(config ? &*config : nullptr, true);
    Globals::AudioConfig().setSampleRate(doc.SampleRate());
    if (!a.clipsPerTrack.isEmpty()) {
        // A filled arrangement for the benchmarks: N clips of one file on every track.
        bool ok = false;
        const int n = a.clipsPerTrack.toInt(&ok);
        if (!ok || n < 0 || a.audio.isEmpty())
            throw rmtool::Failure{"--clips needs a count and --audio a WAV file"};
        setCurrentProjectDir(a.dir);
        const ref_ptr<ArrangerDoc> arr = doc.Arranger();
        for (int t = 0; t < arr->TrackCount(); ++t) {
            for (int i = 0; i < n; ++i) {
                ref_ptr<ClipDoc> clip(new ClipDoc);
                if (clip->_insertRegion(0, QFileInfo(a.audio).absoluteFilePath(), 0, -1) != 0)
                    throw rmtool::Failure{"cannot open " + a.audio};
                clip->setTitle(QStringLiteral("Clip %1.%2").arg(t + 1).arg(i + 1));
                if (arr->Track(t)->_addClip(clip, clip->Length() * i) != 0)
                    throw rmtool::Failure{"cannot place a clip"};
            }
        }
    } else if (!a.audioFiles.isEmpty()) {
        setCurrentProjectDir(a.dir);
        addAudioFiles(doc, a.dir, a.audioFiles, a.copyAudio);
    }
    const int s = doc.saveAs(a.dir);
    std::printf("save: %d\n", s);
    printState(doc);
    return s == 0 ? 0 : 1;
}

// Loads the project and counts the problems its load reported.
int openProject(MTDoc &doc, const ProjectArgs &a)
{
    const int r = load(doc, a.dir, a.postfixOpt);
    printState(doc);
    const QString problems = loadErrors();
    const int count = problems.isEmpty() ? 0 : int(problems.count(QLatin1Char('\n')));
    std::printf("problems: %d\n", count);
    if (!problems.isEmpty())
        std::fprintf(stderr, "%s", qPrintable(problems));
    return loadOk(r) ? 0 : 1;
}

// What the clean-up offers to delete, and with --delete what it deleted.
int cleanupProject(MTDoc &doc, const ProjectArgs &a)
{
    const int r = load(doc, a.dir, QString());
    printState(doc);
    // What did not load cannot tell which files it uses: nothing is offered then.
    if (!loadOk(r))
        return 1;
    QElapsedTimer timer;
    timer.start();
    const InUseTest inUse = projectInUseTest(doc, a.fab);
    const QStringList unused = findUnusedProjectFiles(doc.ProjectDir().isEmpty() ? a.dir : doc.ProjectDir(),
                                                      audioNameFilters(*a.fab), inUse);
    for (const QString &name : unused)
        std::printf("unused: %s\n", qPrintable(name));
    std::printf("count: %d\n", int(unused.size()));
    // A partly loaded project may use files that its missing part names: it offers, but
    // deletes nothing.
    if (a.deleteUnused)
        std::printf("deleted: %d\n", r == 0 ? deleteUnusedProjectFiles(a.dir, unused, inUse) : 0);
    std::printf("scan-seconds: %.3f\n", timer.nsecsElapsed() / 1e9);
    return loadOk(r) ? 0 : 1;
}

// Saves the project and packs it into one file of TARGETDIR, as the database export does.
int packProject(MTDoc &doc, const ProjectArgs &a)
{
    if (a.targetDir.isEmpty())
        throw rmtool::Failure{"todb needs DIR and TARGETDIR"};
    const int r = load(doc, a.dir, QString());
    if (!loadOk(r))
        return 1;
    // The packed project starts with an empty wave file, as the editor writes it.
    setEmptyWaveWriter(&writeEmptyWave);
    QElapsedTimer timer;
    timer.start();
    clearWriteFailure();
    const int s = doc.save();
    std::printf("save: %d\n", s);
    int p = s;
    QString packed;
    if (s == 0) {
        p = makePath(a.targetDir) ? 0 : -984;
        if (p == 0) {
            packed = uniqueFileName(QStringLiteral("Project.wav"), a.targetDir, QStringLiteral("_%0"));
            p = StoreAllFilesToSingleFile(a.dir, packed, nullptr, QStringLiteral("*.*"), QStringLiteral("*.rdd;*.log"));
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // As a clean close: no journals stay behind.
    doc.discardLogs();
    printState(doc);
    std::printf("pack: %d\n", p);
    // Why, in words, as the editor tells it (a full disk above all).
    if (p != 0)
        std::printf("error: %s\n", qPrintable(withFailureReason(QStringLiteral("the project was not packed"))
                                                   .replace(QLatin1Char('\n'), QStringLiteral(": "))));
    if (p == 0) {
        std::printf("packed: %s\n", qPrintable(packed));
        std::printf("entries: %d\n", packedEntries(a.dir));
    }
    std::printf("pack-seconds: %.3f\n", seconds);
    return p == 0 ? 0 : 1;
}

// Loads and saves the project, into its own folder or with --to into another one.
int saveProject(MTDoc &doc, const ProjectArgs &a)
{
    const int r = load(doc, a.dir, QString());
    const QString target = a.to.isEmpty() ? a.dir : dirArg(a.to);
    const bool existed = QFileInfo::exists(target);
    const QStringList before = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    clearWriteFailure();
    const int s = doc.saveAs(target);
    if (s != 0 && !a.to.isEmpty()) {
        // A failed save into another folder takes back what it made there.
        if (!existed) {
            QDir(target).removeRecursively();
        } else {
            for (const QString &entry :
                 QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                if (!before.contains(entry))
                    QFile::remove(QDir(target).filePath(entry));
        }
    }
    std::printf("save: %d\n", s);
    if (s != 0 && lastWriteFailure() != 0)
        std::printf("reason: %s\n", std::strerror(lastWriteFailure()));
    // Saved into its own folder, a document that could not be read keeps its file.
    for (int part : {MTDoc::ArrangementPart, MTDoc::PoolPart})
        if (s == 0 && !doc.unreadFile(part).path.isEmpty())
            std::printf("kept: %s\n", qPrintable(doc.unreadFile(part).path));
    printState(doc);
    return loadOk(r) && s == 0 ? 0 : 1;
}

// Loads the project and saves a snapshot of it.
int snapshotProject(MTDoc &doc, const ProjectArgs &a)
{
    const int r = load(doc, a.dir, QString());
    const QString postfix = a.postfixOpt.isEmpty()
        ? QLatin1Char('-') + QDateTime::currentDateTime().toString(Qt::ISODate).replace(QLatin1Char(':'), QLatin1Char('_'))
        : a.postfixOpt;
    const int s = doc.saveSnapShot(postfix, true);
    std::printf("snapshot: %s %d\n", qPrintable(postfix), s);
    printState(doc);
    return loadOk(r) && s == 0 ? 0 : 1;
}

// Loads the project, journals an added track (and gain steps) and ends without closing it:
// the journals stay for the next open.
int editProject(MTDoc &doc, const ProjectArgs &a)
{
    if (a.addTrack.isEmpty())
        throw rmtool::Failure{"edit needs --add-track NAME"};
    const int r = load(doc, a.dir, QString());
    const int l = loadOk(r) ? doc.startLogging(true, true, true) : r;
    std::printf("logging: %d\n", doc.isLogging() ? 1 : 0);
    int e = l;
    if (l == 0) {
        ref_ptr<TrackDoc> track(new TrackDoc());
        track->setName(a.addTrack);
        e = doc.ArrangerCmdMgr()->executeCommand(
            new AddTrackCommand(doc.Arranger(), track, doc.Arranger()->TrackCount()));
        // More journalled steps for the replay benchmark: gains that may not merge.
        doc.ArrangerCmdMgr()->setMerging(false);
        for (int i = 0; e == 0 && i < a.steps; ++i) {
            const ref_ptr<TrackDoc> t = doc.Arranger()->Track(i % doc.Arranger()->TrackCount());
            e = doc.ArrangerCmdMgr()->executeCommand(new SetTrackGainCommand(t, 0.5f + 0.001f * float(i % 100)));
        }
    }
    std::printf("edit: %d\n", e);
    printState(doc);
    std::fflush(stdout);
    if (a.hold) {
        std::printf("holding\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    // Ends as a crash does: the journals stay for the next open.
    std::fflush(stdout);
    std::_Exit(loadOk(r) && e == 0 ? 0 : 1);
}

struct ProjectVerb {
    const char *name;
    int (*run)(MTDoc &doc, const ProjectArgs &a);
};
const ProjectVerb kProjectVerbs[] = {
    {"new", newProject},
    {"open", openProject},
    {"cleanup", cleanupProject},
    {"todb", packProject},
    {"save", saveProject},
    {"snapshot", snapshotProject},
    {"edit", editProject},
};

int project(const QStringList &argsIn)
{
    QStringList args = argsIn;
    if (args.size() < 2)
        throw rmtool::Failure{"usage: rmtool " + kProjectUsage};
    const QString verb = args.takeFirst();
    ProjectArgs a;
    a.tracks = rmtool::takeOption(args, "--tracks");
    a.rate = rmtool::takeOption(args, "--rate");
    a.postfixOpt = rmtool::takeOption(args, "--postfix");
    a.to = rmtool::takeOption(args, "--to");
    a.addTrack = rmtool::takeOption(args, "--add-track");
    a.hold = rmtool::takeFlag(args, "--hold");
    a.clipsPerTrack = rmtool::takeOption(args, "--clips");
    a.audioFiles = takeAudioFiles(args);
    a.audio = a.audioFiles.value(0);
    a.copyAudio = rmtool::takeFlag(args, "--copy");
    a.deleteUnused = rmtool::takeFlag(args, "--delete");
    if (verb == QLatin1String("todb") && args.size() == 2)
        a.targetDir = QFileInfo(args.takeLast()).absoluteFilePath();
    a.steps = rmtool::takeOption(args, "--steps", "0").toInt();
    rmtool::expectArgs(args, 1, kProjectUsage);
    a.dir = dirArg(args.at(0));

    // A file that outgrows the size limit fails its write (and the save reports it) instead
    // of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    a.fab = &rmtool::audioFactoryWithFormats();
    registerClipReaders();
    MTDoc doc;
    for (const ProjectVerb &v : kProjectVerbs)
        if (verb == QLatin1String(v.name))
            return v.run(doc, a);
    throw rmtool::Failure{"usage: rmtool " + kProjectUsage};
}


} // namespace

RMTOOL_SUBCOMMAND("project", kProjectUsage, project);
