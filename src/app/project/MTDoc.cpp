/*
 * Holds the project in memory: it creates, imports, exchanges and releases the documents a user
 * edits, and records whether they changed. newDocument() and importArranger() both start by
 * releasing the old set, then build the arrangement, pool and three effect stacks, and attach the
 * project to them as observer. From then on a change in a document arrives in notify(), which sets
 * the flags that saving, snapshots and journal handling in MTDocFiles.cpp rely on. load() over
 * there uses the same release, attach and detach steps around reading the files. The remaining
 * functions turn system errors into German text and list audio that could not be opened.
 */
#include "app/project/MTDoc.h"

#include "SPOOLeditImport/SpooleditImport.h"

#include "control/settings/MTSettings.h"
#include "VST/FXStackDoc.h"
#include "basic/Globals.h"
#include "basic/WriteFailure.h"
#include "basic/XmlText.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "file/AudioFactory.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ProjectConfig ProjectConfig::fromSettings(const MTSettings &settings)
{
    // Filled by position, so the order must follow the declaration of ProjectConfig: rate first,
    // then tracks. Both are ints, and a swap would compile.
    return {settings.sampleRate, settings.newProjectTracks};
}

MTDoc::MTDoc()
    : _cbCmdMgr(std::make_unique<CommandManager>()), _mtCmdMgr(std::make_unique<CommandManager>()),
      _fxCmdMgr(std::make_unique<CommandManager>())
{
}

MTDoc::~MTDoc()
{
    // Called explicitly because it also detaches this observer; destroying the members alone would
    // only drop the references.
    releaseDocuments();
    // The managers' histories hold references into the documents; they go before them.
    _cbCmdMgr.reset();
    _mtCmdMgr.reset();
    _fxCmdMgr.reset();
}

// ---- the project file ------------------------------------------------------------------

void MTDoc::writeContent(XML::Output &out) const
{
    // These names and the handlers in read() define one format between them, used for project.xml
    // and for its journal copy project.xml.log. A name changed on one side only is no longer found
    // by the other.
    out.WriteElement("SampleRate", _sampleRate);
    out.WriteElement("CdrTitle", toXmlText(_cdrTitle));
    out.BeginElement("Settings");
    EditorSetup::writeSetups(_setups, out);
    out.EndElement();
}

void MTDoc::read(XML::Element &element)
{
    // The handlers write straight into the members, so a read that breaks off midway can leave
    // some of them overwritten. loadProjectFile() resets all three after a failure.
    element.Process({
        XML::Handler("SampleRate", &_sampleRate, 0, 0),
        XML::Handler("CdrTitle", readXmlText, &_cdrTitle),
        XML::Handler("Settings", readEditorSetups, _setups),
    });
}

// ---- parts -----------------------------------------------------------------------------

ref_ptr<ArrangerDoc> MTDoc::Arranger() const { return _arranger; }
ref_ptr<ClipBoardDoc> MTDoc::ClipBoard() const { return _cb; }
ref_ptr<FXStackDoc> MTDoc::MasterFXStack() const { return _masterFX; }
ref_ptr<FXStackDoc> MTDoc::Cutter1FXStack() const { return _cutter1FX; }
ref_ptr<FXStackDoc> MTDoc::Cutter2FXStack() const { return _cutter2FX; }

ref_ptr<ClipDoc> MTDoc::cutterClip(int index) const
{
    return index == 0 || index == 1 ? _cutterClips[index] : ref_ptr<ClipDoc>();
}

void MTDoc::setCutterClip(int index, const ref_ptr<ClipDoc> &clip)
{
    if (index != 0 && index != 1)
        return;
    // Setting the same clip again must not mark the project as changed.
    if (_cutterClips[index].get() == clip.get())
        return;
    _cutterClips[index] = clip;
    _modified = true;
}

QString MTDoc::ProjectName() const
{
    QString dir = _projectDir;
    // All trailing slashes go first, or the name after the last one would be empty:
    // "/music/Demo//" becomes "/music/Demo" and gives "Demo". A path without any slash is returned
    // whole, since lastIndexOf() then yields -1 and mid() starts at 0.
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    if (dir.isEmpty())
        return QString();
    return dir.mid(dir.lastIndexOf(QLatin1Char('/')) + 1);
}

QString MTDoc::CdrTitle() const
{
    return _cdrTitle.isEmpty() ? ProjectName() : _cdrTitle;
}

