// rmtool cdr ARR.xml --dest audio|data|folder [--folder DIR] [--drive ADDR] [--pause S]
//   [--format NAME] [--bitrate K] [--artist A] [--title T] [--backend library|v2|v1]
//   [--disable library,v2,v1] [--effects 0|1] [--speed N] [--rate R] [--project DIR]
//   [--prepare-only] [--answer BUTTON]... [--abort-at TRACK:PERCENT] [--screenshot PNG]
// The CD dialog as the editor shows it, offscreen, on the CD tracks of an arrangement: the
// options set its controls, then its burn button runs. Questions take the --answer buttons
// in order (by text, with or without "&"), else their cancel button. --drive replaces the
// recorder list by one libburn address ("stdio:PATH" writes an image). --prepare-only stops
// once the write plan and the disc are laid out. --rate is the project rate (default: the
// rate of the arrangement's first audio file); --project the folder that holds the
// temporary renders (default: the arrangement's folder); --screenshot saves a picture of the
// dialog with its log pane after the flow.
//
// Lines: "backend: NAME", "recorders: N", "ratio: R", "file: N FRAMES PATH",
// "track: N pregap P sectors S title "T" artist "A"", "data: N files, B bytes",
// "cdtext: LINE", "question: TITLE | TEXT", "log: TEXT", "phase: TEXT", "rc: N".

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "cd/CdBackEnds.h"
#include "cd/MTCDRDialog.h"
#include "control/CdDialogSeam.h"
#include "control/IMergeController.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <deque>

namespace {

// Shared by the argument check and the registration at the end, so both show the same text.
const QString kCdrUsageText = QStringLiteral(
    "cdr ARR.xml --dest audio|data|folder [--folder DIR] [--drive ADDR] [--pause S] [--format NAME] "
    "[--bitrate K] [--artist A] [--title T] [--backend library|v2|v1] [--disable library,v2,v1] [--effects 0|1] "
    "[--speed N] [--rate R] [--project DIR] [--prepare-only] [--answer BUTTON]... [--abort-at TRACK:PERCENT] "
    "[--screenshot PNG]");

// For the texts of questions and phases, where a line break would split one record in two.
QString cdrOneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Writes UTF-8 whatever the locale, and flushes each line so that the output can be followed
// during a burn and is not lost if the process ends early.
void cdrLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Lets the dialog run unattended. Messages take the scripted answers, all other questions come
// back as cancelled. A request to save a file or choose a directory is still printed by its
// caption; menus, files to open and text input are turned down silently.
class CdrDialogs : public IUserDialogs {
public:
    explicit CdrDialogs(const QStringList &answers) : _answers(answers.begin(), answers.end()) {}
    // Starts from the escape button and replaces it if the next answer matches. Each question uses
    // up one answer, even one that fits no button, so the answers must be given in the order of
    // the questions.
    MessageAnswer message(const MessageRequest &request) override
    {
        MessageAnswer answer;
        answer.button = request.escapeButton;
        cdrLine("question: " + cdrOneLine(request.title) + " | " + cdrOneLine(request.text));
        if (_answers.empty())
            return answer;
        const QString given = _answers.front();
        _answers.pop_front();
        // The answer "Ja" matches a button "Ja" as well as "&Ja". The loop does not stop at a
        // match, so of two equal buttons the later one is taken.
        for (int i = 0; i < request.buttons.size(); ++i)
            if (request.buttons.at(i) == given || QString(request.buttons.at(i)).remove('&') == given)
                answer.button = i;
        return answer;
    }
    int chooseMenu(const std::vector<MenuItem> &) override { return -1; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &caption, const QString &, const QString &) override
    {
        cdrLine("question: " + caption);
        return {};
    }
    QString existingDirectory(const QString &caption, const QString &) override
    {
        cdrLine("question: " + caption);
        return {};
    }
    QString textInput(const QString &, const QString &, const QString &, bool *ok) override
    {
        // The caller may pass no flag. False marks the input as cancelled, which empty text alone
        // would not show.
        if (ok)
            *ok = false;
        return {};
    }

private:
    std::deque<QString> _answers;
};

// Stands in for the merge host without showing anything: progress calls return true, and there is
// no database format or target. Only the project directory varies; cdr fills it in before the
// dialog is built.
class CdrMerge : public IMergeController {
public:
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return 0; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return project; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return 1; }
    QString project;
};

