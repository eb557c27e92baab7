#pragma once
// The database links of the main controller: one DDE server for the DIGAS database or one
// for SPOOLdb, as the settings choose. Neither database program exists on this system, so
// until a real link is plugged in the holder below stands for either server: it knows its
// kind and whether its program runs (never, unless a test says so). Tests install a
// factory of their own to watch creation and deletion.

#include <QStringList>

#include <functional>
#include <memory>

class MT;

enum class DatabaseKind { Digas, Spooldb };

class IDatabaseServer {
public:
    virtual ~IDatabaseServer() = default;
    virtual DatabaseKind kind() const = 0;
    // Whether the database program's main window exists.
    virtual bool isRunning() const = 0;
};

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
