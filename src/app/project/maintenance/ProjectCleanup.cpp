/*
 * Finds files in a project directory that the project no longer needs, and deletes the ones
 * chosen. Collector gathers the file names from clips and from the undo and redo lists;
 * projectInUseTest turns them into a test that also asks which files are open.
 * findUnusedProjectFiles applies this test and only returns names. deleteUnusedProjectFiles takes
 * names and checks each again just before removal, because files may have come into use in
 * between.
 */
#include "app/project/maintenance/ProjectCleanup.h"

#include "app/project/MTDoc.h"
#include "basic/FileBeside.h"
#include "basic/fileutil.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// A placeholder counts as a use of the audio file it stands for: "kick.wav.ALG" is recorded as
// "kick.wav".
QString placeholderFree(QString path)
{
    if (path.endsWith(QLatin1String(".alg"), Qt::CaseInsensitive))
        path.chop(4);
    return path;
}

// Collects the referenced files; directories are resolved once each, not once per file.
class Collector : public s_executeForEachClip {
public:
    // An empty directory stays empty instead of being resolved, and add then fills anyNames only.
    explicit Collector(const QString &dir) : _dir(dir.isEmpty() ? QString() : resolvedPath(dir)) {}

    void add(const QString &pathIn)
    {
        if (pathIn.isEmpty())
            return;
        const QFileInfo info(placeholderFree(pathIn));
        const QString name = info.fileName();
        files.anyNames.insert(name);
        if (_dir.isEmpty())
            return;
        const QString parent = info.path();
        auto known = _resolved.constFind(parent);
        if (known == _resolved.constEnd())
            known = _resolved.insert(parent, resolvedPath(parent));
        // Both sides are resolved paths, so a file reached through a linked folder still counts as
        // lying in the directory.
        if (*known == _dir)
            files.inDir.insert(name);
    }

    int execute(ref_ptr<ClipDoc> clip) override
    {
        // A null clip is accepted and adds nothing.
        for (int i = 0; clip && i < clip->RegionCount(); ++i)
            add(clip->Region(i)->Filename());
        return 0;
    }

    // Undo and redo can bring back a file that no clip uses at the moment, so the files named in
    // both lists count as referenced.
    void commands(CommandManager *mgr)
    {
        if (!mgr)
            return;
        auto one = [this](const Command *cmd) {
            if (auto *a = dynamic_cast<const AddRegionCommand *>(cmd))
                add(a->execInfo().filename);
            else if (auto *s = dynamic_cast<const SetRegionFilenameCommand *>(cmd)) {
                // Both names are needed: undoing the command returns to the old file, redoing it
                // to the new one.
                add(s->execInfo().filename);
                add(s->undoInfo().filename);
            } else if (auto *r = dynamic_cast<const RemoveRegionCommand *>(cmd))
                add(r->filename());
        };
        for (int i = 0; i < mgr->undoCount(); ++i)
            one(mgr->undoCommand(i));
        for (int i = 0; i < mgr->redoCount(); ++i)
            one(mgr->redoCommand(i));
    }

    ReferencedFiles files;

private:
    QString _dir;
    QHash<QString, QString> _resolved;
};

QRegularExpression wildcards(const QStringList &patterns)
{
    QStringList parts;
    for (const QString &p : patterns)
        parts << QRegularExpression::wildcardToRegularExpression(p, QRegularExpression::UnanchoredWildcardConversion);
    // This expression matches nothing, so an empty pattern list selects no file.
    if (parts.isEmpty())
        return QRegularExpression(QStringLiteral("(?!)"));
    // The group makes "^" and "$" hold for all alternatives; without it they would bind only to
    // the first and the last. Case is ignored, so "*.wav" also finds "KICK.WAV".
    return QRegularExpression(QStringLiteral("^(?:") + parts.join(QLatin1Char('|')) + QStringLiteral(")$"),
                              QRegularExpression::CaseInsensitiveOption);
}

// A plain file, not a link to one.
bool isPlainFile(const QString &path)
{
    struct stat st;
    // lstat looks at the link itself, where stat would follow it and report the target as a
    // regular file.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Keeps a name from leading out of the directory: "../kick.wav" fails because of its slash, and
// ".." has to be excluded by itself.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

} // namespace

// References come from the arrangement, the clip pool, the two cutter clips and both command
// managers. Leaving out one of these sources would make its files look unused.
ReferencedFiles referencedAudioFiles(const MTDoc &doc, const QString &dir)
{
    Collector c(dir);
    if (doc.Arranger())
        forEachClip(ref_ptr<DocumentObject>(doc.Arranger().get()), c);
    if (doc.ClipBoard())
        forEachClip(ref_ptr<DocumentObject>(doc.ClipBoard().get()), c);
    for (int i = 0; i < 2; ++i)
        if (const ref_ptr<ClipDoc> clip = doc.cutterClip(i))
            c.execute(clip);
    c.commands(doc.ArrangerCmdMgr());
    c.commands(doc.ClipBoardCmdMgr());
    return c.files;
}