// Owns the settings, the merge host and the command manager by value and hands out pointers to
// them, so it has to outlive the dialog. cdr declares it first for that reason. There is no main
// window to act as a parent.
class CdrHost : public ICdDialogHost {
public:
    MTSettings *settings() override { return &values; }
    IMergeController *mergeHost() override { return &merge; }
    CommandManager *arrangerCmdMgr() override { return &commands; }
    QString cdTitle() override { return title; }
    void setCdTitle(const QString &t) override { title = t; }
    QWidget *mainWindow() override { return nullptr; }

    MTSettings values;
    CdrMerge merge;
    CommandManager commands;
    QString title;
};

// The rate of the first audio file any clip of the arrangement plays.
int firstFileRate(const ref_ptr<ArrangerDoc> &arrangement, AudioFactory &fab)
{
    // Goes through tracks, clips and regions in order and stops at the first file with a usable
    // rate.
    for (int t = 0; t < arrangement->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        for (int c = 0; c < track->ClipCount(); ++c) {
            const ref_ptr<ClipDoc> clip = track->Clip(c);
            for (int r = 0; r < clip->RegionCount(); ++r) {
                // The handle is tested before the rate is read: a file that does not open is
                // passed over and the next region is tried.
                AudioFileHandle in(fab.open(clip->Region(r)->Filename()), false, &fab);
                if (in && in->SampleRate() > 0)
                    return in->SampleRate();
            }
        }
    }
    // Reached when there are no clips or when none of their files gives a rate.
    return 48000;
}

// Throws on an unknown name. cdr also calls it for that check alone, when it goes through the
// --disable list.
CdPersonality personalityNamed(const QString &name)
{
    if (name == "library")
        return CdPersonality::Library;
    if (name == "v2")
        return CdPersonality::ServiceV2;
    if (name == "v1")
        return CdPersonality::ServiceV1;
    throw rmtool::Failure{"unknown back end \"" + name + "\": library, v2 or v1"};
}

