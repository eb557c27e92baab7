// The project on disk: loading with its journals, saving, journal copies and snapshots.

#include "app/project/MTDoc.h"

#include "VST/FXStackDoc.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Streams.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/command/JournalRecovery.h"
#include "doc/command/LoadErrors.h"
#include "doc/command/ProjectFiles.h"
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

namespace {

// The texts of this file, in the translation context "MTDoc" (lupdate reads the qualified calls).
struct MTDocFilesText {
    Q_DECLARE_TR_FUNCTIONS(MTDoc)
};

const char *const kLogFiles[] = {"project.xml.log",   "arranger.xml.log",  "clipboard.xml.log",
                                 "masterfx.xml.log",  "cutter1fx.xml.log", "cutter2fx.xml.log"};

// The file as it exists in the directory in any letter case, else the name as this program
// writes it.
QString existingOrNew(const QString &dir, const QString &name)
{
    const QString found = findProjectFile(dir, name);
    return found.isEmpty() ? dir + name : found;
}

// Switches the placeholders for unreadable audio on for one load, and off on every way out.
struct PlaceholderScope {
    PlaceholderScope() { ClipRegion::usePlaceholders = true; }
    ~PlaceholderScope() { ClipRegion::usePlaceholders = false; }
};

// Two names of one directory: the same folder reached through a link or a trailing "/".
bool sameDirectory(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// Why a document file that is there could not be read, in the user's words. Opened without
// waiting (a pipe in its place must not hold the load), and read a byte: a share gone away
// answers only then.
QString unreadableReason(const QString &path, const QString &parseFailure, int part)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return MTDoc::readFailureInWords(errno);
    QString reason;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = MTDoc::readFailureInWords(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = MTDocFilesText::tr("an ihrer Stelle steht ein Verzeichnis");
    } else if (!S_ISREG(st.st_mode)) {
        reason = MTDocFilesText::tr("sie ist keine gewöhnliche Datei");
    } else {
        char byte = 0;
        if (::read(fd, &byte, 1) < 0)
            reason = MTDoc::readFailureInWords(errno);
    }
    ::close(fd);
    if (!reason.isEmpty())
        return reason;
    if (!parseFailure.isEmpty())
        return parseFailure;
    return part == MTDoc::ArrangementPart ? MTDocFilesText::tr("sie enthält kein Arrangement")
                                          : MTDocFilesText::tr("sie enthält kein Clipboard");
}

struct StackFile {
    const char *base;
    const char *root;
    const char *logName;
};
const StackFile kStacks[3] = {{"MasterFX", "MasterFX", "masterfx.xml.log"},
                              {"Cutter1FX", "CutterFX", "cutter1fx.xml.log"},
                              {"Cutter2FX", "CutterFX", "cutter2fx.xml.log"}};

} // namespace

int loadFXStackFile(const ref_ptr<FXStackDoc> &stack, const QString &dir, const QString &baseName, const char *root,
                    bool &journal)
{
    DocumentObject &doc = *stack;
    const QString copy = findProjectFile(dir, baseName + QStringLiteral(".xml.log"));
    if (!copy.isEmpty()) {
        journal = true;
        return loadXMLfromFile(doc, root, copy);
    }
    const QString saved = findProjectFile(dir, baseName + QStringLiteral(".xml"));
    if (saved.isEmpty())
        return rc::FILE_OPEN;
    return loadXMLfromFile(doc, root, saved);
}

void MTDoc::loadFXStacks(const QString &postfix, bool &journal)
{
    ref_ptr<FXStackDoc> *targets[3] = {&_masterFX, &_cutter1FX, &_cutter2FX};
    for (int i = 0; i < 3; ++i) {
        ref_ptr<FXStackDoc> stack(new FXStackDoc());
        if (loadFXStackFile(stack, _projectDir, QString::fromLatin1(kStacks[i].base) + postfix, kStacks[i].root,
                            journal) == 0) {
            // Files with fewer slots (older projects wrote none) stay readable as they are;
            // the rack gets its slots here, and the next save writes them.
            stack->ensureSlots(FXStackDoc::kRackSlots);
            *targets[i] = stack;
        }
    }
}

