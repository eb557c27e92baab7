#pragma once
// The editor's side of the database servers for the harnesses: a file handed on must be an
// absolute path of a file that is there, or the harness aborts. No window, no merge, and no
// database answers here, so the servers' own calls out fail at once.

#include "FuzzSupport.h"

#include "control/IDatabaseHost.h"

#include <utility>

#include <QFileInfo>

namespace fuzzsupport {

class CheckingDatabaseHost : public IDatabaseHost {
public:
    // The DIGAS service and window names the host reports (none by default).
    explicit CheckingDatabaseHost(QString digasName = QString()) : _digasName(std::move(digasName)) {}
    QWidget *mainWindow() override { return nullptr; }
    void showMainWindow() override {}
    void lowerMainWindow() override {}
    void closeMainWindow() override {}
    int loadProjectFromFile(const QString &file, const QString &) override { return check(file); }
    int addClipFromFile(const QString &file, const QString &) override { return check(file); }
    IMergeController *mergeController() override { return nullptr; }
    QString digasServiceName() override { return _digasName; }
    QString digasWindowName() override { return _digasName; }

private:
    static int check(const QString &file)
    {
        const QFileInfo info(file);
        require(info.isAbsolute() && info.isFile(), "a file handed on that is not there");
        return 0;
    }

    QString _digasName;
};

} // namespace fuzzsupport
