// The project as a whole: its hand-over to the database, copying external audio into the
// project directory, the clean-up of unused files, the pool refresh and unique clip titles.

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "control/IDigasServer.h"
#include "app/project/maintenance/PoolMaintenance.h"
#include "app/project/maintenance/ProjectCleanup.h"
#include "app/shell/window/ProjectWindows.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/WriteFailure.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/singlefile.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFactory.h"
#include "gui/CopyProgress.h"

#include "dde/SpooldbServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

// The cast gives null both when no server is set and when the one set does not implement
// IDigasServer, so callers must test the result before using it.
IDigasServer *MT::digasLink() const
{
    return dynamic_cast<IDigasServer *>(_digasserver.get());
}

// Ownership passes to MT, and the server held before is destroyed by the assignment. Pointers
// obtained from digasLink() earlier must not be used after this call.
void MT::setDigasServer(std::unique_ptr<IDigasServer> server)
{
    _digasserver = std::move(server);
    // Evaluated after the new server is in place. The export also follows fileNewAction: while
    // that is disabled, the export stays off whatever the database answers.
    fileExportDB->setEnabled(fileNewAction->isEnabled() && dbAvailable());
}

// ---- the database hand-over ----

void MT::switchToDigas()
{
    IDatabaseServer *server = _settings->useSPOOLdb ? _spooldbserver.get() : _digasserver.get();
    if (!_digasserver && !_spooldbserver)
        return;
    // The setting picks one server, but the test above gives up only when both are missing. With
    // just the other one set, server is null here and the database manager is started, exactly as
    // when the chosen server does not run.
    if (!server || !server->isRunning()) {
        // The database manager is started in its own folder and left to run on its own.
        const QFileInfo program(_settings->dbmPath);
        if (!program.isFile())
            return;
        if (!QProcess::startDetached(program.absoluteFilePath(), {}, program.absolutePath()))
            logFailure("switchToDigas", "CreateProcess( dbmPath )", rc::FILE_OPEN);
        // The start is not waited for, so showDB() is not called in this round; it takes another
        // call once the server runs.
        return;
    }
    int rc = 0;
    if (auto *spool = dynamic_cast<SpooldbServer *>(server))
        rc = spool->showDB();
    else if (IDigasServer *digas = digasLink())
        rc = digas->showDB();
    if (rc != 0)
        logFailure("switchToDigas", "showDB()", rc);
}

// An empty result means that no hand-over was attempted, because SPOOLdb is switched off or its
// server is not there. A value is the result code of startMerge(), so 0 and "not attempted" must
// be kept apart.
std::optional<int> MT::handOverToDatabase(const DatabaseMergeRequest &request)
{
    // SPOOLdb takes productions later: it is told of one, and saves it when it is ready.
    if (!_settings->useSPOOLdb)
        return std::nullopt;
    auto *spool = dynamic_cast<SpooldbServer *>(_spooldbserver.get());
    if (!spool)
        return std::nullopt;
    return spool->startMerge(request);
}

int MT::Project2DB()
{
    // Cleared first, so that a reason added to the message below stems from this export and not
    // from an earlier write.
    clearWriteFailure();
    // exportToDB() takes the name by reference: if the user changes it in the dialog, the error
    // message shows the changed name.
    QString name = _doc->ProjectName();
    const int rc = exportToDB(name);
    // Both cancel codes go back to the caller without a message.
    if (rc != 0 && rc != rc::CANCELLED && rc != rc::COPY_CANCELLED) {
        const QString text =
            withFailureReason(tr("Das Projekt \"%1\" konnte nicht in die Datenbank exportiert werden.").arg(name));
        userDialogs().question(tr("Projekt in DB speichern"), text, {tr("Abbruch")}, 0, 0);
    }
    return rc;
}

