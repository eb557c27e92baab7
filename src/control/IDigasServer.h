#pragma once
// The DIGAS database as the main controller hands projects and files to it; each call is
// 0 or -934 when the database application does not answer.

#include "control/IDatabaseServer.h"

#include <QString>
#include <QStringList>

class IDigasServer : public IDatabaseServer {
public:
    DatabaseKind kind() const override { return DatabaseKind::Digas; }
    // Hands a packed project to the database under a name.
    virtual int storeProject(const QString &path, const QString &name, const QString &extra) = 0;
    // Brings the database application to the front.
    virtual int showDB() = 0;
    // Hands a finished audio file to the database under a title.
    virtual int createSection(const QString &path, const QString &title, const QString &extra) = 0;
    // The directory the database wants exports in.
    virtual int getActualPath(QString &path) = 0;
    // The database's tables: their names and, pair by pair, their directories.
    virtual int getTables(QStringList &tables, QStringList &directories) = 0;
    // Makes the table of that index the one exports go to.
    virtual int setTable(int index) = 0;
};