void MTDoc::setCdrTitle(const QString &title)
{
    // Compared with the title as shown, not as stored. With no title set in project "Demo",
    // entering "Demo" stores nothing, and the title goes on following the directory name.
    if (title == CdrTitle())
        return;
    _cdrTitle = title;
    _modified = true;
}

void MTDoc::setModified(bool modified)
{
    _modified = modified;
    // The stacks carry change flags of their own which isModified() also asks, so clearing
    // _modified alone would not make the project count as unchanged.
    for (FXStackDoc *s : {_masterFX.get(), _cutter1FX.get(), _cutter2FX.get()})
        if (s)
            s->setParamsChanged(modified);
}

bool MTDoc::isModified() const
{
    // A changed effect parameter may so far be known only to its stack. checkFXModification()
    // later clears the stack's flag but sets _modified first, so the answer stays true.
    for (FXStackDoc *s : {_masterFX.get(), _cutter1FX.get(), _cutter2FX.get()})
        if (s && s->paramsChanged())
            return true;
    return _modified;
}

int MTDoc::notify(ObservedSubject *subject, Event *event)
{
    _modified = true;
    _snapshotNeeded = true;
    // A document standing in for an unreadable file has been edited. saveAs() does not write it
    // over that file, and keeps its journal on account of this flag.
    if (subject == _arranger.get() && !_unread[ArrangementPart].path.isEmpty())
        _standInChanged[ArrangementPart] = true;
    if (subject == _cb.get() && !_unread[PoolPart].path.isEmpty())
        _standInChanged[PoolPart] = true;
    return ObservedSubject::notify(new ChildChangedEvent(event, subject));
}

// ---- documents -------------------------------------------------------------------------

void MTDoc::releaseDocuments()
{
    // Has to come before the pointers are cleared, because detaching goes through them. A document
    // still referenced elsewhere would otherwise keep this project as its observer.
    detachDocuments();
    // Whatever comes next is read anew or made new.
    for (int part : {ArrangementPart, PoolPart}) {
        _unread[part] = UnreadFile();
        _standInChanged[part] = false;
    }
    _arranger = nullptr;
    _cb = nullptr;
    _cutterClips[0] = nullptr;
    _cutterClips[1] = nullptr;
    _masterFX = nullptr;
    _cutter1FX = nullptr;
    _cutter2FX = nullptr;
}

void MTDoc::attachDocuments()
{
    // The isAttached() test makes repeated calls harmless: documents already observed are skipped,
    // so each change is reported once.
    for (ObservedSubject *s : std::initializer_list<ObservedSubject *>{
             _arranger.get(), _cb.get(), _masterFX.get(), _cutter1FX.get(), _cutter2FX.get()})
        if (s && !s->isAttached(this))
            s->attach(this);
}

void MTDoc::detachDocuments()
{
    for (ObservedSubject *s : std::initializer_list<ObservedSubject *>{
             _arranger.get(), _cb.get(), _masterFX.get(), _cutter1FX.get(), _cutter2FX.get()})
        if (s && s->isAttached(this))
            s->detach(this);
}

void MTDoc::replaceUnreadFile(int part)
{
    if (part != ArrangementPart && part != PoolPart)
        return;
    // saveAs() spares a file only while the path here is set; with it empty, the next save writes
    // the document. The modified flag is not touched.
    _unread[part] = UnreadFile();
    _standInChanged[part] = false;
}

int MTDoc::createProjectDir(const QString &dir)
{
    return makePath(dir) ? 0 : rc::PROJECT_DIR;
}

void MTDoc::newDocument(const ProjectConfig *config, bool takeRate)
{
    // Project directory, command managers and the modified flags are left as they are; callers
    // deal with those themselves.
    releaseDocuments();
    _cb = ref_ptr<ClipBoardDoc>(new ClipBoardDoc());
    // The 8 applies only without a configuration. A default-constructed ProjectConfig brings 4
    // tracks.
    _arranger = ref_ptr<ArrangerDoc>(new ArrangerDoc(config ? config->tracks : 8));
    _masterFX = ref_ptr<FXStackDoc>(new FXStackDoc(FXStackDoc::kRackSlots));
    _cutter1FX = ref_ptr<FXStackDoc>(new FXStackDoc(FXStackDoc::kRackSlots));
    _cutter2FX = ref_ptr<FXStackDoc>(new FXStackDoc(FXStackDoc::kRackSlots));
    // One object serves every project of the run: what the last project's file held must
    // not carry over into a new one (a snapshot, read without its project file, keeps it).
    if (takeRate) {
        _sampleRate = config ? config->sampleRate : 44100;
        forgetProjectFileValues();
    }
    attachDocuments();
}

