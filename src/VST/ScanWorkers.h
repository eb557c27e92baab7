#pragma once
// Runs the scanner program over plug-in libraries, several scanner processes at once. Each
// process is handed one library at a time on its input and answers with the library's
// report; it loads library after library, so the libraries the plug-ins share are loaded
// once per process rather than once per plug-in. A library that crashes its process, or
// takes longer than the time-out, costs only its own catalogue entry: that process is
// ended and the next library goes to a fresh one. (A library that timed out while other
// scanners ran is first loaded once more with none beside it.) A large plug-in folder is so catalogued
// in a fraction of the time that loading one library after the other takes.
//
// Some plug-ins build hundreds of megabytes of small structures as soon as they are created
// (a sampler with every voice of every channel). What that costs is touching fresh memory
// page by page, many times what building the structures costs. The scanner processes
// therefore ask for their heap in huge pages (where the system grants them on request),
// keep large blocks on it rather than mapping each on its own, and keep what a plug-in
// freed for the next one instead of handing it back to the system.

#include "VST/ScanReport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class ScanWorkers {
public:
    // arguments are given to every scanner process; at most parallel processes run at once,
    // and each library may take at most timeoutMs.
    ScanWorkers(const QString &program, const QStringList &arguments, int parallel, int timeoutMs);
    // Ends every scanner process.
    ~ScanWorkers();
    ScanWorkers(const ScanWorkers &) = delete;
    ScanWorkers &operator=(const ScanWorkers &) = delete;

    // Libraries are handed out in the order they were added.
    void add(const QString &library);
    // Waits for the report of a library added before, handing out later ones as processes
    // become free. Nothing when its process crashed, did not answer in time or gave no
    // report.
    std::optional<ScanReport> take(const QString &library);

    // The line that hands a library to a scanner process, and its reading.
    static QByteArray requestLine(const QString &library);
    static std::optional<QString> readRequest(QByteArray line);
    // The environment of a scanner process: base with the heap settings above put before
    // any C library settings base holds already, so that those still win.
    static QProcessEnvironment scannerEnvironment(QProcessEnvironment base);

private:
    struct Job;
    struct Worker;
    void pump();
    void look(Worker &worker);
    bool hand(Worker &worker, Job &job);
    void fail(Worker &worker, const char *why);
    void retryAlone(Worker &worker);
    bool othersBusy(const Worker &worker) const;

    QString _program;
    QStringList _arguments;
    QProcessEnvironment _environment;
    int _timeoutMs;
    std::vector<std::unique_ptr<Job>> _jobs;
    std::vector<std::unique_ptr<Worker>> _workers;
    size_t _next = 0;         // first job not handed out yet
    std::vector<Job *> _alone; // timed out among others, to be loaded again alone
    Job *_exclusive = nullptr; // the one loading alone now
};
