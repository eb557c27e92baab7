#pragma once
// Runs the scanner program over plug-in libraries, each library in a process of its own and
// several at once. A library that crashes or hangs while it loads then costs only its own
// catalogue entry, and the catalogue of a large plug-in folder is built in a fraction of
// the time that loading one library after the other takes.

#include "VST/ScanReport.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class ScanWorkers {
public:
    // arguments go before each library's path; at most parallel processes run at once,
    // each at most timeoutMs.
    ScanWorkers(const QString &program, const QStringList &arguments, int parallel, int timeoutMs);
    // Ends every process still running.
    ~ScanWorkers();
    ScanWorkers(const ScanWorkers &) = delete;
    ScanWorkers &operator=(const ScanWorkers &) = delete;

    // Libraries are started in the order they were added.
    void add(const QString &library);
    // Waits for the report of a library added before, starting later ones as places free.
    // Nothing when its process crashed, did not end in time or gave no report.
    std::optional<ScanReport> take(const QString &library);

private:
    struct Job;
    void pump();
    void start(Job &job);
    void finish(Job &job);
    void stop(Job &job);
    int running() const;

    QString _program;
    QStringList _arguments;
    int _parallel;
    int _timeoutMs;
    std::vector<std::unique_ptr<Job>> _jobs;
    size_t _next = 0; // first job not yet started
};
