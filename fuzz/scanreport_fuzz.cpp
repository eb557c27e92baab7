// libFuzzer target for the plug-in scanner's reports and requests: the reports come from a
// process that has plug-in code of any quality loaded, and a report that is read must read
// back the same once written again.

#include "VST/ScanReport.h"
#include "VST/ScanWorkers.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<ScanReport> report = parseScanReport(text)) {
        const QByteArray again = formatScanReport(*report);
        const std::optional<ScanReport> back = parseScanReport(again);
        if (!back || formatScanReport(*back) != again || back->entries.size() != report->entries.size())
            std::abort();
    }
    if (const std::optional<QString> library = ScanWorkers::readRequest(text))
        if (ScanWorkers::readRequest(ScanWorkers::requestLine(*library)) != library)
            std::abort();
    return 0;
}
