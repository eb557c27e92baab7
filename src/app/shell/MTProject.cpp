// The project flows of the main controller: load, new, open, save, save as, the reference
// project and the single-file hand-over.

#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "app/engine/ProjectEngine.h"
#include "control/settings/MTSettings.h"
#include "app/project/WorkDir.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/FileBeside.h"
#include "basic/WriteFailure.h"
#include "basic/fileutil.h"
#include "basic/gui/guiscale.h"
#include "basic/log.h"
#include "basic/pathutil.h"
#include "basic/singlefile.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "file/AudioFactory.h"
#include "gui/CopyProgress.h"
#include "gui/CustomFileDialog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Moves the one open document between project directories and a working directory that holds new,
// still unnamed projects. The menu flows first run the recording and save checks, then detach the
// old project, change the document and attach it through projectLoaded(). A load that fails goes
// back to the previous project or ends in a new one, so that a project is attached again. Through
// all flows 0 is success, -936 a partial load that is still accepted, and -938 a step the user
// declined, which gets no error message.
bool sameDir(const QString &a, const QString &b)
{
    // QDir takes an empty path as the current directory, so an unset path could match a real one.
    // Two empty paths are not the same directory either.
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Both sides are made absolute and cleaned, so "/a/b/" equals "/a/x/../b". Symbolic links are
    // not resolved.
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

} // namespace

// What the tolerant load collected is shown once, then collecting ends.
void MT::showLoadProblems()
{
    const QString problems = loadErrors();
    if (!problems.isEmpty())
        showTextDialog(tr("Es sind Fehler beim Laden aufgetreten:"), problems, false);
    clearLoadErrors();
    setCollectLoadErrors(false);
}

QString MT::newProjectDir() const
{
    return withSlash(_settings->newProjectDir);
}

void MT::showSaveFailure(const QString &name, const QString &dir)
{
    // Why, where the system said it (a full disk above all).
    const QString text = withFailureReason(
        tr("Das Projekt \"%1\" kann nicht in das Verzeichnis\"%2\" gespeichert werden.").arg(name, dir));
    userDialogs().question(tr("Projekt speichern"), text, {tr("Abbruch")}, 0, 0);
}

// ---- load ----

int MT::load(const QString &dirIn, const QString &postFix, bool attach)
{
    const QString dir = withSlash(dirIn);
    // Read before the document changes, as recoverAfterFailedLoad() needs it to find the way back.
    const QString previousDir = _doc->ProjectDir();
    detachProject(true);
    clearLoadErrors();
    // Switched on just before the document loads; showLoadProblems() below shows what was gathered
    // and switches it off again.
    setCollectLoadErrors(true);
    if (_settings->restoreLayoutFromProject)
        _loadSettingsFromFile(dir + QStringLiteral("settings.xml"));
    _controllers.box->ClearFilter();
    const ProjectConfig config = ProjectConfig::fromSettings(*_settings);
    const int rc = _doc->load(dir, postFix, &config);
    if (rc == -936) {
        userDialogs().question(tr("Projekt laden"), tr("Das Projekt \"%1\" konnte nur teilweise geladen werden.").arg(dir),
                               {tr("Ok")}, 0, 0);
    } else if (rc != 0) {
        userDialogs().question(tr("Projekt laden"), tr("Das Projekt \"%1\" konnte nicht geladen werden.").arg(dir),
                               {tr("Abbruch")}, 0, 0);
    }
    showLoadProblems();
    // Without attaching, the caller gets only the loaded document and its code:
    // createNewFromReference() still has to copy the files and attach the result itself.
    if (attach) {
        if (rc == 0 || rc == -936) {
            // A postfix names a snapshot inside the project directory, an empty one the saved
            // project.
            _loadedSnapshot = !postFix.isEmpty();
            projectLoaded(true);
            // A snapshot is not the saved project: it stays modified until saved.
            if (_loadedSnapshot)
                _doc->setModified(true);
            // The working directory is reused for each new project, so it has no place among the
            // recent ones.
            if (!sameDir(dir, newProjectDir()))
                addRecentProject(dir);
        } else {
            // What failed to load never becomes the project: it would get journals there.
            recoverAfterFailedLoad(dir, previousDir, true);
        }
    }
    logMessage("MT::load Current Project Dir: %s", qPrintable(_doc->ProjectDir()));
    return rc;
}

