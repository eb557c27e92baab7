#pragma once
// The SPOOLdb hand-over. SPOOLdb commands the program as its mixer through the service "SE"
// (lock, files to insert, save the pending production, show, hide, cancel, close); the
// program reaches SPOOLdb through its service "DB": it announces a production, answers a
// save, stores files and brings the database to the front.
//
// A production waits as the one pending job, owned by the server alone, while the wait
// window is open; SPOOLdb's save renders it into the file it names, its cancel (or the
// window's "Abbrechen") drops it.

#include "control/IDatabaseServer.h"
#include "control/IMergeController.h"
#include "dde/DatabaseServer.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class DBWaitDialog;
class SpooldbServer;

struct DBMergeJob {
    ref_ptr<ClipDoc> clip;
    ref_ptr<ArrangerDoc> arrangement;
    QString title;
    LocatorPos start = 0;
    int length = 0;
    int channelMode = -1;
};

class DBWaitDialog : public QDialog {
    Q_OBJECT
public:
    DBWaitDialog(SpooldbServer *server, QWidget *parent);
    ~DBWaitDialog() override;
    // The one open wait window, or null.
    static DBWaitDialog *instance();

public slots:
    void reject() override;
    // A closed window is no longer the open one, even before it is deleted.
    void done(int result) override;

private:
    QPointer<QObject> _serverGuard;
    SpooldbServer *_server;
};

class SpooldbServer : public QObject, public IDatabaseServer, public DatabaseServerBase {
    Q_OBJECT
public:
    explicit SpooldbServer(std::unique_ptr<IDatabaseHost> host);
    ~SpooldbServer() override;

    DatabaseKind kind() const override { return DatabaseKind::Spooldb; }
    QDDEConnection *acceptConnection(const QString &topic) override;
    bool isRunning() const override;
    void processQueue() override { workQueue(); }

    int storeFile(const QString &path, const QString &title, const QString &extra);
    int createSection(const QString &path, const QString &title, const QString &extra);
    int addNewFile(const QString &title);
    int showDB();
    int answerAdd(const QString &id, int length);
    void cancelMerge();
    void saveMerged(const QString &data);
    void insertFiles(const QString &data);

    // A production handed over by the merge tools: the wait window, the pending job and
    // the announcement; the announcement's result.
    int startMerge(const DatabaseMergeRequest &request);

    // Told of every answer to SPOOLdb (item and data) before it is sent.
    std::function<void(const QString &item, const QString &data)> onAnswer;

    bool locked() const { return _locked; }
    bool hasPendingJob() const { return bool(_job); }
    const DBMergeJob *pendingJob() const { return _job.get(); }

public:
    void handle(const DDEData &entry) override;

private:
    void closeWaitDialog();
    // The wait window is being destroyed: while it was the open one, its production goes too.
    void waitDialogGone(DBWaitDialog *dialog);
    friend class DBWaitDialog;
    void refuse(const QString &topic, const QString &answer, const char *text);

    bool _locked = false;
    std::unique_ptr<DBMergeJob> _job;
    QPointer<DBWaitDialog> _wait;
};