// Saves the project, packs its directory into a single file in the export folder and passes that
// file to the database. A result of 0 does not prove an export: it also comes back without a Digas
// link, without a target folder and when the name dialog is cancelled.
int MT::exportToDB(QString &name)
{
    IDigasServer *digas = digasLink();
    if (!digas)
        return 0;
    // A database that does not run takes nothing: the packed project would stay behind.
    if (!dbAvailable())
        return logFailure("Project2DB", "dbAvailable()", rc::DB_NO_ANSWER);
    const QString target = dbExportTarget();
    if (target.isEmpty())
        return 0;
    if (_askProjectName) {
        TextRequest request;
        request.caption = tr("Projekt in Datenbank exportieren.");
        request.label = tr("Name des Projektes:");
        request.text = name;
        request.checkText = tr("Dialog nicht mehr zeigen");
        if (!projectWindows().requestText(this, request))
            return 0;
        // Reached only after the dialog was confirmed, so ticking the box and then cancelling
        // changes nothing. Later exports use the project's own name unasked.
        if (request.checked)
            _askProjectName = false;
        name = request.text;
    }
    storeEditorSetups();
    int rc = _doc->save();
    if (rc != 0)
        return logFailure("Project2DB", "_doc->save()", rc);
    // The save closed the journals: without them a crash would lose every later edit.
    if (!MTDoc::hasLogFiles(_doc->ProjectDir()))
        _doc->setModified(false);
    // A failure here does not stop the export, since the project itself is already saved.
    if (_doc->startLogging(true, true, true) != 0)
        warnUnloggedOnce();
    updateCaption();

    const QString dir = _doc->ProjectDir();
    CopyProgress progress(this, tr("Project speichern..."), directorySize(dir));
    if (!makePath(target))
        return writeFailed(rc::FILE_WRITE);
    const QString p = uniqueFileName(QStringLiteral("Project.wav"), target, QStringLiteral("_%0"));
    // The layout journal written by _storeSettingsToFile() ends in .log too and so stays out of
    // the package.
    QString exclude = QStringLiteral("*.rdd;*.log");
    // A target inside the project directory must not pack its own packed files.
    if (resolvedPath(target) == resolvedPath(dir))
        exclude += QStringLiteral(";Project.wav;Project_*.wav");
    rc = StoreAllFilesToSingleFile(dir, p, &progress, QStringLiteral("*.*"), exclude);
    if (rc != 0)
        return logFailure("Project2DB",
                          "StoreAllFilesToSingleFile( _doc->ProjectDir(), p, &progress, \"*.*\", \"*.rdd;*.log\" )", rc);
    rc = digas->storeProject(p, name, QString());
    // Finished before rc is tested, so the progress display also ends when storing failed.
    progress.finish();
    if (rc != 0)
        return logFailure("Project2DB", "_digasserver->storeProject( p, name, \"\" )", rc);
    rc = digas->showDB();
    if (rc != 0)
        return logFailure("Project2DB", "_digasserver->showDB()", rc);
    return 0;
}

// ---- external audio into the project directory ----

int MT::makeAllAudioLocal()
{
    const QString name = tr("Alle Audiodateien in Projektverzeichnis kopieren");
    // Arrangement and clipboard have separate command managers, so each needs its own group. Both
    // are open before the first clip is visited: a failure in the clipboard pass therefore also
    // takes back what was done in the arrangement.
    CommandGroup poolGroup(*_doc->ClipBoardCmdMgr(), name);
    CommandGroup arrangerGroup(*_doc->ArrangerCmdMgr(), name);
    auto *pool = dynamic_cast<IPoolMaintenance *>(_controllers.pool.get());
    ExternalAudioCopier copier(_doc->ProjectDir(), _copyProgress);

    class Visit : public s_executeForEachClip {
    public:
        Visit(IPoolMaintenance *pool, ExternalAudioCopier &copier, CommandManager *mgr)
            : _pool(pool), _copier(copier), _mgr(mgr) {}
        int execute(ref_ptr<ClipDoc> clip) override
        {
            // The copier needs the command manager of the document the clip belongs to, hence one
            // Visit for each document. The pool gets only the clip, and _mgr is then not used.
            return _pool ? _pool->copyExternalAudioFiles(clip) : _copier.copy(_mgr, clip);
        }

    private:
        IPoolMaintenance *_pool;
        ExternalAudioCopier &_copier;
        CommandManager *_mgr;
    };

    // The groups roll back when a failure leaves them unended.
    Visit arrangement(pool, copier, _doc->ArrangerCmdMgr());
    int rc = forEachClip(ref_ptr<DocumentObject>(_doc->Arranger().get()), arrangement);
    if (rc != 0)
        return logFailure("makeAllAudioLocal", "forEachClip( Doc()->Arranger(), cb )", rc);
    Visit clipBoard(pool, copier, _doc->ClipBoardCmdMgr());
    rc = forEachClip(ref_ptr<DocumentObject>(_doc->ClipBoard().get()), clipBoard);
    if (rc != 0)
        return logFailure("makeAllAudioLocal", "forEachClip( Doc()->ClipBoard(), cb )", rc);
    rc = arrangerGroup.end();
    // Ended even if the arranger group reported an error. The arranger's code wins: 5 and 7 give
    // 5, 0 and 7 give 7.
    const int r2 = poolGroup.end();
    return rc != 0 ? rc : r2;
}

