#include "VST/ScanWorkers.h"

#include "basic/log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cctype>

namespace {
// How long take() waits on one process before it looks at the others again: a process that
// answered meanwhile stays idle at most this long.
constexpr int kPollMs = 5;

// The C library reads these when a process starts. Blocks up to 32 MiB (the largest it
// accepts) come from the heap, which it then keeps up to 1 GiB of after frees.
constexpr char kTunablesVariable[] = "GLIBC_TUNABLES";
constexpr char kHeapTunables[] =
    "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824";
} // namespace

struct ScanWorkers::Job {
    enum class State { Waiting, Running, Done };
    QString library;
    State state = State::Waiting;
    bool retried = false; // handed again after its process ended before taking it
    bool alone = false;   // timed out among others: loaded again with no other scanner running
    std::optional<ScanReport> report;
};

struct ScanWorkers::Worker {
    std::unique_ptr<QProcess> process;
    Job *job = nullptr; // the library it is loading
    QByteArray answer;  // its output so far
    QElapsedTimer clock;
};

ScanWorkers::ScanWorkers(const QString &program, const QStringList &arguments, int parallel, int timeoutMs)
    : _program(program), _arguments(arguments),
      _environment(scannerEnvironment(QProcessEnvironment::systemEnvironment())), _timeoutMs(timeoutMs)
{
    for (int i = 0; i < std::max(1, parallel); ++i)
        _workers.push_back(std::make_unique<Worker>());
}

ScanWorkers::~ScanWorkers()
{
    for (auto &w : _workers) {
        if (!w->process)
            continue;
        w->process->kill();
        w->process->waitForFinished(-1);
    }
}

QByteArray ScanWorkers::requestLine(const QString &library)
{
    // Hex: a file name may hold any byte but "/" and zero, a line break among them.
    return "x" + QFile::encodeName(library).toHex() + "\n";
}

QProcessEnvironment ScanWorkers::scannerEnvironment(QProcessEnvironment base)
{
    const QString own = base.value(QLatin1String(kTunablesVariable));
    const QString heap = QLatin1String(kHeapTunables);
    base.insert(QLatin1String(kTunablesVariable), own.isEmpty() ? heap : heap + QLatin1Char(':') + own);
    return base;
}

std::optional<QString> ScanWorkers::readRequest(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (!line.startsWith('x') || line.size() < 2 || line.size() % 2 == 0)
        return std::nullopt;
    for (qsizetype i = 1; i < line.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i])))
            return std::nullopt;
    return QFile::decodeName(QByteArray::fromHex(line.mid(1)));
}

void ScanWorkers::add(const QString &library)
{
    auto job = std::make_unique<Job>();
    job->library = library;
    _jobs.push_back(std::move(job));
    pump();
}

bool ScanWorkers::hand(Worker &w, Job &job)
{
    if (w.process && w.process->state() == QProcess::NotRunning)
        w.process.reset();
    if (!w.process) {
        w.process = std::make_unique<QProcess>();
        QProcess &p = *w.process;
        p.setProgram(_program);
        p.setArguments(_arguments);
        p.setProcessEnvironment(_environment);
        // What the plug-ins print goes where ours goes; only the reports come back on stdout.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start();
        if (!p.waitForStarted()) {
            logMessage("VST: the scanner %s does not start: %s", qPrintable(_program), qPrintable(p.errorString()));
            w.process.reset();
            return false;
        }
    }
    w.job = &job;
    w.answer.clear();
    job.state = Job::State::Running;
    w.clock.start();
    w.process->write(requestLine(job.library));
    w.process->waitForBytesWritten(kPollMs);
    return true;
}

void ScanWorkers::fail(Worker &w, const char *why)
{
    logMessage("VST: %s %s; catalogued without effect", qPrintable(w.job->library), why);
    w.job->state = Job::State::Done;
    w.job = nullptr;
    if (w.process->state() != QProcess::NotRunning) {
        w.process->kill();
        w.process->waitForFinished(-1);
    }
    w.process.reset();
}

