// rmtool merge IN.xml OUT|--db DIR TITLE [--range START END] [--select S] [--format NAME]
//   [--rate R] [--bitrate K] [--answer BUTTON]... [--cancel-at PERCENT] [--marker POS TEXT]... [--tempo T]
// The merge tools as the editor drives them, with a console in place of the user: an
// arrangement goes to mergeArrangement, a clip to mergeClip; with --db the two database
// exports run into DIR in "Linear Wave" and print what they register. Each --answer answers
// the next question by its button text ("&Abbruch" or "Abbruch"); a question left without a
// fitting answer fails the run, quoting it. --cancel-at makes the progress report a cancel
// from that percent on; --marker hands a text marker to the take (offset 0); --tempo other
// than 1 renders through the time stretcher of the effect merge, as a take with a new
// duration does (T = old length / new length, above 1 shortens).
// --gui-gaps: a 1 ms timer of the calling (GUI) thread runs during the merge, and the line
// "gui-max-gap-ms: G" tells the longest time between two of its events: how long the user
// interface stood still at worst.
//
// Lines: "question: TITLE | TEXT", "warning: TEXT", "registered: PATH<TAB>TITLE",
// "result: CODE", and "file: PATH<TAB>FRAMES" when a take was kept. Line breaks inside a
// text are printed as "\n". The exit status is 0 for the results 0 and -942.

#include "AudioToolSetup.h"
#include "ConsoleAnswers.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "basic/resultcodes.h"
#include "control/FXMergeTools.h"
#include "control/IMergeController.h"
#include "control/MergeTools.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AudioFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#include <cstdio>

namespace {

const QString kMergeUsage = QStringLiteral(
    "merge IN.xml OUT|--db DIR TITLE [--range START END] [--select S] [--format NAME] [--rate R] [--bitrate K] "
    "[--answer BUTTON]... [--cancel-at PERCENT] [--marker POS TEXT]... [--tempo T] [--gui-gaps]");

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

void printLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The questions answered by their button texts; file choosers are not scripted here.
class ConsoleDialogs : public IUserDialogs {
public:
    explicit ConsoleDialogs(const QStringList &answers) : _answers(answers) {}

    MessageAnswer message(const MessageRequest &request) override { return _answers.answer(request); }
    int chooseMenu(const std::vector<MenuItem> &) override { return -1; }
    QString openFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QStringList openFileNames(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &caption, const QString &, const QString &) override
    {
        _answers.noteUnanswered(caption);
        return QString();
    }
    QString existingDirectory(const QString &, const QString &) override { return QString(); }
    QString textInput(const QString &, const QString &, const QString &, bool *ok) override
    {
        if (ok)
            *ok = false;
        return QString();
    }

    const QString &Unanswered() const { return _answers.unanswered(); }

private:
    rmtool::ConsoleAnswers _answers;
};

class ConsoleController : public IMergeController {
public:
    ConsoleController(const AudioFormat &exportFormat, const QString &exportDir, const QString &projectDir,
                      int bitrate, int cancelAt)
        : _exportFormat(exportFormat), _exportDir(exportDir), _projectDir(projectDir), _bitrate(bitrate),
          _cancelAt(cancelAt)
    {
    }

    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int percent) override { return _cancelAt < 0 || percent < _cancelAt; }
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override { return &_exportFormat; }
    int registerFile2DB(const QString &path, const QString &title) override
    {
        printLine("registered: " + path + "\t" + title);
        return 0;
    }
    QString dbExportTarget() override { return _exportDir; }
    QString projectDir() override { return _projectDir; }
    int mpegBitrate() override { return _bitrate; }
    int sampleFormat() override { return SampleFormatCode::Int16; }

private:
    AudioFormat _exportFormat;
    QString _exportDir;
    QString _projectDir;
    int _bitrate;
    int _cancelAt;
};

// Every "--name A B" (values values after the name) in order, removed from args.
std::vector<QStringList> takeRepeated(QStringList &args, const QString &name, int values)
{
    std::vector<QStringList> out;
    for (int i = args.indexOf(name); i >= 0; i = args.indexOf(name)) {
        if (i + values >= args.size())
            throw rmtool::Failure{QStringLiteral("%1 needs %2 value(s)").arg(name).arg(values)};
        out.push_back(args.mid(i + 1, values));
        args.remove(i, values + 1);
    }
    return out;
}

