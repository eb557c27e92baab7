// reelmonarch-vstscan [--rate HZ] [--log FILE] [LIBRARY]
// Loads VST plug-in libraries the way the editor's catalogue scan does and writes what each
// offers as a report on standard output (see VST/ScanReport.h): the one library given, or
// else one library per line of standard input (as ScanWorkers::requestLine writes them),
// until the input ends. The editor runs several of these, so that a library that crashes
// or hangs ends only the process that loads it.

#include "VST/ScanReport.h"
#include "VST/ScanWorkers.h"
#include "VST/vnVSTHost.h"
#include "basic/log.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

constexpr char kUsage[] = "usage: reelmonarch-vstscan [--rate HZ] [--log FILE] [LIBRARY]\n";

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

// The header as soon as the library is taken, the rest once it is loaded and removed
// again: a process that ends in between was ended by this library.
bool scan(vnVSTHost &host, int out, const QString &library)
{
    const QByteArray header = scanReportHeader();
    if (!writeAll(out, header))
        return false;
    // Plug-ins of one maker often share one large library beneath thin ones. Unloaded after
    // each probe, it would be mapped and relocated again for every sibling, which costs more
    // than the probe itself; this process ends after the scan, so nothing is ever unloaded.
    ::dlopen(QFile::encodeName(library).constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    const QByteArray report = formatScanReport(host.probeLibrary(library));
    return writeAll(out, report.mid(header.size()));
}

} // namespace

int main(int argc, char **argv)
{
    // The reports get standard output to themselves: whatever a plug-in prints goes to the
    // error output instead, so it cannot spoil them.
    const int out = ::dup(STDOUT_FILENO);
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;

    float rate = 0.f;
    QString library;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--rate" && i + 1 < argc) {
            rate = QByteArray(argv[++i]).toFloat();
        } else if (arg == "--log" && i + 1 < argc) {
            setLogPath(QString::fromLocal8Bit(argv[++i]));
        } else if (arg == "--" && i + 2 == argc) {
            library = QString::fromLocal8Bit(argv[++i]);
        } else if (!arg.startsWith('-') && i + 1 == argc) {
            library = QString::fromLocal8Bit(arg);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    vnVSTHost host{vnVSTHost::NoCatalogue{}};
    if (rate > 0.f)
        host.SetSampleRate(rate);
    bool ok = true;
    if (!library.isEmpty()) {
        ok = scan(host, out, library);
    } else {
        char *line = nullptr;
        size_t capacity = 0;
        while (ok && ::getline(&line, &capacity, stdin) > 0) {
            const std::optional<QString> request = ScanWorkers::readRequest(QByteArray(line));
            if (!request) {
                std::fputs(kUsage, stderr);
                ok = false;
                break;
            }
            ok = scan(host, out, *request);
        }
        std::free(line);
    }
    std::fflush(nullptr);
    // Ends without running what plug-ins left behind at exit: the reports are all that count.
    ::_exit(ok ? 0 : 3);
}
