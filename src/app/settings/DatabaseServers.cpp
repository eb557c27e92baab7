/*
 * Creates database servers through one factory slot shared by the whole process: an installed
 * factory is asked first, and while the slot is empty a plain holder is made.
 */
#include "app/settings/DatabaseServers.h"

namespace {

DatabaseServerFactory &installedFactory()
{
    // Built on first use, so a caller running during static initialisation already finds it ready.
    static DatabaseServerFactory factory;
    return factory;
}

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
    if (_trace)
        _trace->append(databaseKindName(_kind) + QStringLiteral(".delete"));
}

std::unique_ptr<IDatabaseServer> createDatabaseServer(DatabaseKind kind, MT *owner)
{
    if (installedFactory())
        return installedFactory()(kind, owner);
    return std::make_unique<DatabaseServerHolder>(kind, nullptr);
}

DatabaseServerFactory setDatabaseServerFactory(DatabaseServerFactory factory)
{
    // A moved-from std::function has no specified content, so the slot must be assigned right
    // after.
    DatabaseServerFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}