// The last resort: a project that is attached but never saved here. createNew() ends here when its
// directory cannot be written.
void MT::attachEmptyProject()
{
    const ProjectConfig config = ProjectConfig::fromSettings(*_settings);
    _doc->newDocument(&config, true);
    _loadedSnapshot = false;
    projectLoaded(false);
    _doc->setModified(false);
}

// Tries the ways back in order: an empty project if the working directory itself failed, then the
// previous project, then a new one in the working directory. An empty failedDir matches no
// directory, so loadProjectFromFile() passes one to skip the first way.
int MT::recoverAfterFailedLoad(const QString &failedDir, const QString &previousDir, bool)
{
    const ProjectConfig config = ProjectConfig::fromSettings(*_settings);
    if (sameDir(failedDir, newProjectDir())) {
        // The working directory itself failed: leave whatever it holds for the user.
        attachEmptyProject();
        return 0;
    }
    // The previous project is loaded again only if it has a directory of its own. The working
    // directory is left out, since a hand-over may have emptied it, and so is the directory that
    // has just failed.
    if (!previousDir.isEmpty() && !sameDir(previousDir, newProjectDir()) && !sameDir(previousDir, failedDir)) {
        const int r = _doc->load(previousDir, QString(), &config);
        if (r == 0 || r == -936) {
            _loadedSnapshot = false;
            projectLoaded(true);
            return 0;
        }
    }
    return createNew(newProjectDir(), config);
}

// ---- new ----

int MT::createNew(const QString &dirIn, const ProjectConfig &config)
{
    const QString dir = withSlash(dirIn);
    detachProject(true);
    _doc->newDocument(&config, true);
    _loadedSnapshot = false;
    const bool workDir = sameDir(dir, newProjectDir());
    // The directory is claimed before the first file is written into it; clearWorkDir() follows
    // only once the save has succeeded.
    if (workDir)
        claimWorkDir(dir);
    // Saving gives the document its directory and shows whether it can be written at all. In the
    // working directory the files written here are cleared again below.
    const int rc = _doc->saveAs(dir);
    if (rc != 0) {
        userDialogs().question(tr("Neues Projekt erstellen"),
                               tr("Das Projekt-Verzeichnis \"%1\" kann nicht angelegt werden,\noder die Projekt-Dateien "
                                  "können nicht geschrieben werden.\nÜberprüfen Sie Speicherplatz und "
                                  "Zugriffsberechtigungen!")
                                   .arg(dir),
                               {tr("Abbruch")}, 0, 0);
    } else if (workDir) {
        // Only the journals started next describe the project in the working directory.
        clearWorkDir(dir);
    }
    if (rc == 0) {
        projectLoaded(true);
    } else {
        // Where the project could not be saved its journals cannot run either: the empty
        // project stays without a directory until the user chooses one.
        attachEmptyProject();
    }
    // The working directory holds no project file: its copy comes at once, not with the
    // first upkeep, so that a crash in the first seconds restores the project whole.
    if (workDir && _doc->isLogging())
        _doc->saveProjectLog();
    if (_settings->restoreLayoutFromProject)
        _loadSettingsFromFile(MTSettings::projectSettingsFile());
    _controllers.box->ClearFilter();
    // Shows the first 60 seconds, counted in samples: at 48000 that is 2,880,000.
    _controllers.box->arranger()->timeViewChanged(0, LocatorPos(60) * config.sampleRate);
    // Each track takes 1000 units of height, up to 4500: 4 tracks give 4000, 8 tracks are cut to
    // 4500.
    _controllers.box->arranger()->trackViewChanged(0, std::min(config.tracks * 1000, 4500));
    logMessage("MT::createNew Current Project Dir: %s", qPrintable(_doc->ProjectDir()));
    // The code of the failed save is returned although an empty project is attached by now;
    // doFileNew() needs it to ask for another directory.
    return rc;
}

