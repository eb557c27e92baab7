/*
 * Builds the database server the main controller works with, and gives it a host object through
 * which it reaches back into that controller. An installed factory is asked first. Without one, a
 * null owner yields a DatabaseServerHolder, and a real owner yields a SpooldbServer or a
 * DigasServer that owns its own MTDatabaseHost. The host keeps a plain pointer, so the controller
 * has to stay alive as long as the server may call it.
 */
#include "app/host/DatabaseServers.h"

#include "app/shell/window/ControllerSeams.h"
#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "basic/resultcodes.h"
#include "control/settings/MTSettings.h"
#include "dde/DigasServer.h"
#include "dde/SpooldbServer.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipTitleCommand.h"

namespace {

// The static is built on the first call, so a factory can be installed before main without
// depending on initialisation order.
DatabaseServerFactory &installedFactory()
{
    static DatabaseServerFactory factory;
    return factory;
}

// The main controller as the database servers reach it.
class MTDatabaseHost : public IDatabaseHost {
public:
    explicit MTDatabaseHost(MT *mt) : _mt(mt) {}
    QWidget *mainWindow() override { return _mt; }
    void showMainWindow() override
    {
        _mt->showNormal();
        _mt->raise();
        _mt->activateWindow();
    }
    void lowerMainWindow() override { _mt->lower(); }
    void closeMainWindow() override { _mt->fileExit(); }
    int loadProjectFromFile(const QString &file, const QString &) override { return _mt->loadProjectFromFile(file); }
    int addClipFromFile(const QString &file, const QString &title) override
    {
        IClipBoardControl *pool = _mt->ClipBoardControl();
        if (!pool)
            return rc::NO_OBJECT;
        ref_ptr<ClipDoc> clip;
        if (const int r = pool->addClipFromFile(file, clip))
            return r;
        // Adding the clip already succeeded, so a missing title or document skips the title
        // command and still returns 0.
        if (!clip || title.isEmpty() || !_mt->Doc())
            return 0;
        // An error returned from here concerns the title alone; the clip is in the pool by then.
        return _mt->Doc()->ClipBoardCmdMgr()->executeCommand(new SetClipTitleCommand(clip, title));
    }
    IMergeController *mergeController() override { return _mt; }
    QString digasServiceName() override { return _mt->Settings()->DatabaseDDEName; }
    QString digasWindowName() override { return _mt->Settings()->DatabaseWindowName; }

private:
    MT *_mt;
};

} // namespace

QString databaseKindName(DatabaseKind kind)
{
    return kind == DatabaseKind::Spooldb ? QStringLiteral("spooldb") : QStringLiteral("digas");
}

DatabaseServerHolder::DatabaseServerHolder(DatabaseKind kind, QStringList *trace, bool running)
    : running(running), _kind(kind), _trace(trace)
{
    if (_trace)
        _trace->append(databaseKindName(_kind) + QStringLiteral(".create"));
}

DatabaseServerHolder::~DatabaseServerHolder()
{
    // The trace is written during destruction, so the list has to outlive the holder.
    if (_trace)
        _trace->append(databaseKindName(_kind) + QStringLiteral(".delete"));
}

std::unique_ptr<IDatabaseServer> createDatabaseServer(DatabaseKind kind, MT *owner)
{
    if (installedFactory())
        return installedFactory()(kind, owner);
    if (!owner)
        return std::make_unique<DatabaseServerHolder>(kind, nullptr);
    if (kind == DatabaseKind::Spooldb)
        return std::make_unique<SpooldbServer>(std::make_unique<MTDatabaseHost>(owner));
    return std::make_unique<DigasServer>(std::make_unique<MTDatabaseHost>(owner));
}

DatabaseServerFactory setDatabaseServerFactory(DatabaseServerFactory factory)
{
    // The moved-from function is left in an unspecified state until the next line assigns it.
    DatabaseServerFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}
