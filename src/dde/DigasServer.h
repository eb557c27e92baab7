#pragma once
// The DIGAS hand-over. As the server "Dazododevu-Durodo" the program receives audio files
// and packed projects DIGAS hands over for editing (queued pokes, worked off from the UI
// timer); as a client of the database manager (the service the setting "DatabaseDDEName"
// names) it stores files and projects, asks for the current folder and the tables, selects
// a table and brings the manager to the front.

#include "control/IDigasServer.h"
#include "dde/DatabaseServer.h"

class DigasServer : public IDigasServer, public DatabaseServerBase {
public:
    explicit DigasServer(std::unique_ptr<IDatabaseHost> host);
    ~DigasServer() override;

    QDDEConnection *acceptConnection(const QString &topic) override;

    bool isRunning() const override;
    void processQueue() override { workQueue(); }

    int storeFile(const QString &path, const QString &title, const QString &extra);
    int createSection(const QString &path, const QString &title, const QString &extra) override;
    int storeProject(const QString &path, const QString &name, const QString &extra) override;
    int getActualPath(QString &path) override;
    int getTables(QStringList &tables, QStringList &directories) override;
    int setTable(int index) override;
    int showDB() override;

protected:
    void handle(const DDEData &entry) override;

private:
    int poke(const char *function, const QString &topic, const QString &item, const QString &data);
};
