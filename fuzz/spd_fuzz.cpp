// libFuzzer target for SPOOLdb's hand-over data: the input is the data of a "mixer"/"add"
// command, and a descriptor file ".spd" in the scratch folder holds the same bytes, so the
// file list and the descriptor reading both see it. Files named must never reach the host
// unless they exist as absolute paths.

#include "FuzzSupport.h"

#include "basic/ScriptedUserDialogs.h"
#include "dde/SpooldbServer.h"

#include <QFileInfo>

namespace {

class CheckingHost : public IDatabaseHost {
public:
    QWidget *mainWindow() override { return nullptr; }
    void showMainWindow() override {}
    void lowerMainWindow() override {}
    void closeMainWindow() override {}
    int loadProjectFromFile(const QString &file, const QString &) override { return check(file); }
    int addClipFromFile(const QString &file, const QString &) override { return check(file); }
    IMergeController *mergeController() override { return nullptr; }
    QString digasServiceName() override { return QString(); }
    QString digasWindowName() override { return QString(); }

private:
    static int check(const QString &file)
    {
        const QFileInfo info(file);
        fuzzsupport::require(info.isAbsolute() && info.isFile(), "a file handed on that is not there");
        return 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    ensureApplication();
    static ScriptedUserDialogs dialogs;
    static ScopedUserDialogs scoped(&dialogs);
    static SpooldbServer server(std::make_unique<CheckingHost>());
    const QString spd = scratchFile(QStringLiteral("d.spd"));
    require(writeBytes(spd, data, size), "d.spd");
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    server.insertFiles(text);
    server.insertFiles(spd + QStringLiteral(",t,x,y,") + text);
    dialogs.clear();
    return 0;
}