void MTDoc::forgetProjectFileValues()
{
    // The sample rate is deliberately not among these values: importArranger() calls this and then
    // hands the current rate to the importer.
    _cdrTitle.clear();
    for (EditorSetup &s : _setups)
        s = EditorSetup();
}

void MTDoc::installSpooleditImporter()
{
    importer = [](const QString &source, int &sampleRate, int &rc) {
        ref_ptr<ArrangerDoc> arrangement;
        // Works on a copy, so that the caller's rate changes only on success. At 44100, a file
        // reporting 48000 sets 48000, while one reporting 0 leaves 44100.
        int frequency = sampleRate;
        importArrangementFile(arrangement, source, frequency);
        // The parameter hides the namespace of the same name, but a name before "::" is looked up
        // among namespaces and types only, so rc::FILE_OPEN still resolves.
        rc = arrangement ? 0 : rc::FILE_OPEN;
        if (arrangement && frequency > 0)
            sampleRate = frequency;
        return arrangement;
    };
}

int MTDoc::importArranger(const QString &dir, const QString &source)
{
    // The journals belong to the old documents and the old directory, so they are closed before
    // either is exchanged.
    _mtCmdMgr->closeLog();
    _cbCmdMgr->closeLog();
    releaseDocuments();
    // Must happen before the importer runs: any entry found in this list afterwards makes the
    // import count as partial.
    clearLoadErrors();
    _projectDir = dir;
    setCurrentProjectDir(_projectDir);
    // The older editor's arrangement brings no project file of ours.
    forgetProjectFileValues();

    // Starts at 0 because an importer may leave it untouched. If no arrangement comes back, 0 and
    // -936 both end as rc::FILE_OPEN, and other codes are passed on.
    int rc = 0;
    ref_ptr<ArrangerDoc> imported;
    if (importer) {
        ClipRegion::usePlaceholders = true;
        imported = importer(source, _sampleRate, rc);
        ClipRegion::usePlaceholders = false;
    }
    if (!imported) {
        // Every controller, the engine and the journals need documents: a failed import
        // leaves an empty project, never one without an arrangement.
        newDocument(nullptr, false);
        _modified = true;
        _snapshotNeeded = false;
        // -936 means a partial arrangement: without any, the import failed.
        const int result = rc != 0 && rc != -936 ? rc : rc::FILE_OPEN;
        RM_LOG_FAILURE("importArrangementFile( source, _sampleRate )", result);
        return result;
    }
    _arranger = imported;
    // An import supplies only the arrangement. The other documents are created empty, since
    // saveAs() refuses to work when one of them is null.
    _cb = ref_ptr<ClipBoardDoc>(new ClipBoardDoc());
    _masterFX = ref_ptr<FXStackDoc>(new FXStackDoc(FXStackDoc::kRackSlots));
    _cutter1FX = ref_ptr<FXStackDoc>(new FXStackDoc(FXStackDoc::kRackSlots));
    _cutter2FX = ref_ptr<FXStackDoc>(new FXStackDoc(FXStackDoc::kRackSlots));
    ClipRegion::usePlaceholders = true;
    attachDocuments();
    ClipRegion::usePlaceholders = false;
    // Nothing of the import is in this project's files yet, so it counts as unsaved work.
    _modified = true;
    _snapshotNeeded = false;
    // An arrangement with gaps (the importer said so, or reported what it left out) is a
    // partial import: usable, yet the user must learn of it.
    const int result = rc == -936 || !loadErrors().isEmpty() ? -936 : 0;
    // Audio gone since the old project was made leaves it whole, but not silently so.
    reportMutedAudioFiles(source);
    // The result was settled before the muted files were reported, as that report adds to the same
    // error list. In the other order a single missing audio file would turn a complete import into
    // -936.
    return result;
}