// ---- clean-up and refresh ----

int MT::cleanupProject()
{
    const QString title = tr("Projektverzeichnis aufräumen");
    const QString dir = _doc->ProjectDir();
    AudioFactory *fab = Globals::AudioFab();
    const InUseTest inUse = projectInUseTest(*_doc, fab);
    const QStringList unused =
        findUnusedProjectFiles(dir, fab ? audioNameFilters(*fab) : QStringList(), inUse);
    if (unused.isEmpty()) {
        userDialogs().question(title, tr("Im Verzeichnis %1 sind keine unbenutzte Dateien.").arg(dir), {tr("&Ok")}, 0,
                               0);
        return 0;
    }
    const int n = int(unused.size());
    // Only "Details" leads round again, after the list was shown. Deleting returns 0, any other
    // answer -938.
    for (;;) {
        // All four texts go into one arg() call, which fills the markers in a single pass, so a
        // directory name containing "%2" stays intact. With n = 1 the text reads "ist 1 unbenutzte
        // Datei", with n = 3 "sind 3 unbenutzte Dateien".
        const int answer = userDialogs().question(title,
                                                  tr("Im Verzeichnis %1 %2 %3 unbenutzte %4.")
                                                      .arg(dir, n == 1 ? tr("ist") : tr("sind"), QString::number(n),
                                                           n == 1 ? tr("Datei") : tr("Dateien")),
                                                  {tr("&Löschen"), tr("&Details"), tr("&Abbruch")}, 1, 2);
        if (answer == 0) {
            // Deletion failures are not reported: what stays is offered again next time.
            const int deleted = deleteUnusedProjectFiles(dir, unused, inUse);
            logMessage("MT::cleanupProjectDir(): %d of %d unused files deleted in %s", deleted, n, qPrintable(dir));
            return 0;
        }
        if (answer != 1)
            return -938;
        QStringList paths;
        for (const QString &name : unused)
            paths << QDir(dir).filePath(name);
        projectWindows().showFileList(this, tr("Unbenutzte Dateien in ") + dir, paths);
    }
}

void MT::refreshCBFromProjectDir()
{
    // A pool that implements the interface does the whole refresh itself; the code below serves
    // only when there is none.
    if (auto *pool = dynamic_cast<IPoolMaintenance *>(_controllers.pool.get())) {
        pool->addTakesFromProjectDir();
        return;
    }
    AudioFactory *fab = Globals::AudioFab();
    if (!fab || _doc->ProjectDir().isEmpty())
        return;
    CommandGroup group(*_doc->ClipBoardCmdMgr(), tr("Clipboard aus Projektverzeichnis aktualisieren"));
    const int added = addTakesFromDirectory(_doc->ClipBoardCmdMgr(), _doc->ClipBoard(), _doc->ProjectDir(),
                                            audioNameFilters(*fab));
    // A negative count is a failure: the group is left unended and rolls back. With 0 takes added
    // it is still ended normally.
    if (added >= 0)
        group.end();
}

// ---- clip titles ----

bool MT::clipTitleUsed(const QString &title, bool inArrangement, bool inPool) const
{
    // The setting overrides both arguments, so even a caller asking for one place gets a search of
    // both.
    if (_settings->globalUniqueClipNames)
        inArrangement = inPool = true;
    if (inArrangement) {
        const ref_ptr<ArrangerDoc> arr = _doc->Arranger();
        // A missing arrangement or track counts as empty. Unlike in the pool below, takes are not
        // left out here.
        for (int t = 0; arr && t < arr->TrackCount(); ++t) {
            const ref_ptr<TrackDoc> track = arr->Track(t);
            for (int i = 0; track && i < track->ClipCount(); ++i)
                if (track->Clip(i)->Title() == title)
                    return true;
        }
    }
    if (inPool) {
        // A take of the pool lends its title to the clips cut from it: it does not count.
        const ref_ptr<ClipBoardDoc> pool = _doc->ClipBoard();
        for (int i = 0; pool && i < pool->ClipCount(); ++i)
            if (const ref_ptr<ClipDoc> clip = pool->clipAt(i); clip && clip->Title() == title && !clip->isTake())
                return true;
    }
    return false;
}

// Each candidate is tested against the titles the clips hold at that moment. When naming several
// clips, set each title before asking for the next, or the same name can come back twice.
QString MT::uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) const
{
    return uniqueTitle(title, roundBrackets,
                       [&](const QString &t) { return clipTitleUsed(t, inArrangement, inPool); });
}