// The project file: its journal copy when there is one, else "project.xml". A copy that
// cannot be read is put aside and the saved file read instead.
int MTDoc::loadProjectFile(const ProjectConfig *config, bool &journal)
{
    const int rate = _sampleRate;
    const QString copy = findProjectFile(_projectDir, QStringLiteral("project.xml.log"));
    if (!copy.isEmpty()) {
        const int r = DocumentObject::load(copy);
        if (r == 0) {
            journal = true;
            return 0;
        }
        RM_LOG_FAILURE("DocumentObject::load( _projectDir + \"project.xml.log\" )", r);
        // The copy is rewritten every few seconds while the project is open: left where it
        // is, the next copy would replace it. Aside, it stays for the user to look at.
        const QString aside = keptAsideName(copy);
        QFile::rename(copy, aside);
        appendLoadError(fillPlaceholders(MTDocFilesText::tr("Die Sicherungskopie der Projektdatei \"%0\" ist nicht lesbar und wurde "
                                            "als \"%1\" aufbewahrt. Es wird die gespeicherte Projektdatei gelesen.\n"),
                                         {QDir::toNativeSeparators(copy), QDir::toNativeSeparators(aside)}));
        _sampleRate = rate;
        _cdrTitle.clear();
        for (EditorSetup &s : _setups)
            s = EditorSetup();
    }
    const QString saved = findProjectFile(_projectDir, QStringLiteral("project.xml"));
    const int r = saved.isEmpty() ? rc::FILE_OPEN : DocumentObject::load(saved);
    if (r == 0)
        return 0;
    RM_LOG_FAILURE("DocumentObject::load( _projectDir + \"project.xml\" )", r);
    // A partly read file leaves nothing of itself behind.
    _sampleRate = config ? config->sampleRate : 44100;
    _cdrTitle.clear();
    for (EditorSetup &s : _setups)
        s = EditorSetup();
    return r;
}

