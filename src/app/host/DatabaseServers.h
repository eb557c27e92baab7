#pragma once
// The database links of the main controller: one server for the DIGAS database or one for
// SPOOLdb, as the settings choose (createDatabaseServer makes the real ones). The holder
// below stands for either server in tests that only watch creation and deletion: it knows
// its kind and whether its program runs. Tests install a factory of their own.

#include "control/IDatabaseServer.h"

#include <QStringList>

#include <functional>
#include <memory>

class MT;


class DatabaseServerHolder : public IDatabaseServer {
public:
    // A trace, when given, receives "digas.create" / "spooldb.delete" lines.
    DatabaseServerHolder(DatabaseKind kind, QStringList *trace, bool running = false);
    ~DatabaseServerHolder() override;
    DatabaseKind kind() const override { return _kind; }
    bool isRunning() const override { return running; }

    bool running;

private:
    DatabaseKind _kind;
    QStringList *_trace;
};

QString databaseKindName(DatabaseKind kind);

using DatabaseServerFactory = std::function<std::unique_ptr<IDatabaseServer>(DatabaseKind kind, MT *owner)>;
std::unique_ptr<IDatabaseServer> createDatabaseServer(DatabaseKind kind, MT *owner);
// Returns the previous factory; an empty one restores the holders.
DatabaseServerFactory setDatabaseServerFactory(DatabaseServerFactory factory);