QStringList audioNameFilters(const AudioFactory &fab)
{
    // Each format's extension text with every "." made ";*.", as the file dialogs list them.
    QString filter;
    // An extension text ".wav.aif" becomes ";*.wav;*.aif" and is split into "*.wav" and "*.aif". A
    // lone "." would leave "*.", which is dropped below, as are repeats that differ only in case.
    for (int i = 0; i < fab.formatCount(); ++i)
        if (const AudioFormat *format = fab.formatAt(i); format && format->extensions)
            filter += QString::fromUtf8(format->extensions).replace(QLatin1Char('.'), QStringLiteral(";*."));
    QStringList out;
    for (const QString &p : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (p != QLatin1String("*.") && !out.contains(p, Qt::CaseInsensitive))
            out << p;
    return out;
}

InUseTest projectInUseTest(const MTDoc &doc, AudioFactory *fab)
{
    const ReferencedFiles refs = referencedAudioFiles(doc, doc.ProjectDir());
    // The references are copied into the test and show the project as it was when the test was
    // made; open files are asked for at each call. After larger changes a new test is needed. A
    // fab that is not null must outlive the test.
    return [refs, fab](const QString &path) {
        const QString name = QFileInfo(path).fileName();
        // A name the project uses anywhere counts: a copy and its original are never told
        // apart by guesswork.
        if (refs.anyNames.contains(name))
            return true;
        return fab && (fab->isOpen(path) || fab->isOpen(path + QStringLiteral(".alg")));
    };
}

// Each name falls into the first group that fits: display data, partial file, audio, snapshot.
// Names that fit none are not returned, so unknown files and the current documents, such as
// "arranger.xml" without a dash, stay out of the list. Without an inUse test, all matching audio
// files count as unused.
QStringList findUnusedProjectFiles(const QString &dirIn, const QStringList &audioFilters, const InUseTest &inUse)
{
    // An empty path would make QDir work on the current directory.
    if (dirIn.trimmed().isEmpty())
        return {};
    const QDir dir(dirIn);
    if (!dir.exists())
        return {};
    const QRegularExpression audio = wildcards(audioFilters);
    const QRegularExpression snapshots = wildcards({QStringLiteral("arranger-*.xml"), QStringLiteral("clipboard-*.xml"),
                                                    QStringLiteral("MasterFX-*.xml"), QStringLiteral("Cutter1FX-*.xml"),
                                                    QStringLiteral("Cutter2FX-*.xml")});
    const QRegularExpression display = wildcards({QStringLiteral("*.rdd")});
    // Links are left out: what they point at is no file of this directory.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    QSet<QString> displayData;
    QSet<QString> usedAudio;
    QStringList unused;
    for (const QString &name : names) {
        if (display.match(name).hasMatch()) {
            // Set aside until the loop is done, because the decision depends on which audio files
            // turn out to be used.
            displayData.insert(name);
        } else if (FileBeside::isPartialName(name)) {
            // What a killed render or copy left: offered, whatever its kind. One being
            // written now is held by its writer and stays, with its display data.
            if (FileBeside::isHeld(dir.filePath(name)))
                usedAudio.insert(name);
            else
                unused << name;
        } else if (audio.match(name).hasMatch()) {
            if (inUse && inUse(dir.filePath(name)))
                usedAudio.insert(name);
            else
                unused << name;
        } else if (snapshots.match(name).hasMatch()) {
            unused << name;
        }
    }
    for (const QString &name : std::as_const(displayData)) {
        QString audioName = name;
        // Removes ".rdd", so "kick.wav.rdd" leads to "kick.wav". Display data whose audio file is
        // gone is offered, unless inUse still claims that name.
        audioName.chop(4);
        // Display data of an audio file in use stays, also of one whose name no filter knows.
        if (usedAudio.contains(audioName) || (inUse && inUse(dir.filePath(audioName))))
            continue;
        unused << name;
    }
    // The set is walked in no fixed order, so the sorting is what makes the list the same each
    // time.
    unused.sort();
    return unused;
}

// The kind of file is not checked here, so the names should come from findUnusedProjectFiles. The
// result counts actual removals; names that are skipped or cannot be removed simply do not add to
// it.
int deleteUnusedProjectFiles(const QString &dirIn, const QStringList &names, const InUseTest &inUse)
{
    if (dirIn.trimmed().isEmpty())
        return 0;
    // Resolved once, so that the folder check below compares two canonical paths. It is empty when
    // the directory does not exist.
    const QString dir = QFileInfo(dirIn).canonicalFilePath();
    if (dir.isEmpty())
        return 0;
    int deleted = 0;
    for (const QString &name : names) {
        if (!isPlainName(name))
            continue;
        const QString path = dir + QLatin1Char('/') + name;
        if (!isPlainFile(path) || QFileInfo(path).canonicalPath() != dir)
            continue;
        if (inUse && inUse(path))
            continue;
        // Display data depends on its audio file: for "kick.wav.rdd" the test is repeated with
        // "kick.wav".
        if (name.endsWith(QLatin1String(".rdd"), Qt::CaseInsensitive) && inUse &&
            inUse(dir + QLatin1Char('/') + name.chopped(4)))
            continue;
        // A partial file its writer took up meanwhile is no leftover, nor its display data.
        const QString written = name.endsWith(QLatin1String(".rdd"), Qt::CaseInsensitive) ? path.chopped(4) : path;
        if (FileBeside::isPartialName(name) && FileBeside::isHeld(written))
            continue;
        if (QFile::remove(path))
            ++deleted;
    }
    return deleted;
}
