#pragma once
// What both database servers share: the conversation class that queues every poke and
// answers the program-info request, the queue worked off one entry per UI tick, and the
// checks every text from or to a database passes.
//
// Everything a peer sends is outside input: a path it hands over must be an absolute path
// of an existing file, and a text the 8-bit form cannot carry is never sent (the database
// would store "?" in its place).

#include "control/IDatabaseHost.h"
#include "dde/QDDE.h"

#include <QCoreApplication>
#include <QString>

#include <deque>
#include <memory>

// One queued poke of a database program; topic and item lower-cased.
struct DDEData {
    QString topic;
    QString item;
    QString data;
};

class DatabaseServerBase;

class DatabaseConnection : public QDDEConnection {
public:
    explicit DatabaseConnection(DatabaseServerBase *server) : _db(server) {}
    const char *onRequest(const QString &topic, const QString &item, int &size, int format) override;
    bool onPoke(const QString &topic, const QString &item, const char *data, int size, int format) override;
    bool onStartAdvise(const QString &topic, const QString &item) override;

private:
    DatabaseServerBase *_db;
};

class DatabaseServerBase : public QDDEServer {
public:
    explicit DatabaseServerBase(std::unique_ptr<IDatabaseHost> host);
    ~DatabaseServerBase() override;

    void enqueue(DDEData entry) { _queue.push_back(std::move(entry)); }
    int queued() const { return int(_queue.size()); }
    // Handles the first queued entry; returns at once while one is being handled.
    void workQueue();
    IDatabaseHost *host() const { return _host.get(); }

protected:
    virtual void handle(const DDEData &entry) = 0;
    // Opens a packed project or adds the file to the pool, with the message when that fails.
    void takeFile(const QString &file, const QString &title);
    // Whether a conversation with the service can be opened.
    static bool serviceAnswers(const QString &service);

    std::unique_ptr<IDatabaseHost> _host;

private:
    std::deque<DDEData> _queue;
    bool _busy = false;
};

// The path of a text a database hands over: only a text with a scheme ("file:") is read as
// a URL; anything else is a path as it stands, so "#", "?" and "%" stay in the name.
QString databasePathOf(const QString &text);
// A title as it may go into a record: "[" and "]" would start a field of their own.
QString databaseTitle(QString title);
// Paths go to the databases with Windows separators.
QString databasePath(const QString &path);
// False (with the failure logged) when a text cannot travel in 8 bits.
bool checkDatabaseText(const char *function, const QString &text);