// Loads the reference project without attaching it, copies its files to the new directory, turns
// the document's audio paths to the copies and saves it there. A failure returns before
// projectLoaded(), with the old project already detached, so the caller has to attach one.
int MT::createNewFromReference(const QString &dirIn)
{
    const QString dir = withSlash(dirIn);
    const QString reference = withSlash(_settings->referenceProjectPath);
    int rc = load(reference, QString(), false);
    if (rc != 0 && rc != -936)
        return rc;
    {
        // The directory's size is the full length of the progress bar. The block closes the
        // progress window before the next steps run.
        CopyProgress progress(this, tr("Dateien kopieren..."), directorySize(reference));
        rc = copyAllFilesInDirectory(reference, dir, &progress);
    }
    if (rc != 0)
        return rc;
    // The copied journals tell the history of the reference project and must not be replayed on
    // the new one.
    MTDoc::deleteLogFiles(dir);
    // The paths change before the save, so that the written files already name the copies:
    // "/ref/a.wav" becomes "/new/a.wav".
    rc = _doc->replaceAudioFileDirs(reference, dir);
    if (rc == 0)
        rc = _doc->saveAs(dir);
    if (rc != 0)
        return rc;
    // The working directory keeps no project files of its own: openAtStartup() takes an
    // arranger.xml there as work to be restored.
    if (sameDir(dir, newProjectDir())) {
        for (const char *name : {"project.xml", "arranger.xml", "clipboard.xml"})
            QFile::remove(dir + QLatin1String(name));
    }
    _loadedSnapshot = false;
    projectLoaded(true);
    updateCaption();
    return 0;
}

namespace {

// The rates of the new-project dialog that the sound card serves; an engine without a
// device refuses none.
QList<int> newProjectRates(IProjectEngine *engine, const AudioDeviceConfig &device)
{
    QList<int> rates;
    for (const int rate : {44100, 48000, 88200, 96000}) {
        // Only the rate varies in this copy; devices and buffers stay as set, so a listed rate
        // fits the device as it is configured.
        AudioDeviceConfig config = device;
        config.sampleRate = rate;
        if (!engine || engine->isFormatSupported(config) == 0)
            rates << rate;
    }
    return rates;
}

} // namespace

