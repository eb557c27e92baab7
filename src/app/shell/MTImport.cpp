// Importing an arrangement of the older editor products as a new project.

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "app/project/WorkDir.h"
#include "app/shell/window/ProjectWindows.h"
#include "basic/UserInterface.h"
#include "basic/gui/guiscale.h"
#include "basic/log.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "doc/clip/ClipDoc.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The end of the last clip: the whole arrangement the view is to show.
LocatorPos arrangementEnd(const ref_ptr<ArrangerDoc> &arr)
{
    LocatorPos end = 0;
    for (int t = 0; arr && t < arr->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arr->Track(t);
        for (int i = 0; track && i < track->ClipCount(); ++i)
            end = std::max(end, LocatorPos(track->ClipLocator(i)) + LocatorPos(track->Clip(i)->Length()));
    }
    return end;
}

} // namespace

int MT::importSPOOLeditNX()
{
    const QString caption = tr("SPOOLeditNX-Projekt öffnen");
    int rc = _testOpenRecord(caption);
    if (rc != 0)
        return logFailure("importSPOOLeditNX", "_testOpenRecord( tr( \"SPOOLeditNX-Projekt öffnen\" ) )", rc);
    rc = _testSave(caption, tr("Soll das aktuelle Projekt \"%1\" gespeichert werden?\n").arg(_doc->ProjectName()));
    if (rc != 0)
        return logFailure("importSPOOLeditNX", "_testSave( tr( \"SPOOLeditNX-Projekt öffnen\" ), ... )", rc);
    detachProject(true);
    const QString key = QStringLiteral("SPOOLEditNXImportPath");
    const QString folder =
        projectWindows().chooseProjectFolder(_settings->getString(key, _settings->newProjectDir), this, caption, 2);
    if (!folder.isEmpty()) {
        _settings->setString(key, folder);
        rc = importFromFolder(newProjectDir(), folder);
        if (rc == 0 || rc == -936)
            return 0;
    }
    // A project is always attached: a cancelled or failed import leaves a new empty one.
    return createNew(newProjectDir(), ProjectConfig::fromSettings(*_settings));
}

int MT::importSPOOLedit()
{
    const QString caption = tr("SPOOLedit-Projekt öffnen");
    int rc = _testOpenRecord(caption);
    if (rc != 0)
        return logFailure("importSPOOLedit", "_testOpenRecord( tr( \"SPOOLedit-Projekt öffnen\" ) )", rc);
    rc = _testSave(caption, tr("Soll das aktuelle Projekt \"%1\" gespeichert werden?\n").arg(_doc->ProjectName()));
    if (rc != 0)
        return logFailure("importSPOOLedit", "_testSave( tr( \"SPOOLedit-Projekt öffnen\" ), ... )", rc);
    detachProject(true);
    const QString key = QStringLiteral("SPOOLEditImportPath");
    const QString file = userDialogs().openFileName(tr("Wählen sie ein SPOOLedit-Projekt"),
                                                    _settings->getString(key, _settings->newProjectDir),
                                                    QStringLiteral("SPOOLedit Arrangement (*.arg)"));
    if (!file.isEmpty()) {
        _settings->setString(key, file);
        rc = importArrangement(newProjectDir(), file);
        if (rc == 0 || rc == -936)
            return 0;
    }
    return createNew(newProjectDir(), ProjectConfig::fromSettings(*_settings));
}

int MT::importFromFolder(const QString &projectDir, const QString &folder)
{
    const QDir dir(folder);
    const QStringList found = dir.entryList({QStringLiteral("*.arr")}, QDir::Files);
    if (found.size() != 1)
        return -996;
    return importArrangement(projectDir, dir.absolutePath() + QLatin1Char('/') + found.first());
}

int MT::importArrangement(const QString &projectDirIn, const QString &file)
{
    const QString projectDir = withSlash(projectDirIn);
    detachProject(true);
    // The journals need the directory. The working directory is marked as the program's
    // own when it is made now; nothing in it is cleared, since the folder imported from may
    // lie there.
    if (QDir(projectDir) == QDir(newProjectDir()))
        claimWorkDir(projectDir);
    else
        MTDoc::createProjectDir(projectDir);
    clearLoadErrors();
    setCollectLoadErrors(true);
    const int rc = _doc->importArranger(projectDir, file);
    // The new project's journals start fresh: leftovers of another project would replay
    // into it.
    MTDoc::deleteLogFiles(projectDir);
    if (rc == -936) {
        userDialogs().question(tr("Projekt laden"),
                               tr("Das Projekt \"%1\" konnte nur teilweise geladen werden.").arg(file), {tr("Ok")}, 0, 0);
    } else if (rc != 0) {
        userDialogs().question(tr("Projekt laden"), tr("Das Projekt \"%1\" konnte nicht geladen werden.").arg(file),
                               {tr("Abbruch")}, 0, 0);
    }
    showLoadProblems();
    _loadedSnapshot = false;
    if (rc != 0 && rc != -936) {
        // What failed to import never gets journals: the caller makes a new project.
        projectLoaded(false);
        logMessage("MT::importArrangement(): %s not imported, rc=%d", qPrintable(file), rc);
        return rc;
    }
    projectLoaded(true);
    // The import exists only in the journals until it is saved: closing must ask.
    _doc->setModified(true);
    const LocatorPos end = arrangementEnd(_doc->Arranger());
    _controllers.box->arranger()->timeViewChanged(0, std::max<LocatorPos>(end, 100));
    _controllers.box->arranger()->trackViewChanged(0, std::min(_doc->Arranger()->TrackCount() * 1000, 4500));
    logMessage("MT::importArrangement Current Project Dir: %s", qPrintable(_doc->ProjectDir()));
    return rc;
}