QString MTDoc::readFailureInWords(int errnum)
{
    switch (errnum) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("MTDoc", "keine Berechtigung zum Lesen");
    case ELOOP:
        return QCoreApplication::translate("MTDoc", "ein Verweis, der im Kreis führt");
    // Meant for entries known to exist, where "not found" can only concern the target of a link.
    // audioFailureReason() therefore handles a plainly missing file itself before coming here.
    case ENOENT:
        return QCoreApplication::translate("MTDoc", "ein Verweis, der ins Leere führt");
    case EIO:
        return QCoreApplication::translate("MTDoc", "ein Lesefehler des Datenträgers");
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
        return QCoreApplication::translate("MTDoc", "die Freigabe ist nicht erreichbar");
    default:
        return writeFailureInWords(errnum);
    }
}

namespace {

// Why an audio file could not be opened, in the user's words. Opened without waiting: a pipe
// in its place must not hold the report.
QString audioFailureReason(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Copied at once, since later library calls may overwrite errno.
        const int error = errno;
        return error == ENOENT ? QCoreApplication::translate("MT", "die Datei fehlt") : MTDoc::readFailureInWords(error);
    }
    QString reason;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = MTDoc::readFailureInWords(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = QCoreApplication::translate("MT", "an ihrer Stelle steht ein Verzeichnis");
    } else if (!S_ISREG(st.st_mode)) {
        reason = QCoreApplication::translate("MT", "sie ist keine gewöhnliche Datei");
    } else if (st.st_size == 0) {
        reason = QCoreApplication::translate("MT", "die Datei ist leer");
    } else {
        // Opening can succeed where reading fails, so one byte is tried. If that works, access is
        // not the problem and only the content is left as the reason.
        char byte = 0;
        if (::read(fd, &byte, 1) < 0)
            reason = MTDoc::readFailureInWords(errno);
        else
            reason = QCoreApplication::translate("MT", "ihr Format ist unbekannt, oder sie ist beschädigt");
    }
    ::close(fd);
    return reason;
}

} // namespace

void MTDoc::reportMutedAudioFiles(const QString &source)
{
    QString muted;
    if (AudioFactory *fab = Globals::AudioFab()) {
        // Placeholders are recognised by the suffix ".alg" on the original path: "take.wav.alg"
        // stands for "take.wav", so the last four characters are cut off for the list and for the
        // check.
        QStringList paths = fab->openFilePaths();
        paths.sort();
        // Each with its reason: a missing file wants another step than one without permission.
        for (const QString &path : std::as_const(paths))
            if (path.endsWith(QLatin1String(".alg")))
                muted += path.chopped(4) + QStringLiteral(" (") + audioFailureReason(path.chopped(4))
                    + QStringLiteral(")\n");
    }
    // With nothing muted the error list stays untouched. The file list is joined on after arg()
    // has run, so a "%1" inside a file name is not replaced.
    if (!muted.isEmpty())
        appendLoadError(QCoreApplication::translate("MT", "Es konnten nicht alle Audiodateien des Projektes "
                                                          "\"%1\"\ngeladen werden. Folgende Dateien wurden "
                                                          "stummgeschaltet:\n")
                            .arg(source) +
                        muted);
}

int MTDoc::replaceAudioFileDirs(const QString &oldPath, const QString &newPath)
{
    // A manager of its own keeps the replacement out of the project's histories and journals.
    CommandManager cmdmgr;
    CommandGroup group(cmdmgr, QStringLiteral("replace path"));
    int r = RecursiveReplaceAudioFileDirs(&cmdmgr, ref_ptr<DocumentObject>(_arranger), oldPath, newPath);
    if (r != 0) {
        RM_LOG_FAILURE("RecursiveReplaceAudioFileDirs( &cmdmgr, Arranger(), oldpath, newpath )", r);
        return r;
    }
    r = RecursiveReplaceAudioFileDirs(&cmdmgr, ref_ptr<DocumentObject>(_cb), oldPath, newPath);
    if (r != 0) {
        RM_LOG_FAILURE("RecursiveReplaceAudioFileDirs( &cmdmgr, ClipBoard(), oldpath, newpath )", r);
        return r;
    }
    r = group.end();
    if (r != 0)
        return r;
    // Reached only after both passes and the end of the group succeeded; a failure returns earlier
    // and leaves the three histories in place.
    _mtCmdMgr->clear();
    _cbCmdMgr->clear();
    _fxCmdMgr->clear();
    return 0;
}