// Creates a project from the settings or the dialog and repeats until one attempt succeeds or the
// user gives up. A dialogMode of 0 or less follows the setting, 1 shows the dialog, and a higher
// value starts without it.
int MT::doFileNew(bool atStart, int dialogMode)
{
    const QString oldDir = _doc->ProjectDir();
    int rc = _testOpenRecord(tr("Neues Projekt erstellen"));
    if (rc != 0)
        return logFailure("doFileNew", "_testOpenRecord( tr( \"Neues Projekt erstellen\" ) )", rc);
    rc = _testSave(tr("Neues Projekt erstellen"),
                   tr("Soll das aktuelle Projekt \"%1\" gespeichert werden?\nAchtung: alle Dateien im Verzeichnis %2 "
                      "werden sonst gelöscht!")
                       .arg(_doc->ProjectName(), _settings->newProjectDir));
    if (rc != 0)
        return logFailure("doFileNew", "_testSave( ... )", rc);

    NewProjectRequest request;
    request.dir = newProjectDir();
    request.sampleRate = _settings->sampleRate;
    request.tracks = _settings->newProjectTracks;
    request.useReference = _settings->useReferenceProject;
    request.referenceAvailable = _settings->hasReferenceProject();
    request.atStart = atStart;
    request.recentProjects = _settings->recentProjects();
    request.referencePath = _settings->referenceProjectPath;
    request.showDialog = _settings->newProjectDialog;
    request.supportedRates = newProjectRates(Engine(), _settings->audioDeviceConfig);
    bool showDialog = dialogMode <= 0 ? _settings->newProjectDialog : dialogMode == 1;
    const ProjectConfig settingsConfig = ProjectConfig::fromSettings(*_settings);
    for (;;) {
        if (showDialog) {
            if (!userDialogs().newProject(request)) {
                // At program start there is no earlier project to return to, so the caller learns
                // of the refusal at once.
                if (atStart)
                    return -938;
                // An attempt in an earlier round may have replaced the document, so the old
                // project has to be loaded again. One without a directory, or in the working
                // directory, gives way to a new project.
                if (sameDir(oldDir, newProjectDir()) || oldDir.isEmpty())
                    return createNew(newProjectDir(), settingsConfig);
                const int r = load(oldDir, QString(), true);
                if (r != 0 && r != -936)
                    return createNew(newProjectDir(), settingsConfig);
                return -938;
            }
            // Stored before the project is created, so that the choices last even if creating it
            // fails.
            _settings->newProjectDialog = request.showDialog;
            _settings->newProjectTracks = request.tracks;
            _settings->sampleRate = request.sampleRate;
            _settings->useReferenceProject = request.useReference;
            if (request.openExisting)
                return load(request.dir, QString(), true);
        }
        const QString dir = withSlash(request.dir);
        const ProjectConfig config{request.sampleRate, request.tracks};
        // The reference is checked again here, since without the dialog the request comes straight
        // from the settings, where the option may be on without a usable reference project.
        if (request.useReference && _settings->hasReferenceProject()) {
            if (createNewFromReference(dir) == 0)
                break;
            userDialogs().question(tr("Neues Projekt erstellen"),
                                   tr("Das Projekt-Verzeichnis \"%1\" kann nicht angelegt werden,\noder die "
                                      "Projektvorlage \"%2\" kann nicht kopiert werden.\nÜberprüfen Sie Speicherplatz "
                                      "und Zugriffsberechtigungen!")
                                       .arg(dir, _settings->referenceProjectPath),
                                   {tr("Abbruch")}, 0, 0);
        } else if (createNew(dir, config) == 0) {
            break;
        }
        // The next round must ask, even where the settings hide the dialog: the same request would
        // otherwise fail again without end.
        showDialog = true;
    }
    if (!sameDir(request.dir, newProjectDir()))
        addRecentProject(withSlash(request.dir));
    return 0;
}

int MT::fileNew()
{
    return doFileNew(false, 0);
}

// Decides in fixed order: a path given at start, then work left in the working directory, then a
// new project.
int MT::openAtStartup(const QString &projectPath, int dialogMode)
{
    if (!projectPath.isEmpty())
        return load(projectPath, QString(), true);
    const QString work = newProjectDir();
    // A project handed over by the database is whole once unpacked, even when the last run
    // was killed while it moved the files into place.
    if (!work.isEmpty() && QFileInfo(work).isDir())
        finishSingleFileUnpack(work, {QLatin1String(kWorkDirMarker)});
    // Journals alone are enough, because createNew() leaves no project file in the working
    // directory. An arranger.xml without journals is a project unpacked there by a hand-over.
    if (!work.isEmpty() && (MTDoc::hasLogFiles(work) || QFileInfo::exists(work + QStringLiteral("arranger.xml"))))
        return load(work, QString(), true);
    return doFileNew(true, dialogMode);
}

// ---- open ----