// The options become settings before the dialog is built, the controls are set once it is open,
// and burn() then does the work. Everything printed afterwards is read back from what the dialog
// recorded: its render list, write plan, disc layout, log and result.
int cdr(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString destName = rmtool::takeOption(args, "--dest", "audio");
    // -1 marks a name that is none of the three and is refused right below.
    const int dest = destName == "audio" ? MTCDRDialog::AudioCD
                     : destName == "data" ? MTCDRDialog::DataCD
                     : destName == "folder" ? MTCDRDialog::Folder
                                            : -1;
    if (dest < 0)
        throw rmtool::Failure{"--dest takes audio, data or folder"};
    const QString folder = rmtool::takeOption(args, "--folder");
    const QString drive = rmtool::takeOption(args, "--drive");
    const int pause = rmtool::wholeArg(rmtool::takeOption(args, "--pause", "0"), "--pause");
    const QString format = rmtool::takeOption(args, "--format", "Linear Wave");
    const QString bitrate = rmtool::takeOption(args, "--bitrate");
    const QString artist = rmtool::takeOption(args, "--artist");
    const QString title = rmtool::takeOption(args, "--title");
    const QString backend = rmtool::takeOption(args, "--backend");
    const QString disable = rmtool::takeOption(args, "--disable");
    const int effects = rmtool::wholeArg(rmtool::takeOption(args, "--effects", "0"), "--effects");
    const QString speed = rmtool::takeOption(args, "--speed");
    const QString rateText = rmtool::takeOption(args, "--rate");
    const QString projectOption = rmtool::takeOption(args, "--project");
    const bool prepareOnly = rmtool::takeFlag(args, "--prepare-only");
    const QString abortAt = rmtool::takeOption(args, "--abort-at");
    const QString screenshot = rmtool::takeOption(args, "--screenshot");
    QStringList answers;
    // Each call takes one --answer, and a null string means none are left. The test is for null
    // and not for empty, so an empty answer does not end the loop and leave the rest in args.
    for (;;) {
        const QString a = rmtool::takeOption(args, "--answer");
        if (a.isNull())
            break;
        answers << a;
    }
    rmtool::expectArgs(args, 1, kCdrUsageText);
    const QString inPath = QFileInfo(args.at(0)).absoluteFilePath();
    // Stays -1 without --abort-at. "2:50" asks for an abort on track 2 once it has reached 50
    // percent; tracks count from 1, and a 0 sets up no watch.
    int abortTrack = -1;
    int abortPercent = 0;
    if (!abortAt.isEmpty()) {
        abortTrack = rmtool::wholeArg(abortAt.section(':', 0, 0), "--abort-at");
        abortPercent = rmtool::wholeArg(abortAt.section(':', 1, 1), "--abort-at");
    }

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    registerClipReaders();
    // The global project directory is the arrangement's folder in any case; --project changes only
    // the directory that the merge host reports.
    setCurrentProjectDir(QFileInfo(inPath).absolutePath() + "/");
    ref_ptr<ArrangerDoc> arrangement = ArrangerDoc::loadFromFile(inPath);
    if (!arrangement)
        throw rmtool::Failure{"cannot load the arrangement " + inPath};
    // A given --rate wins, and no audio file is opened to find one.
    const int rate = rateText.isEmpty() ? firstFileRate(arrangement, fab) : rmtool::wholeArg(rateText, "--rate");
    // Rate and gain are global state, so they are set before the dialog is built.
    Globals::AudioConfig().setSampleRate(rate);
    Globals::AudioConfig().setOutputGain(1.0);

    // The order of these locals matters: they are destroyed in reverse, so the dialog declared
    // further down goes before the host and the scripted dialogs it uses.
    CdrDialogs dialogs(answers);
    ScopedUserDialogs scope(&dialogs);
    CdrHost host;
    host.title = title;
    host.merge.project = projectOption.isEmpty() ? QFileInfo(inPath).absolutePath()
                                                  : QFileInfo(projectOption).absoluteFilePath();
    MTSettings &s = host.values;
    // Empty parts are dropped, so a missing --disable gives an empty list.
    const QStringList off = disable.split(',', Qt::SkipEmptyParts);
    // Only checks the names. Without it a misspelt one would disable nothing and go unnoticed.
    for (const QString &name : off)
        personalityNamed(name);
    // All three keys are written, with 0 for a back end that stays enabled: "library,v1" gives 1,
    // 0, 1.
    s.setInt("/CDR/disableNero", off.contains("library") ? 1 : 0);
    s.setInt("/CDR/disableIMAPI2", off.contains("v2") ? 1 : 0);
    s.setInt("/CDR/disableIMAPI1", off.contains("v1") ? 1 : 0);
    s.setInt("/CDR/DestType", dest);
    s.setInt("/CDR/Pause", pause);
    s.setInt("/CDR/applyEffects", effects != 0 ? 1 : 0);
    s.setString("/CDR/Artist", artist);
    s.setString("/CDR/Folder", folder);
    // Written only when given; otherwise the key stays unset.
    if (!bitrate.isEmpty())
        s.setString("/CDR/BitRate", bitrate);

    MTCDRDialog dialog(host);
    // Replaces the start test before openFor, so that no back end but the named one can report
    // that it starts. The name is captured by value because the function outlives this block.
    if (!backend.isEmpty()) {
        const CdPersonality only = personalityNamed(backend);
        dialog.backEnds().canStart = [only](CdPersonality p) { return p == only; };
    }
    // Opened first, then adjusted: the calls below override what the dialog has set for itself. It
    // can be hidden at once, as burn() is called directly and needs no visible button.
    dialog.openFor(arrangement, 0);
    dialog.hide();
    // One entry whose name and address are the same text.
    if (!drive.isEmpty())
        dialog.setRecorders({{drive, drive}});
    dialog.setDestination(dest);
    dialog.setPauseSeconds(pause);
    dialog.selectFormat(format);
    if (!speed.isEmpty())
        dialog.selectSpeed(rmtool::wholeArg(speed, "--speed"));
    // Has to be set before burn(), which is where it takes effect.
    dialog.prepareOnly = prepareOnly;
    // Printed ahead of the burn, so the choice of back end is known even if the burn goes wrong.
    cdrLine("backend: " + CdBackEnds::name(dialog.backEnds().active()));
    cdrLine(QString("recorders: %1").arg(dialog.recorders().size()));

    QTimer watch;
    if (abortTrack > 0) {
        // Must equal the dialog's phase text exactly, for example "Mische Spur 2"; a change of
        // wording there would keep the abort from firing. Comparing the whole text also keeps
        // track 1 from matching "Mische Spur 10".
        const QString phase = QString("Mische Spur %1").arg(abortTrack);
        // The timer can fire only while burn() handles events. It compares with >= because the
        // progress may jump past the wanted value between two ticks; a phase that ends between two
        // ticks is missed altogether.
        QObject::connect(&watch, &QTimer::timeout, &dialog, [&dialog, phase, abortPercent] {
            if (dialog.busy() && dialog.phaseText() == phase && dialog.progressValue() >= abortPercent)
                dialog.abort();
        });
        watch.start(5);
    }
    // Runs the whole flow before it returns, so the results can be read right after it and the
    // watch is no longer needed.
    dialog.burn();
    watch.stop();

    cdrLine(QString::asprintf("ratio: %.4f", dialog.rateRatio()));
    const auto &render = dialog.lastRender();
    // 64 bits wide, since the files of a data disc can add up to more than an int holds.
    int64_t dataBytes = 0;
    for (std::size_t i = 0; i < render.size(); ++i) {
        // The frames as the render left them: a burn removes its temporary files.
        const QString &path = render[i].filename;
        dataBytes += render[i].bytes;
        cdrLine(QString("file: %1 %2 %3").arg(i + 1).arg(render[i].frames).arg(path));
    }
    const CdWritePlan &plan = dialog.lastPlan;
    if (dest == MTCDRDialog::AudioCD) {
        const auto &layout = dialog.lastLayout;
        // Bounded by both lists, as layout and plan may differ in length; a missing pregap prints
        // as 0. Title and artist go in with a single arg() call, so a title that contains "%5" is
        // not replaced by the artist.
        for (std::size_t i = 0; i < layout.sectors.size() && i < plan.tracks.size(); ++i)
            cdrLine(QString("track: %1 pregap %2 sectors %3 title \"%4\" artist \"%5\"")
                          .arg(i + 1)
                          .arg(i < layout.pregaps.size() ? layout.pregaps[i] : 0)
                          .arg(layout.sectors[i])
                          .arg(plan.tracks[i].title, plan.tracks[i].artist));
        for (const QString &line : layout.cdtextSheet)
            cdrLine("cdtext: " + line);
    } else if (dest == MTCDRDialog::DataCD && !plan.tracks.empty()) {
        // The count comes from the plan, the bytes from the render list. An empty plan prints no
        // data line, and a folder gets neither this nor track lines.
        cdrLine(QString("data: %1 files, %2 bytes").arg(plan.tracks.size()).arg(dataBytes));
    }
    for (const QString &line : dialog.logText().split('\n', Qt::SkipEmptyParts))
        cdrLine("log: " + line);
    cdrLine("phase: " + cdrOneLine(dialog.phaseText()));
    // The outcome of the burn appears only in this line: the command itself returns 0 even when
    // the flow failed or was aborted.
    cdrLine(QString("rc: %1").arg(dialog.lastResult()));
    if (!screenshot.isEmpty()) {
        // The dialog as the user sees it after the flow, its log pane open.
        dialog.showLog(true);
        dialog.show();
        // Lets the layout and paint events of show() run, so that the opened log pane is part of
        // the picture.
        QCoreApplication::processEvents();
        // No format is named, so Qt picks it by the file's suffix; a name without a known one
        // fails here.
        if (!dialog.grab().save(screenshot))
            throw rmtool::Failure{"cannot write " + screenshot};
    }
    // The dialog is closed while the arrangement is still held; only then does this function give
    // up its reference.
    dialog.close();
    arrangement = nullptr;
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("cdr", kCdrUsageText, cdr);
