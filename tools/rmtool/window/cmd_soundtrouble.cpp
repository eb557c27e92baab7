// rmtool sound-trouble --mode M --status T:S[,T:S]... --until T [--answer BUTTON]
//   [--click T]... [--tick MS]: the sound-card watch and its reaction on a virtual clock.
// Ticks at 0, MS, 2*MS, ...; the status word is S from time T on; a check fires 3000 ms
// after the tick that started it, after any tick of that moment; a click at T runs after
// the tick at T. One line per event; "exit 0" ends the run.

#include "Subcommand.h"

#include "app/shell/window/SoundProblemWatch.h"
#include "basic/UserInterface.h"

#include <cstdio>
#include <map>
#include <set>

namespace {

const char *kSoundTroubleUsage = "sound-trouble --mode M --status T:S[,T:S]... --until T [--answer BUTTON] [--click T]... [--tick MS]";

struct Run : ISoundProblemReactions, ISoundCheckClock, IUserDialogs {
    long long now = 0;
    long long due = -1;
    bool red = false;
    bool exited = false;
    QString answer;

    void markSoundProblem(bool trouble) override
    {
        if (trouble != red)
            std::printf("%lld %s\n", now, trouble ? "red" : "normal");
        red = trouble;
    }
    void reinitialiseAudio() override { std::printf("%lld reinit\n", now); }
    void quitKeepingJournals() override
    {
        std::printf("%lld exit 0\n", now);
        exited = true;
    }
    void startCheck(int ms) override
    {
        std::printf("%lld check\n", now);
        due = now + ms;
    }
    void cancelCheck() override { due = -1; }

    MessageAnswer message(const MessageRequest &request) override
    {
        std::printf("%lld question\n", now);
        MessageAnswer a;
        a.button = request.buttons.indexOf(answer);
        if (a.button < 0)
            a.button = request.escapeButton;
        std::printf("%lld answer %s\n", now, qPrintable(request.buttons.value(a.button)));
        return a;
    }
    int chooseMenu(const std::vector<MenuItem> &) override { return -1; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    QString textInput(const QString &, const QString &, const QString &, bool *ok) override
    {
        if (ok)
            *ok = false;
        return {};
    }
};

long long number(const QString &text, const QString &what)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok, 0);
    if (!ok || v < 0)
        throw rmtool::Failure{QString("%1: not a number: %2").arg(what, text)};
    return v;
}

int soundTroubleCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    const int mode = int(number(rmtool::takeOption(args, "--mode", "1"), "--mode"));
    const QString statusText = rmtool::takeOption(args, "--status");
    const QString untilText = rmtool::takeOption(args, "--until");
    Run run;
    run.answer = rmtool::takeOption(args, "--answer", QStringLiteral("Nichts tun"));
    const long long tick = number(rmtool::takeOption(args, "--tick", "40"), "--tick");
    std::multiset<long long> clicks;
    while (args.contains("--click"))
        clicks.insert(number(rmtool::takeOption(args, "--click"), "--click"));
    rmtool::expectArgs(args, 0, kSoundTroubleUsage);
    if (statusText.isEmpty() || untilText.isEmpty() || tick <= 0)
        throw rmtool::Failure{QString("usage: ") + kSoundTroubleUsage};
    const long long until = number(untilText, "--until");
    std::map<long long, int> statusFrom;
    for (const QString &item : statusText.split(',', Qt::SkipEmptyParts)) {
        const int colon = item.indexOf(':');
        if (colon <= 0)
            throw rmtool::Failure{"--status wants T:S: " + item};
        statusFrom[number(item.left(colon), "--status")] = int(number(item.mid(colon + 1), "--status"));
    }
    auto statusAt = [&](long long t) {
        auto it = statusFrom.upper_bound(t);
        return it == statusFrom.begin() ? 0 : std::prev(it)->second;
    };

    ScopedUserDialogs dialogs(&run);
    SoundProblemWatch watch([&] { return statusAt(run.now); }, [&] { return mode; }, run, &run);
    // Events in time order: a tick, then a check due at that moment, then the clicks.
    for (long long t = 0; t <= until && !run.exited; t += tick) {
        // Checks and clicks between two ticks run at their own time, earliest first.
        while (!run.exited) {
            const bool checkFirst = run.due >= 0 && (clicks.empty() || run.due <= *clicks.begin());
            const long long next = checkFirst ? run.due : (clicks.empty() ? -1 : *clicks.begin());
            if (next < 0 || next >= t)
                break;
            run.now = next;
            if (checkFirst)
                run.due = -1;
            else
                clicks.erase(clicks.begin());
            std::printf("%lld react\n", run.now);
            watch.soundProblems();
        }
        if (run.exited)
            break;
        run.now = t;
        watch.tick();
        if (run.due >= 0 && run.due <= t) {
            run.due = -1;
            std::printf("%lld react\n", run.now);
            watch.soundProblems();
        }
        for (auto c = clicks.begin(); c != clicks.end() && *c == t && !run.exited; c = clicks.erase(c)) {
            std::printf("%lld react\n", run.now);
            watch.soundProblems();
        }
    }
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("sound-trouble", kSoundTroubleUsage, soundTroubleCommand);