int MTDoc::load(const QString &dir, const QString &postfix, const ProjectConfig *config)
{
    _mtCmdMgr->closeLog();
    _cbCmdMgr->closeLog();
    releaseDocuments();
    clearLoadErrors();
    _projectDir = dir;
    setCurrentProjectDir(_projectDir);
    newDocument(config, postfix.isEmpty());
    detachDocuments();
    PlaceholderScope placeholders;
    bool journal = false;
    bool projectFileMissing = false;

    if (postfix.isEmpty()) {
        const int r = loadProjectFile(config, journal);
        if (r != 0) {
            // A working project may live only in its journals (it was never saved): those
            // are replayed under the defaults of the project file.
            const bool journals = !findProjectFile(_projectDir, QStringLiteral("arranger.xml.log")).isEmpty()
                || !findProjectFile(_projectDir, QStringLiteral("clipboard.xml.log")).isEmpty();
            if (!journals) {
                // Not a project: nothing may be written into this folder, so it stops being
                // the project directory.
                attachDocuments();
                _projectDir.clear();
                setCurrentProjectDir(QString());
                _modified = false;
                _snapshotNeeded = false;
                _loadedFromJournal = false;
                return r;
            }
            appendLoadError(fillPlaceholders(MTDocFilesText::tr("Die Projektdatei in \"%0\" ist nicht lesbar; Abtastrate, CD-Titel und "
                                                "Ansichten wurden auf ihre Vorgaben gesetzt.\n"),
                                             {QDir::toNativeSeparators(_projectDir)}));
            journal = true;
            projectFileMissing = true;
        }
    }

    bool haveArranger = false, havePool = false;
    using SavedLoader = std::function<ref_ptr<DocumentObject>(const QString &, QString *)>;
    auto loadPart = [&](int part, const QString &name, CommandManager &manager, const JournalDocumentKind &kind,
                        const SavedLoader &loadSaved) {
        const QString log = findProjectFile(_projectDir, name + postfix + QStringLiteral(".xml.log"));
        // A plain file is read; any other entry of the name (a folder, a link that leads
        // nowhere, a device) is not, yet it is there: the user's document, not a missing one.
        const QString saved = findProjectFile(_projectDir, name + postfix + QStringLiteral(".xml"));
        const QString entry = findProjectEntry(_projectDir, name + postfix + QStringLiteral(".xml"));
        ref_ptr<DocumentObject> document;
        bool standIn = false;
        QString parseFailure;
        if (!log.isEmpty()) {
            const JournalRecovery r = recoverFromJournal(manager, log, saved, kind);
            // An empty journal beside the saved file holds no step: that is no restored work.
            if (!r.fromSavedFile || !r.keptAside.isEmpty())
                journal = true;
            document = r.document;
            standIn = r.standIn;
            if (standIn && !saved.isEmpty())
                loadSaved(saved, &parseFailure); // only for the words of its failure
        } else if (!saved.isEmpty()) {
            document = loadSaved(saved, &parseFailure);
        }
        if (!entry.isEmpty() && (!document || standIn)) {
            // What shows instead is a stand-in: it must never take the file's place unasked.
            _unread[part] = {entry, unreadableReason(entry, parseFailure, part)};
            _standInChanged[part] = standIn && manager.undoCount() > 0;
            const QString text = part == ArrangementPart
                ? MTDocFilesText::tr("Das Arrangement \"%0\" kann nicht gelesen werden (%1). An seiner Stelle zeigt "
                                     "das Projekt ein leeres Arrangement. Die Datei wird beim Speichern nicht "
                                     "überschrieben und beim nächsten Öffnen wieder gelesen.\n")
                : MTDocFilesText::tr("Das Clipboard \"%0\" kann nicht gelesen werden (%1). An seiner Stelle zeigt "
                                     "das Projekt ein leeres Clipboard. Die Datei wird beim Speichern nicht "
                                     "überschrieben und beim nächsten Öffnen wieder gelesen.\n");
            appendLoadError(fillPlaceholders(text, {QDir::toNativeSeparators(entry), _unread[part].reason}));
            return standIn ? document : ref_ptr<DocumentObject>();
        }
        return document;
    };
    ref_ptr<DocumentObject> a = loadPart(ArrangementPart, QStringLiteral("arranger"), *_mtCmdMgr,
                                         arrangementJournalKind(), [](const QString &p, QString *failure) {
                                             return ref_ptr<DocumentObject>(ArrangerDoc::loadFromFile(p, failure));
                                         });
    if (ref_ptr<ArrangerDoc> arr = ref_ptr_cast<ArrangerDoc>(a)) {
        _arranger = arr;
        haveArranger = _unread[ArrangementPart].path.isEmpty();
    }
    ref_ptr<DocumentObject> c = loadPart(PoolPart, QStringLiteral("ClipBoard"), *_cbCmdMgr, clipboardJournalKind(),
                                         [](const QString &p, QString *failure) {
                                             return ref_ptr<DocumentObject>(ClipBoardDoc::loadFromFile(p, failure));
                                         });
    if (ref_ptr<ClipBoardDoc> pool = ref_ptr_cast<ClipBoardDoc>(c)) {
        _cb = pool;
        havePool = _unread[PoolPart].path.isEmpty();
    }
    loadFXStacks(postfix, journal);
    attachDocuments();
    // Regions whose audio could not be opened play silence: the user learns which, and why.
    reportMutedAudioFiles(_projectDir);

    if (_arranger) {
        _cutterClips[0] = nullptr;
        _cutterClips[1] = nullptr;
        setCutterClip(0, _arranger->findClipByUid(_setups[1].clipUid));
        setCutterClip(1, _arranger->findClipByUid(_setups[2].clipUid));
    }
    // A snapshot differs from the saved files the directory holds: closing must ask.
    _modified = journal || !postfix.isEmpty();
    _loadedFromJournal = journal;
    _snapshotNeeded = false;
    return haveArranger && havePool && !projectFileMissing ? rc::OK : rc::PARTLY_LOADED;
}