void ScanWorkers::look(Worker &w)
{
    QProcess &p = *w.process;
    if (p.state() != QProcess::NotRunning)
        p.waitForReadyRead(0);
    w.answer += p.readAllStandardOutput();
    // A report ends with its "end" line; nothing before it can look like one.
    const qsizetype end = w.answer.startsWith("end ") ? 0 : w.answer.indexOf("\nend ");
    const qsizetype lineEnd = end < 0 ? -1 : w.answer.indexOf('\n', end + 1);
    if (lineEnd >= 0) {
        std::optional<ScanReport> report = parseScanReport(w.answer.left(lineEnd + 1));
        if (!report || lineEnd + 1 != w.answer.size()) {
            fail(w, "gave the scanner no readable report");
            return;
        }
        w.job->report = std::move(report);
        w.job->state = Job::State::Done;
        w.job = nullptr;
        return;
    }
    if (p.state() == QProcess::NotRunning && w.answer.isEmpty() && !w.job->retried) {
        // Gone before it took the library (it acknowledges each at once): whatever ended it,
        // it was not this library. A fresh process gets it.
        Job &job = *w.job;
        job.retried = true;
        w.job = nullptr;
        w.process.reset();
        if (!hand(w, job))
            job.state = Job::State::Done;
        return;
    }
    if (p.state() == QProcess::NotRunning)
        fail(w, p.exitStatus() == QProcess::CrashExit ? "crashed the scanner" : "ended the scanner");
    else if (w.clock.elapsed() >= _timeoutMs && !w.job->alone && othersBusy(w))
        retryAlone(w);
    else if (w.clock.elapsed() >= _timeoutMs)
        fail(w, qPrintable(QStringLiteral("did not load within %1 s").arg(_timeoutMs / 1000.0)));
}

bool ScanWorkers::othersBusy(const Worker &w) const
{
    return std::any_of(_workers.begin(), _workers.end(), [&](const auto &o) { return o.get() != &w && o->job; });
}

void ScanWorkers::retryAlone(Worker &w)
{
    // Scanners compete for the cores with each other and with whatever else runs; a large
    // plug-in may so miss the time it would keep alone. It gets that chance once.
    logMessage("VST: %s did not load within %d ms beside other scanners; it is loaded again alone",
               qPrintable(w.job->library), _timeoutMs);
    Job &job = *w.job;
    job.alone = true;
    job.state = Job::State::Waiting;
    _alone.push_back(&job);
    w.job = nullptr;
    w.process->kill();
    w.process->waitForFinished(-1);
    w.process.reset();
}

void ScanWorkers::pump()
{
    for (auto &w : _workers)
        if (w->job)
            look(*w);
    if (_exclusive && _exclusive->state == Job::State::Done)
        _exclusive = nullptr;
    if (_exclusive)
        return;
    if (!_alone.empty()) {
        if (std::any_of(_workers.begin(), _workers.end(), [](const auto &w) { return w->job != nullptr; }))
            return;
        Job &job = *_alone.front();
        _alone.erase(_alone.begin());
        if (hand(*_workers.front(), job))
            _exclusive = &job;
        else
            job.state = Job::State::Done;
        return;
    }
    for (auto &w : _workers) {
        while (!w->job && _next < _jobs.size()) {
            Job &job = *_jobs[_next++];
            if (!hand(*w, job)) {
                job.state = Job::State::Done; // no scanner, no report
                continue;
            }
        }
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
        // Wait on the process loading it; else (not handed out yet) on any busy one.
        Worker *wait = nullptr;
        for (auto &w : _workers)
            if (w->job == &job || (!wait && w->job))
                wait = w.get();
        if (wait)
            wait->process->waitForReadyRead(kPollMs);
    }
    std::optional<ScanReport> report = std::move(job.report);
    job.report.reset();
    return report;
}