int MT::fileOpen()
{
    const QString oldDir = _doc->ProjectDir();
    int rc = _testOpenRecord(tr("Projekt öffnen"));
    if (rc != 0)
        return logFailure("fileOpen", "_testOpenRecord( tr( \"Projekt öffnen\" ) )", rc);
    rc = _testSave(tr("Projekt öffnen"),
                   tr("Soll das aktuelle Projekt \"%1\" gespeichert werden?\n").arg(_doc->ProjectName()));
    if (rc != 0)
        return logFailure("fileOpen", "_testSave( tr( \"Projekt öffnen\" ), ... )", rc);
    // The project is detached before a directory is chosen, so cancelling the dialog cannot simply
    // return: the old project is loaded again below, or a new one is created.
    detachProject(true);
    QString dir = userDialogs().existingDirectory(tr("Projekt öffnen"), oldDir);
    if (dir.isEmpty()) {
        if (oldDir.isEmpty() || sameDir(oldDir, newProjectDir()))
            return createNew(newProjectDir(), ProjectConfig::fromSettings(*_settings));
        dir = oldDir;
    }
    // Hidden and system files count as content too. Only a directory with no entry at all becomes
    // a new project; anything else must load, so that nobody's files are taken over.
    if (!QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        return load(dir, QString(), true);
    return createNew(withSlash(dir), ProjectConfig::fromSettings(*_settings));
}

// The directory is not checked here: if it is gone, load() reports it and finds the way back.
int MT::fileOpenRecent(const QString &dir)
{
    int rc = _testOpenRecord(tr("Projekt öffnen"));
    if (rc != 0)
        return logFailure("fileOpenRecent", "_testOpenRecord( tr( \"Projekt öffnen\" ) )", rc);
    rc = _testSave(tr("Projekt öffnen"),
                   tr("Soll das aktuelle Projekt \"%1\" gespeichert werden?\n").arg(_doc->ProjectName()));
    if (rc != 0)
        return logFailure("fileOpenRecent", "_testSave( tr( \"Projekt öffnen\" ), ... )", rc);
    return load(dir, QString(), true);
}

// ---- save ----

int MT::askAboutUnreadFiles()
{
    for (int part : {MTDoc::ArrangementPart, MTDoc::PoolPart}) {
        // A stand-in nobody changed replaces nothing: the file simply stays.
        if (!_doc->standInChanged(part))
            continue;
        const MTDoc::UnreadFile &unread = _doc->unreadFile(part);
        const QString text = part == MTDoc::ArrangementPart
            ? tr("Das Arrangement \"%1\" konnte beim Öffnen nicht gelesen werden (%2).\nAn seiner Stelle wurde ein "
                 "leeres Arrangement bearbeitet.\n\nSoll die Datei durch das bearbeitete Arrangement ersetzt werden? "
                 "Sonst bleibt sie, wie sie ist, und die Änderungen am Arrangement werden nicht gespeichert.")
            : tr("Das Clipboard \"%1\" konnte beim Öffnen nicht gelesen werden (%2).\nAn seiner Stelle wurde ein "
                 "leeres Clipboard bearbeitet.\n\nSoll die Datei durch das bearbeitete Clipboard ersetzt werden? "
                 "Sonst bleibt sie, wie sie ist, und die Änderungen am Clipboard werden nicht gespeichert.");
        const int answer =
            userDialogs().question(tr("Projekt speichern"), text.arg(QDir::toNativeSeparators(unread.path), unread.reason),
                                   {tr("Datei behalten"), tr("Datei ersetzen"), tr("Abbruch")}, 0, 2);
        // A negative answer counts as the cancel button. The callers then stop before they write
        // any project file.
        if (answer == 2 || answer < 0)
            return -938;
        if (answer == 1)
            _doc->replaceUnreadFile(part);
    }
    return 0;
}

int MT::fileSave()
{
    // The working directory is no lasting place for a project, so its first save has to ask for a
    // name.
    if (_doc->ProjectDir().isEmpty() || sameDir(_doc->ProjectDir(), newProjectDir()))
        return fileSaveAs();
    if (askAboutUnreadFiles() != 0)
        return -938;
    storeEditorSetups();
    // Forgets earlier write errors, so that showSaveFailure() gives the reason for this save and
    // not for an older one.
    clearWriteFailure();
    const int rc = _doc->save();
    if (rc != 0)
        showSaveFailure(_doc->ProjectName(), _doc->ProjectDir());
    if (!MTDoc::hasLogFiles(_doc->ProjectDir()))
        _doc->setModified(false);
    // Journals start anew after the save. If they cannot, the user is only warned, and the result
    // of the save stands.
    if (_doc->startLogging(true, true, true) != 0)
        warnUnloggedOnce();
    updateCaption();
    _storeSettingsToFile(_doc->ProjectDir() + QStringLiteral("settings.xml"), false);
    logMessage("MT::fileSave Current Project Dir: %s", qPrintable(_doc->ProjectDir()));
    return rc;
}

// Turns the working directory into the user's project: saves in place, renames the directory or
// else copies it, and loads the document from the target. On return, copied tells which of the two
// was done.
int MT::saveAsFromWorkDir(const QString &target, const QString &oldDir, bool &copied)
{
    copied = false;
    int rc = _doc->save();
    if (rc != 0)
        return rc;
    // The document lets go of the directory before it is moved: an empty one takes its place until
    // the load from the target below.
    detachProject(true);
    const ProjectConfig settingsConfig = ProjectConfig::fromSettings(*_settings);
    _doc->newDocument(&settingsConfig, true);
    const ProjectConfig config = ProjectConfig::fromSettings(*_settings);
    QString from = oldDir;
    // Cuts the closing slash, which oldDir must have: "/work/" becomes "/work". Without one the
    // last letter of the name would go.
    from.chop(1);
    // The folder's new name reaches the disk before anything is written under it.
    if (!QFileInfo::exists(target) && renameDurably(from, target)) {
        // The renamed directory is the user's project now, no longer the working directory.
        unmarkWorkDir(target);
    } else if (checkDiskSpace(this, QFileInfo(target).absolutePath(), directorySize(oldDir) + 1048576)) {
        // Space matters only once renaming has failed, as a rename on the same disk needs none.
        // This is the user's refusal to go on with too little, so no copy has begun.
        rc = -938;
    } else {
        {
            CopyProgress progress(this, tr("Dateien kopieren..."), directorySize(oldDir));
            rc = copyAllFilesInDirectory(oldDir, target, &progress);
        }
        // The copy brings the marker along, and with it the target would still count as a working
        // directory.
        unmarkWorkDir(target);
        copied = true;
        // Half a copy is of no use. The originals are still whole, and the old directory is loaded
        // again below.
        if (rc != 0)
            QDir(target).removeRecursively();
    }
    if (rc == 0) {
        rc = _doc->load(withSlash(target), QString(), &config);
        if (rc == 0)
            rc = _doc->replaceAudioFileDirs(oldDir, withSlash(target));
        // The originals go only after the copy has been loaded and its audio paths changed. After
        // a rename there is nothing left to clear.
        if (rc == 0 && copied)
            clearWorkDir(oldDir);
    }
    if (rc != 0)
        _doc->load(oldDir, QString(), &config);
    _loadedSnapshot = false;
    projectLoaded(true);
    return rc;
}

// Asks for a target that must not exist yet, then takes one of three ways: a plain first save, the
// move out of the working directory, or a full copy of a named project, whose old directory stays.
int MT::fileSaveAs()
{
    int rc = _testOpenRecord(tr("Projekt speichern"));
    if (rc != 0)
        return logFailure("fileSaveAs", "_testOpenRecord( tr( \"Projekt speichern\" ) )", rc);
    const int external = _countNonLocalFiles();
    bool copyExternal = false;
    QString start = _doc->ProjectDir();
    // The slash has to go for the next step to give the parent: "/p/song" leads to "/p", while
    // "/p/song/" would lead to "/p/song".
    if (start.endsWith(QLatin1Char('/')))
        start.chop(1);
    start = start.isEmpty() ? userDocumentsDir() : QFileInfo(start).absolutePath();
    QString target = CustomFileDialog::getSaveFileName(
        start, QStringLiteral("*.*"), this, "saveAs", tr("Projekt speichern"), nullptr,
        external >= 1 ? &copyExternal : nullptr,
        external >= 1 ? tr("Alle externe Audiodateien in Projektverzeichnis kopieren") : QString());
    if (target.isEmpty())
        return -938;
    // A closing slash would make the target its own parent in the check below. The size test keeps
    // a bare "/" from becoming empty.
    while (target.size() > 1 && target.endsWith(QLatin1Char('/')))
        target.chop(1);
    if (QFileInfo::exists(target)) {
        userDialogs().question(
            tr("Projekt speichern"),
            tr("Das Projekt \"%1\" kann nicht in ein vorhandenes Verzeichnis oder eine Datei gespeichert werden.")
                .arg(_doc->ProjectName()),
            {tr("Abbruch")}, 0, 0);
        return -984;
    }
    const QString parent = QFileInfo(target).absolutePath();
    // A project inside another one is allowed, but only the first button goes on; any other answer
    // ends the flow.
    if (QFileInfo::exists(parent + QStringLiteral("/project.xml"))) {
        const int answer = userDialogs().question(
            tr("Projekt speichern"),
            tr("Das Verzeichnis %1 enthält bereits ein Projekt.\nMöchten Sie tatsächlich das Projekt in einem "
               "Unterverzeichnis speichern?")
                .arg(parent),
            {tr("Ja"), tr("Nein")}, 1, 1);
        if (answer != 0)
            return -938;
    }
    // Kept from before the save, since a successful one changes the document's directory.
    const QString oldName = _doc->ProjectName();
    const QString oldDir = _doc->ProjectDir();
    storeEditorSetups();
    clearWriteFailure();
    if (oldDir.isEmpty()) {
        // The empty project without a directory: its first save.
        rc = _doc->saveAs(withSlash(target));
        if (rc == 0)
            projectLoaded(true);
    } else if (sameDir(oldDir, newProjectDir())) {
        bool copied = false;
        rc = saveAsFromWorkDir(target, oldDir, copied);
    } else {
        // True means the user declined. The parent is measured because the target does not exist
        // yet, and 1048576 bytes are added as a reserve: a 50 MiB project asks for 51 MiB.
        bool refused = checkDiskSpace(this, parent, directorySize(oldDir) + 1048576);
        // Stays so when the copy is refused, which ends the flow without an error message.
        int copy = -938;
        // The journals stop here, so that the copy takes them whole; their files stay in the
        // old directory until the new one holds every step saved: a kill at any moment leaves
        // one of the two directories restoring all the work.
        _doc->stopLogging(true, true);
        if (!refused) {
            CopyProgress progress(this, tr("Dateien kopieren..."), directorySize(oldDir));
            copy = copyAllFilesInDirectory(oldDir, target, &progress);
        }
        MTDoc::reachStage("copied");
        if (copy == 0) {
            // The copied journals describe the old directory's history, not the new one.
            MTDoc::deleteLogFiles(withSlash(target));
            MTDoc::reachStage("copied journals deleted");
            // Audio paths are changed before the save, so the new project's files never point back
            // to the old directory.
            rc = _doc->replaceAudioFileDirs(oldDir, withSlash(target));
            if (rc == 0)
                rc = _doc->saveAs(withSlash(target));
            if (rc == 0) {
                MTDoc::deleteLogFiles(oldDir);
                MTDoc::reachStage("old journals deleted");
            }
        } else {
            rc = copy;
            // After a refusal nothing was copied, so there is nothing to remove.
            if (!refused)
                QDir(target).removeRecursively();
        }
        // Logging was stopped even for a refused or failed copy, so it has to start again on every
        // way, in whichever directory the document now names.
        if (_doc->startLogging(true, true, true) != 0)
            warnUnloggedOnce();
        updateCaption();
    }
    if (rc == 0) {
        if (copyExternal)
            logMessage("MT::fileSaveAs(): copying external audio needs the clip pool controller");
        addRecentProject(_doc->ProjectDir());
    } else if (rc != -938) {
        showSaveFailure(oldName, target);
    }
    updateCaption();
    // An empty project whose first save failed still has no directory; the file name would then
    // point to the current directory.
    if (!_doc->ProjectDir().isEmpty())
        _storeSettingsToFile(_doc->ProjectDir() + QStringLiteral("settings.xml"), false);
    logMessage("MT::fileSaveAs Current Project Dir: %s", qPrintable(_doc->ProjectDir()));
    return rc;
}

// ---- single-file hand-over ----

int MT::loadProjectFromFile(const QString &file)
{
    int rc = _testOpenRecord(tr("Projekt aus Datenbank laden"));
    if (rc != 0)
        return logFailure("loadProjectFromFile", "_testOpenRecord( tr( \"Projekt aus Datenbank laden\" ) )", rc);
    rc = _testSave(tr("Projekt aus Datenbank laden"),
                   tr("Soll das aktuelle Projekt \"%1\" gespeichert werden?\nAchtung: alle Dateien im Verzeichnis %2 "
                      "werden sonst gelöscht!")
                       .arg(_doc->ProjectName(), _settings->newProjectDir));
    if (rc != 0)
        return logFailure("loadProjectFromFile", "_testSave( ... )", rc);
    // Read before detaching and unpacking, as the way back if the file cannot be used.
    const QString previousDir = _doc->ProjectDir();
    const QString work = newProjectDir();
    detachProject(true);
    claimWorkDir(work);
    // Comes after the claim: a directory that is still unmarked and holds other files is refused
    // before anything in it is deleted.
    if (!isMarkedWorkDir(work) && holdsForeignFiles(work)) {
        // Unpacking would mix the project with files that are not its own.
        userDialogs().question(tr("Projekt laden"), tr("Das Projekt \"%1\" konnte nicht geladen werden.").arg(work),
                               {tr("Abbruch")}, 0, 0);
        recoverAfterFailedLoad(QString(), previousDir, true);
        return -984;
    }
    // Leftovers of an earlier project would mix with the unpacked files, so the directory is
    // emptied first.
    clearWorkDir(work);
    {
        CopyProgress progress(this, tr("Project laden..."), fileSize(file));
        // The folder stays the program's own: the next hand-over empties it again.
        rc = LoadDirFromSingleFile(work, file, &progress, {QLatin1String(kWorkDirMarker)});
    }
    if (rc != 0) {
        userDialogs().question(tr("Projekt laden"), tr("Das Projekt \"%1\" konnte nicht geladen werden.").arg(work),
                               {tr("Abbruch")}, 0, 0);
        recoverAfterFailedLoad(QString(), previousDir, true);
        return rc;
    }
    // From here on it is an ordinary load, which reports its own errors and recovers by itself.
    return load(work, QString(), true);
}

void MT::enableProjectActions(bool on)
{
    fileNewAction->setEnabled(on);
    fileOpenAction->setEnabled(on);
    fileSaveAsAction->setEnabled(on);
    // Switching on leaves the export disabled as long as no database is available.
    fileExportDB->setEnabled(on && dbAvailable());
}

// ---- disk space and external audio ----

qint64 MT::freeSpace(const QString &path)
{
    // A source that has been set replaces the query to the disk.
    return freeSpaceSource ? freeSpaceSource(path) : diskFreeSpace(path);
}

// Returns true when the caller must stop, not when there is room. With 60 MiB free and 51 needed
// it returns false without asking.
bool MT::checkDiskSpace(QWidget *, const QString &dir, qint64 needed)
{
    if (freeSpace(dir) >= needed)
        return false;
    const int answer = userDialogs().question(
        tr("Speicherplatz reicht nicht aus."),
        tr("Das Verzeichnis %1 bietet eventuell nicht ausreichend Platz für das Projekt.\n").arg(dir),
        {tr("Fortfahren"), tr("Abbrechen")}, 1, -1);
    // Only the first button, answer 0, goes on; closing the question with -1 refuses as well.
    return answer != 0;
}

namespace {

// Adds up over all clips it is handed, so one object can run through several lists. Returning 0
// reports no failure, which the caller checks after each run.
class CountNonLocalAudio : public s_executeForEachClip {
public:
    int execute(ref_ptr<ClipDoc> clip) override
    {
        total += countExternalRegionFiles(clip);
        return 0;
    }
    int total = 0;
};

} // namespace

// Covers the arrangement and the pool with one counter and does not filter duplicates: a file used
// by two clips counts twice. This does no harm, since fileSaveAs() only asks whether there is at
// least one.
int MT::_countNonLocalFiles()
{
    CountNonLocalAudio counter;
    int rc = forEachClip(ref_ptr<DocumentObject>(_doc->Arranger().get()), counter);
    if (rc != 0)
        return logFailure("_countNonLocalFiles", "forEachClip( Doc()->Arranger(), cb )", rc);
    rc = forEachClip(ref_ptr<DocumentObject>(_doc->ClipBoard().get()), counter);
    if (rc != 0)
        return logFailure("_countNonLocalFiles", "forEachClip( Doc()->ClipBoard(), cb )", rc);
    return counter.total;
}