int merge(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const auto db = takeRepeated(args, "--db", 2);
    const auto range = takeRepeated(args, "--range", 2);
    const auto answers = takeRepeated(args, "--answer", 1);
    const auto markerArgs = takeRepeated(args, "--marker", 2);
    const int select = rmtool::wholeArg(rmtool::takeOption(args, "--select", "-1"), "--select");
    const QString formatName = rmtool::takeOption(args, "--format", "Linear Wave");
    const int rate = rmtool::wholeArg(rmtool::takeOption(args, "--rate", "48000"), "--rate");
    const int bitrate = rmtool::wholeArg(rmtool::takeOption(args, "--bitrate", "128"), "--bitrate");
    const int cancelAt = rmtool::wholeArg(rmtool::takeOption(args, "--cancel-at", "-1"), "--cancel-at");
    const bool guiGaps = rmtool::takeFlag(args, "--gui-gaps");
    const double tempo = rmtool::numberArg(rmtool::takeOption(args, "--tempo", "1"), "--tempo");
    if (!(tempo >= 0.1 && tempo <= 10.0))
        throw rmtool::Failure{"--tempo must lie between 0.1 and 10"};
    if (db.size() > 1 || range.size() > 1)
        throw rmtool::Failure{"--db and --range may be given once"};
    if (rate < 8000 || rate > 384000)
        throw rmtool::Failure{"--rate must lie between 8000 and 384000"};
    rmtool::expectArgs(args, db.empty() ? 2 : 1, kMergeUsage);

    LocatorPos start = 0;
    int length = -1;
    if (!range.empty()) {
        const int s = rmtool::wholeArg(range[0].at(0), "--range");
        const int e = rmtool::wholeArg(range[0].at(1), "--range");
        if (s < 0 || e < s)
            throw rmtool::Failure{"--range takes START <= END, both sample positions from 0"};
        start = s;
        length = e - s;
    }

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    const AudioFormat *registered = fab.formatByName(formatName);
    if (!registered)
        throw rmtool::Failure{"no audio format \"" + formatName + "\" is registered"};
    AudioFormat format(*registered);
    format.sampleRate = rate;
    format.channels = 0; // the source's
    format.sampleFormat = SampleFormatCode::Int16;
    AudioFormat exportFormat = rmtool::waveFormat(fab, rate, 0, SampleFormatCode::Int16);

    Globals::AudioConfig().setSampleRate(rate);
    registerClipReaders();
    const QString inPath = QFileInfo(args.at(0)).absoluteFilePath();
    const QString projectDir = QFileInfo(inPath).absolutePath() + "/";
    setCurrentProjectDir(projectDir);
    if (jobFilePath().isEmpty())
        setJobFilePath(defaultJobFilePath());

    ref_ptr<ArrangerDoc> arrangement;
    ref_ptr<ClipDoc> clip;
    if (rmtool::isArrangementFile(inPath)) {
        arrangement = ArrangerDoc::loadFromFile(inPath);
        if (!arrangement)
            throw rmtool::Failure{"cannot load the arrangement " + inPath};
    } else {
        clip = rmtool::readFirstClip(inPath);
        if (!clip)
            throw rmtool::Failure{inPath + " holds neither an arrangement nor a clip element"};
    }

    QStringList answerTexts;
    for (const QStringList &a : answers)
        answerTexts << a.at(0);
    ConsoleDialogs dialogs(answerTexts);
    ScopedUserDialogs scope(&dialogs);
    ConsoleController ctrl(exportFormat, db.empty() ? QString() : QFileInfo(db[0].at(0)).absoluteFilePath(),
                           projectDir, bitrate, cancelAt);

    int result = 0;
    QString keptTake;
    // The GUI's events as the merge lets them through: a timer that fires whenever the
    // event loop gets a turn.
    QTimer guiTimer;
    QElapsedTimer guiClock;
    qint64 lastGuiEvent = 0, longestGap = 0;
    if (guiGaps) {
        guiTimer.setTimerType(Qt::PreciseTimer);
        guiTimer.setInterval(1);
        QObject::connect(&guiTimer, &QTimer::timeout, [&] {
            const qint64 t = guiClock.nsecsElapsed();
            longestGap = std::max(longestGap, t - lastGuiEvent);
            lastGuiEvent = t;
        });
        guiClock.start();
        guiTimer.start();
    }
    {
        // Without a stack and at tempo 1 the effect merge renders through the plain engine.
        FXMergeTools mt(&ctrl, nullptr);
        mt.setTempoRatio(tempo);
        for (const QStringList &m : markerArgs) {
            ref_ptr<TextMarkerList> list(new TmpTextMarkerList);
            if (list->_insertMarker(rmtool::wholeArg(m.at(0), "--marker"), m.at(1)) < 0)
                throw rmtool::Failure{"--marker " + m.join(' ') + " cannot be placed"};
            mt.addMergeMarker(list, 0);
        }
        if (!db.empty()) {
            const QString title = db[0].at(1);
            result = arrangement ? mt.mergeArrangement2DB(arrangement, title, start, length, select, true)
                                 : mt.mergeClip2DB(clip, title, start, length);
        } else {
            const QString out = QFileInfo(args.at(1)).absoluteFilePath();
            result = arrangement ? mt.mergeArrangement(arrangement, out, &format, start, length, select, nullptr, true)
                                 : mt.mergeClip(clip, start, length, select, out, &format, true, true);
        }
        keptTake = mt.LastTakePath();
    }
    if (guiGaps) {
        guiTimer.stop();
        longestGap = std::max(longestGap, guiClock.nsecsElapsed() - lastGuiEvent);
        printLine(QStringLiteral("gui-max-gap-ms: %1").arg(double(longestGap) / 1e6, 0, 'f', 1));
    }
    printLine(QStringLiteral("result: %1").arg(result));
    if (!keptTake.isEmpty()) {
        AudioFileHandle take(fab.open(keptTake), false, &fab);
        printLine("file: " + keptTake + "\t" + (take ? QString::number(take->Length()) : QStringLiteral("-1")));
    }
    if (!dialogs.Unanswered().isEmpty())
        throw rmtool::Failure{"unanswered question: \"" + oneLine(dialogs.Unanswered()) + "\""};
    return result == 0 || result == rc::RENDER_CANCELLED ? 0 : 1;
}

} // namespace

RMTOOL_SUBCOMMAND("merge", kMergeUsage, merge);
