// reelmonarch-vstscan [--rate HZ] [--log FILE] [--] LIBRARY
// Loads one VST plug-in library the way the editor's catalogue scan does and writes what it
// offers as a report on standard output (see VST/ScanReport.h). The editor runs one of
// these per library, so that a library that crashes or hangs ends only this process.

#include "VST/ScanReport.h"
#include "VST/vnVSTHost.h"
#include "basic/log.h"

#include <QString>
#include <cstdio>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The report gets standard output to itself: whatever the plug-in prints goes to the
    // error output instead, so it cannot spoil the report.
    const int report = ::dup(STDOUT_FILENO);
    if (report < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;

    float rate = 0.f;
    QString library;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--rate" && i + 1 < argc) {
            rate = QByteArray(argv[++i]).toFloat();
        } else if (arg == "--log" && i + 1 < argc) {
            setLogPath(QString::fromLocal8Bit(argv[++i]));
        } else if (arg == "--" && i + 1 < argc) {
            library = QString::fromLocal8Bit(argv[++i]);
        } else if (!arg.startsWith('-') && library.isEmpty()) {
            library = QString::fromLocal8Bit(arg);
        } else {
            std::fprintf(stderr, "usage: reelmonarch-vstscan [--rate HZ] [--log FILE] [--] LIBRARY\n");
            return 2;
        }
    }
    if (library.isEmpty()) {
        std::fprintf(stderr, "usage: reelmonarch-vstscan [--rate HZ] [--log FILE] [--] LIBRARY\n");
        return 2;
    }

    vnVSTHost host{vnVSTHost::NoCatalogue{}};
    if (rate > 0.f)
        host.SetSampleRate(rate);
    const bool written = writeAll(report, formatScanReport(host.probeLibrary(library)));
    std::fflush(nullptr);
    // Ends without running what plug-ins left behind at exit: the report is all that counts.
    ::_exit(written ? 0 : 3);
}