int MTDoc::saveAs(const QString &dir)
{
    if (!_arranger || !_cb || !_masterFX || !_cutter1FX || !_cutter2FX)
        return rc::NO_OBJECT;
    if (createProjectDir(dir) != 0) {
        RM_LOG_FAILURE("createProjectDir( projectDir )", rc::PROJECT_DIR);
        return rc::PROJECT_DIR;
    }
    const QString oldDir = _projectDir;
    // A part that could not be read keeps its file in the directory it came from: the
    // stand-in shown instead is written only where it replaces nothing.
    const bool loadedHere = !oldDir.isEmpty() && sameDirectory(oldDir, dir);
    bool keep[2] = {false, false};
    for (int part : {ArrangementPart, PoolPart})
        keep[part] = loadedHere && !_unread[part].path.isEmpty();
    _projectDir = dir;
    setCurrentProjectDir(_projectDir);

    auto fail = [&](const char *expr, int r) {
        RM_LOG_FAILURE(expr, r);
        // Journals, their files and the history stay: the unsaved work remains recoverable.
        if (!oldDir.isEmpty())
            _projectDir = oldDir;
        setCurrentProjectDir(_projectDir);
        return r;
    };
    // A file that exists in another letter case is replaced under its own name, so that
    // no second spelling beside it can shadow it at the next load.
    int r = DocumentObject::save(existingOrNew(_projectDir, QStringLiteral("project.xml")));
    if (r != 0)
        return fail("DocumentObject::save( _projectDir + \"project.xml\" )", r);
    reachStage("project.xml");
    if (!keep[ArrangementPart]) {
        r = _arranger->save(existingOrNew(_projectDir, QStringLiteral("arranger.xml")));
        if (r != 0)
            return fail("_arranger->save( _projectDir + \"arranger.xml\" )", r);
    }
    reachStage("arranger.xml");
    if (!keep[PoolPart]) {
        r = _cb->save(existingOrNew(_projectDir, QStringLiteral("clipboard.xml")));
        if (r != 0)
            return fail("_cb->save( _projectDir + \"clipboard.xml\" )", r);
    }
    reachStage("clipboard.xml");
    const char *const names[3] = {"masterfx.xml", "Cutter1FX.xml", "Cutter2FX.xml"};
    const ref_ptr<FXStackDoc> stacks[3] = {_masterFX, _cutter1FX, _cutter2FX};
    for (int i = 0; i < 3; ++i) {
        r = saveXMLtoFileRef(ref_ptr<DocumentObject>(stacks[i]), kStacks[i].root,
                             existingOrNew(_projectDir, QString::fromLatin1(names[i])));
        if (r != 0)
            return fail("saveXMLtoFileRef<const FXStackDoc>( stack, root, _projectDir + name )", r);
        reachStage(names[i]);
    }

    _mtCmdMgr->closeLog();
    _cbCmdMgr->closeLog();
    // A changed stand-in was not written: its journal holds that work until the file reads
    // again (then it is kept aside) or the user replaces the file.
    QStringList keptJournals;
    if (keep[ArrangementPart] && _standInChanged[ArrangementPart])
        keptJournals << QStringLiteral("arranger.xml.log");
    if (keep[PoolPart] && _standInChanged[PoolPart])
        keptJournals << QStringLiteral("clipboard.xml.log");
    deleteLogFiles(_projectDir, keptJournals);
    reachStage("journals deleted");
    // Written into another directory, the stand-in is that project's document now.
    for (int part : {ArrangementPart, PoolPart}) {
        if (!keep[part]) {
            _unread[part] = UnreadFile();
            _standInChanged[part] = false;
        }
    }

    // The marker of the directory; markers of other names (a renamed copy) go, a marker of
    // this name in another letter case stays as it is.
    QString dirName = _projectDir;
    while (dirName.endsWith(QLatin1Char('/')))
        dirName.chop(1);
    dirName = dirName.mid(dirName.lastIndexOf(QLatin1Char('/')) + 1);
    const QString marker = QLatin1Char(' ') + dirName + QStringLiteral(".pjx");
    const QDir d(_projectDir);
    for (const QString &entry : d.entryList({QStringLiteral("*.pjx")}, QDir::Files | QDir::Hidden))
        if (entry.compare(marker, Qt::CaseInsensitive) != 0)
            QFile::remove(d.filePath(entry));
    if (findProjectFile(_projectDir, marker).isEmpty()) {
        try {
            XML::AtomicFileOutputStream file(_projectDir + marker);
            file.write(QByteArrayLiteral("reelMonarch Project-File\n"));
            file.commit();
        } catch (const XML::FileException &) {
            RM_LOG_FAILURE("AtomicFileOutputStream( _projectDir + marker )", rc::FILE_WRITE);
        }
    }

    _modified = false;
    for (FXStackDoc *s : {_masterFX.get(), _cutter1FX.get(), _cutter2FX.get()})
        s->setParamsChanged(false);
    _snapshotNeeded = false;
    return 0;
}

