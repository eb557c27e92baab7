#include "VST/ScanWorkers.h"

#include "basic/log.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>

namespace {
// How long take() waits on one process before it looks at the others again: a process that
// ended meanwhile leaves its place idle at most this long.
constexpr int kPollMs = 5;
} // namespace

struct ScanWorkers::Job {
    enum class State { Waiting, Running, Done };
    QString library;
    State state = State::Waiting;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
    std::optional<ScanReport> report;
};

ScanWorkers::ScanWorkers(const QString &program, const QStringList &arguments, int parallel, int timeoutMs)
    : _program(program), _arguments(arguments), _parallel(std::max(1, parallel)), _timeoutMs(timeoutMs)
{
}

ScanWorkers::~ScanWorkers()
{
    for (auto &job : _jobs)
        if (job->state == Job::State::Running)
            stop(*job);
}

void ScanWorkers::add(const QString &library)
{
    auto job = std::make_unique<Job>();
    job->library = library;
    _jobs.push_back(std::move(job));
    pump();
}

int ScanWorkers::running() const
{
    return int(std::count_if(_jobs.begin(), _jobs.end(),
                             [](const auto &j) { return j->state == Job::State::Running; }));
}

void ScanWorkers::start(Job &job)
{
    job.process = std::make_unique<QProcess>();
    QProcess &p = *job.process;
    p.setProgram(_program);
    p.setArguments(_arguments + QStringList{job.library});
    // What the plug-ins print goes where ours goes; only the report comes back on stdout.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardInputFile(QProcess::nullDevice());
    job.state = Job::State::Running;
    job.clock.start();
    p.start();
    if (!p.waitForStarted()) {
        logMessage("VST: the scanner %s does not start: %s", qPrintable(_program), qPrintable(p.errorString()));
        job.process.reset();
        job.state = Job::State::Done;
    }
}

void ScanWorkers::finish(Job &job)
{
    QProcess &p = *job.process;
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit) {
        logMessage("VST: %s crashed the scanner; catalogued without effect", qPrintable(job.library));
    } else if (p.exitCode() != 0) {
        logMessage("VST: the scanner ended with %d on %s; catalogued without effect", p.exitCode(),
                   qPrintable(job.library));
    } else {
        job.report = parseScanReport(out);
        if (!job.report)
            logMessage("VST: the scanner gave no readable report on %s; catalogued without effect",
                       qPrintable(job.library));
    }
    job.process.reset();
    job.state = Job::State::Done;
}

void ScanWorkers::stop(Job &job)
{
    job.process->kill();
    job.process->waitForFinished(-1);
    job.process.reset();
    job.state = Job::State::Done;
}

void ScanWorkers::pump()
{
    for (auto &job : _jobs) {
        if (job->state != Job::State::Running)
            continue;
        QProcess &p = *job->process;
        if (p.state() == QProcess::NotRunning || p.waitForFinished(0)) {
            finish(*job);
        } else if (job->clock.elapsed() >= _timeoutMs) {
            logMessage("VST: %s did not load within %d ms; catalogued without effect", qPrintable(job->library),
                       _timeoutMs);
            stop(*job);
        }
    }
    int free = _parallel - running();
    while (free > 0 && _next < _jobs.size()) {
        start(*_jobs[_next++]);
        --free;
    }
}

std::optional<ScanReport> ScanWorkers::take(const QString &library)
{
    const auto it = std::find_if(_jobs.begin(), _jobs.end(), [&](const auto &j) { return j->library == library; });
    if (it == _jobs.end())
        return std::nullopt;
    Job &job = **it;
    for (;;) {
        pump();
        if (job.state == Job::State::Done)
            break;
        // Wait on the one we need; else (not started yet) on the oldest running.
        Job *wait = job.state == Job::State::Running ? &job : nullptr;
        for (size_t i = 0; !wait && i < _jobs.size(); ++i)
            if (_jobs[i]->state == Job::State::Running)
                wait = _jobs[i].get();
        if (wait)
            wait->process->waitForFinished(kPollMs);
    }
    std::optional<ScanReport> report = std::move(job.report);
    job.report.reset();
    return report;
}
