#pragma once
// What loading one plug-in library for the catalogue showed. The scanner program loads the
// library in a process of its own and writes this report on its output; the host reads it
// back. A report that does not read back whole (a process that crashed, hung or wrote
// something else) is treated like a library that did not load.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct ScanReport {
    enum class Kind {
        Failed, // the library gave no plug-in (or threw while loading)
        Effect, // one plug-in: its channels, unique id and flags below
        Shell,  // a shell: one entry per plug-in it offers
    };
    struct Plugin {
        QByteArray name; // shell entries only: the name the shell gives it (UTF-8)
        bool loaded = false;
        int channels = -1;
        int uniqueID = 0;
        int flags = 0;
    };
    Kind kind = Kind::Failed;
    Plugin effect;               // Kind::Effect
    std::vector<Plugin> entries; // Kind::Shell, in the order the shell named them
    int loads = 0;               // libraries opened to make the report
};

// The report as lines of text:
//   rmvstscan 1
//   failed | effect <channels> <uniqueID> <flags> | shell
//   sub <hex name> <channels> <uniqueID> <flags> | sub <hex name> -    (shell entries)
//   end <loads>
QByteArray formatScanReport(const ScanReport &report);
// Its first line, which the scanner writes as soon as it takes a library.
QByteArray scanReportHeader();
// Nothing unless the text is exactly such a report.
std::optional<ScanReport> parseScanReport(const QByteArray &text);