int MTDoc::saveSnapShot(const QString &postfix, bool force)
{
    for (FXStackDoc *s : {_masterFX.get(), _cutter1FX.get(), _cutter2FX.get()})
        if (s && s->paramsChanged())
            _snapshotNeeded = true;
    if (!_snapshotNeeded && !force)
        return 0;
    if (_projectDir.isEmpty() || !_arranger || !_cb)
        return rc::NO_OBJECT;
    int r = _arranger->save(_projectDir + QStringLiteral("arranger") + postfix + QStringLiteral(".xml"));
    if (r != 0) {
        RM_LOG_FAILURE("_arranger->save( _projectDir + \"arranger\" + postFix + \".xml\" )", r);
        return r;
    }
    r = _cb->save(_projectDir + QStringLiteral("clipboard") + postfix + QStringLiteral(".xml"));
    if (r != 0) {
        RM_LOG_FAILURE("_cb->save( _projectDir + \"clipboard\" + postFix + \".xml\" )", r);
        return r;
    }
    const ref_ptr<FXStackDoc> stacks[3] = {_masterFX, _cutter1FX, _cutter2FX};
    const char *const exprs[3] = {
        "saveXMLtoFileRef<const FXStackDoc>( _masterFX, \"MasterFX\", _projectDir + \"MasterFX\" + postFix + \".xml\" )",
        "saveXMLtoFileRef<const FXStackDoc>( _cutter1FX, \"CutterFX\", _projectDir + \"Cutter1FX\" + postFix + \".xml\" )",
        "saveXMLtoFileRef<const FXStackDoc>( _cutter2FX, \"CutterFX\", _projectDir + \"Cutter2FX\" + postFix + \".xml\" )"};
    for (int i = 0; i < 3; ++i) {
        r = saveXMLtoFileRef(ref_ptr<DocumentObject>(stacks[i]), kStacks[i].root,
                             _projectDir + QString::fromLatin1(kStacks[i].base) + postfix + QStringLiteral(".xml"));
        if (r != 0) {
            RM_LOG_FAILURE(exprs[i], r);
            return r;
        }
    }
    _snapshotNeeded = false;
    return 0;
}

// ---- journals --------------------------------------------------------------------------

