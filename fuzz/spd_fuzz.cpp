// libFuzzer target for SPOOLdb's hand-over data: the input is the data of a "mixer"/"add"
// command, and a descriptor file ".spd" in the scratch folder holds the same bytes, so the
// file list and the descriptor reading both see it. Files named must never reach the host
// unless they exist as absolute paths.

#include "CheckingDatabaseHost.h"

#include "basic/gui/ScriptedUserDialogs.h"
#include "dde/SpooldbServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    ensureApplication();
    static ScriptedUserDialogs dialogs;
    static ScopedUserDialogs scoped(&dialogs);
    static SpooldbServer server(std::make_unique<CheckingDatabaseHost>());
    const QString spd = scratchFile(QStringLiteral("d.spd"));
    require(writeBytes(spd, data, size), "d.spd");
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    server.insertFiles(text);
    server.insertFiles(spd + QStringLiteral(",t,x,y,") + text);
    dialogs.clear();
    return 0;
}
