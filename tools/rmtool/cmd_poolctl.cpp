// rmtool poolctl DIR ACTION [ARGS] [+ ACTION [ARGS]]... [--answer BUTTON]... [--set KEY=VALUE]...
// [--no-save]: the project DIR opened as the program opens it, with the real clip pool
// controller bound to it. Runs the pool actions in order ("+" separates them; see
// arrctl_pool.h), then saves the project (not with --no-save). Questions take the --answer
// values in order (a button's text without "&", or its index from 0; none left: cancelled)
// and are printed as "message:" lines. Prints "rc: N" per action, "steps:"/"undo:" for the
// arrangement's history and "pool-steps:"/"pool-undo:" for the pool's (the steps the run
// added and the newest one's text), "tracks:", a "pool:" line per pool clip, "save:".

#include "Subcommand.h"
#include "AudioToolSetup.h"
#include "ListedCards.h"
#include "arrctl_pool.h"

#include "app/MTDoc.h"
#include "basic/Globals.h"
#include "basic/ScriptedUserDialogs.h"
#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/track/ArrangerDoc.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <deque>

namespace {

const QString kPoolctlUsage = QStringLiteral(
    "poolctl DIR ACTION [ARGS] [+ ACTION [ARGS]]... [--answer BUTTON]... [--set KEY=VALUE]... [--no-save]\n"
    "  actions: pool-add FILE [TITLE] | pool-take FILE [TITLE] | pool-copy-audio I | pool-merge I |\n"
    "           pool-copy-question I | pool-takes-from-dir");

QString poolMessageLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Message boxes answered by --answer in order, each printed.
class PoolDialogs : public ScriptedUserDialogs {
public:
    std::deque<QString> answers;
    MessageAnswer message(const MessageRequest &request) override
    {
        std::printf("message: %s\t%s\n", qUtf8Printable(poolMessageLine(request.title)), qUtf8Printable(poolMessageLine(request.text)));
        MessageAnswer a;
        a.button = request.escapeButton;
        if (answers.empty())
            return a;
        const QString given = answers.front();
        answers.pop_front();
        bool isIndex = false;
        const int index = given.toInt(&isIndex);
        if (isIndex) {
            a.button = index;
            return a;
        }
        for (int i = 0; i < request.buttons.size(); ++i)
            if (QString(request.buttons.at(i)).remove(QLatin1Char('&')) == given)
                a.button = i;
        return a;
    }
};

QStringList takeRepeatedPoolOption(QStringList &args, const QString &name)
{
    QStringList values;
    for (;;) {
        const QString value = rmtool::takeOption(args, name, QStringLiteral("\x01"));
        if (value == QStringLiteral("\x01"))
            return values;
        values << value;
    }
}

// Undo steps of a history: a group counts once.
int undoSteps(CommandManager &mgr)
{
    int n = 0;
    while (!mgr.undoText(n).isEmpty())
        ++n;
    return n;
}

void applyPoolSetting(MTSettings &settings, const QString &assignment)
{
    const int eq = assignment.indexOf(QLatin1Char('='));
    const QString key = assignment.left(eq);
    const QString value = assignment.mid(eq + 1);
    if (eq < 1 || (value != QLatin1String("0") && value != QLatin1String("1")))
        throw rmtool::Failure{"--set needs KEY=0 or KEY=1: " + assignment};
    const bool on = value == QLatin1String("1");
    if (key == QLatin1String("audioInProjectDir"))
        settings.audioInProjectDir = on;
    else if (key == QLatin1String("globalUniqueClipNames"))
        settings.globalUniqueClipNames = on;
    else
        throw rmtool::Failure{"--set knows audioInProjectDir and globalUniqueClipNames, not " + key};
}

int poolctl(const QStringList &argsIn)
{
    QStringList args = argsIn;
    // The pool asks no sound card: the settings' defaults are made without one.
    static rmtool::ListedCards noCards;
    setAudioDeviceInfo(&noCards);
    MTSettings settings;
    for (const QString &s : takeRepeatedPoolOption(args, QStringLiteral("--set")))
        applyPoolSetting(settings, s);
    PoolDialogs dialogs;
    for (const QString &a : takeRepeatedPoolOption(args, QStringLiteral("--answer")))
        dialogs.answers.push_back(a);
    const bool noSave = rmtool::takeFlag(args, QStringLiteral("--no-save"));
    if (args.size() < 2)
        throw rmtool::Failure{"usage: rmtool " + kPoolctlUsage};
    const QString dir = QFileInfo(args.takeFirst()).absoluteFilePath();

    std::signal(SIGXFSZ, SIG_IGN);
    rmtool::audioFactoryWithFormats();
    registerClipReaders();
    installCommandSystem();
    MTDoc doc;
    const int loaded = doc.load(dir);
    if (loaded != 0 && loaded != -936)
        throw rmtool::Failure{QStringLiteral("the project %1 does not open (%2)").arg(dir).arg(loaded)};
    Globals::AudioConfig().setSampleRate(doc.SampleRate());
    setCurrentProjectDir(doc.ProjectDir());
    ScopedUserDialogs scoped(&dialogs);

    rmtool::PoolToolHost host(doc, settings);
    MTClipBoardControl control(&host);
    control.setDoc(doc.ClipBoard());
    CommandManager *poolMgr = doc.ClipBoardCmdMgr();
    CommandManager *arrMgr = doc.ArrangerCmdMgr();
    const int poolBefore = undoSteps(*poolMgr);
    const int arrBefore = undoSteps(*arrMgr);

    // The actions, "+" between them.
    std::vector<QStringList> actions(1);
    for (const QString &a : args) {
        if (a == QLatin1String("+"))
            actions.emplace_back();
        else
            actions.back() << a;
    }
    std::vector<int> results;
    for (QStringList action : actions) {
        if (action.isEmpty())
            throw rmtool::Failure{"an empty action"};
        const QString name = action.takeFirst();
        int rc = 0;
        if (!rmtool::runPoolAction(control, name, action, rc))
            throw rmtool::Failure{"unknown action " + name};
        results.push_back(rc);
    }
    control.setDoc({});
    for (int rc : results)
        std::printf("rc: %d\n", rc);
    const int arrSteps = undoSteps(*arrMgr) - arrBefore;
    const int poolSteps = undoSteps(*poolMgr) - poolBefore;
    std::printf("steps: %d\nundo: %s\n", arrSteps, arrSteps > 0 ? qUtf8Printable(arrMgr->undoText(0)) : "");
    std::printf("pool-steps: %d\npool-undo: %s\n", poolSteps, poolSteps > 0 ? qUtf8Printable(poolMgr->undoText(0)) : "");
    std::printf("tracks: %d\n", doc.Arranger() ? doc.Arranger()->TrackCount() : 0);
    rmtool::printPool(doc);
    if (!noSave) {
        const int saved = doc.save();
        std::printf("save: %d\n", saved);
        if (saved != 0)
            return 1;
    }
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("poolctl", kPoolctlUsage, poolctl);