int MTDoc::startLogging(bool append, bool arrangement, bool pool)
{
    if (_projectDir.isEmpty())
        return rc::NO_OBJECT;
    // A journal found under another letter case goes on in that file, not beside it.
    // The journal of a stand-in says so, so that it never replays over its file once that
    // reads again.
    const auto standsInFor = [this](int part) {
        return _unread[part].path.isEmpty() ? QString() : QFileInfo(_unread[part].path).fileName();
    };
    if (arrangement) {
        const int r = _mtCmdMgr->startLogging(existingOrNew(_projectDir, QStringLiteral("arranger.xml.log")),
                                              _arranger.get(), append, standsInFor(ArrangementPart));
        if (r != 0) {
            RM_LOG_FAILURE("_mtCmdMgr->startLogging( _projectDir + \"arranger.xml.log\", _arranger, append )", r);
            return r;
        }
    }
    if (pool) {
        const int r = _cbCmdMgr->startLogging(existingOrNew(_projectDir, QStringLiteral("clipboard.xml.log")),
                                              _cb.get(), append, standsInFor(PoolPart));
        if (r != 0) {
            RM_LOG_FAILURE("_cbCmdMgr->startLogging( _projectDir + \"clipboard.xml.log\", _cb, append )", r);
            return r;
        }
    }
    const int r = DocumentObject::save(existingOrNew(_projectDir, QStringLiteral("project.xml.log")));
    if (r != 0) {
        RM_LOG_FAILURE("DocumentObject::save( _projectDir + \"project.xml.log\" )", r);
        return r;
    }
    return 0;
}

void MTDoc::stopLogging(bool arrangement, bool pool)
{
    if (arrangement)
        _mtCmdMgr->closeLog();
    if (pool)
        _cbCmdMgr->closeLog();
}

bool MTDoc::isLogging() const
{
    return _mtCmdMgr->isLogging() || _cbCmdMgr->isLogging();
}

void MTDoc::discardLogs()
{
    _mtCmdMgr->closeLog();
    _cbCmdMgr->closeLog();
    if (!_projectDir.isEmpty())
        deleteLogFiles(_projectDir);
}

int MTDoc::saveProjectLog()
{
    if (_projectDir.isEmpty())
        return rc::NO_OBJECT;
    const int r = DocumentObject::save(existingOrNew(_projectDir, QStringLiteral("project.xml.log")));
    if (r != 0)
        RM_LOG_FAILURE("DocumentObject::save( _projectDir + \"project.xml.log\" )", r);
    return r;
}

int MTDoc::checkFXModification()
{
    const ref_ptr<FXStackDoc> stacks[3] = {_masterFX, _cutter1FX, _cutter2FX};
    const char *const exprs[3] = {
        "saveXMLtoFileRef<const FXStackDoc>( _masterFX, \"MasterFX\", _projectDir + \"masterfx.xml.log\" )",
        "saveXMLtoFileRef<const FXStackDoc>( _cutter1FX, \"CutterFX\", _projectDir + \"cutter1fx.xml.log\" )",
        "saveXMLtoFileRef<const FXStackDoc>( _cutter2FX, \"CutterFX\", _projectDir + \"cutter2fx.xml.log\" )"};
    for (int i = 0; i < 3; ++i) {
        if (!stacks[i] || !stacks[i]->paramsChanged())
            continue;
        _modified = true;
        _snapshotNeeded = true;
        stacks[i]->setParamsChanged(false);
        if (_projectDir.isEmpty())
            continue;
        const int r = saveXMLtoFileRef(ref_ptr<DocumentObject>(stacks[i]), kStacks[i].root,
                                       existingOrNew(_projectDir, QString::fromLatin1(kStacks[i].logName)));
        if (r != 0) {
            // Changed again so that the next call writes it once more.
            stacks[i]->setParamsChanged(true);
            RM_LOG_FAILURE(exprs[i], r);
            return r;
        }
    }
    return 0;
}

bool MTDoc::hasLogFiles(const QString &dir)
{
    for (const char *name : {"project.xml.log", "masterfx.xml.log", "arranger.xml.log", "clipboard.xml.log"})
        if (!findProjectFile(dir, QString::fromLatin1(name)).isEmpty())
            return true;
    return false;
}

void MTDoc::deleteLogFiles(const QString &dir, const QStringList &keep)
{
    for (const char *name : kLogFiles) {
        if (keep.contains(QLatin1String(name)))
            continue;
        const QString path = findProjectFile(dir, QString::fromLatin1(name));
        if (!path.isEmpty())
            QFile::remove(path);
    }
}
