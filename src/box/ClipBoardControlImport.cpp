// Audio entering the pool: files copied, converted or decoded into the project directory,
// new clips and takes, copies of clips, and a clip's external audio copied in or the clip
// merged into one file of the project.

#include "box/ClipBoardControl.h"

#include "basic/FileBeside.h"
#include "basic/Globals.h"
#include "basic/WriteFailure.h"
#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"
#include "control/FXMergeTools.h"
#include "control/settings/MTSettings.h"
#include "doc/actions/ClipActions.h"
#include "doc/actions/MarkerActions.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipColorCommand.h"
#include "doc/commands/clip/SetClipCreationTimeCommand.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipIsTakeCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/commands/region/SetRegionLengthCommand.h"
#include "doc/clip/ClipRegion.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/interface/EngineInterfaces.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Shared by the copy, the import, the external copy and the merge wherever uniqueFileName looks
// for a free name; kCounterBytes sets room aside for what it adds.
const QString kCounterPattern = QStringLiteral(" (%0)");

// Longest file name the file systems take, in bytes.
constexpr int kMaxNameBytes = 255;
// Room kept for a counter " (NN)" that makes the name unique.
constexpr int kCounterBytes = 8;

// base + extension as one name that fits the file system: the base is cut at a character
// boundary, the extension kept.
QString fittedName(const QString &base, const QString &extension)
{
    // Counted in UTF-8 bytes, not characters: with ".wav" the base may take 255 - 8 - 4 = 243
    // bytes, which is 243 plain letters but only 121 umlauts of two bytes each.
    const int room = kMaxNameBytes - kCounterBytes - int(extension.toUtf8().size());
    QString cut = base;
    while (!cut.isEmpty() && cut.toUtf8().size() > room) {
        cut.chop(1);
        // chop(1) takes one UTF-16 unit. If that was the low half of a surrogate pair, the high
        // half now stands at the end and has to go too, or the name would end in half a character.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    // Reached with an empty base or with an extension that leaves no room; without it the name
    // would consist of the extension alone.
    if (cut.isEmpty())
        cut = QStringLiteral("_");
    return cut + extension;
}

// The name up to its last ".".
QString baseOf(const QString &path)
{
    // "song.v2.wav" gives "song.v2". A dot in first place does not count, so ".wav" stays ".wav"
    // and no name becomes empty through the cut.
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Birth time where the file system keeps one, else the modification time; a birth time of
// 1 January 1980, 00:00 (what copies from FAT media carry) counts as none.
QDateTime fileCreationTime(const QFileInfo &info)
{
    const QDateTime birth = info.birthTime();
    // Built in local time and compared as an exact moment: a birth time one second later is taken
    // as real.
    const QDateTime dosEpoch(QDate(1980, 1, 1), QTime(0, 0));
    if (!birth.isValid() || birth == dosEpoch)
        return info.lastModified();
    return birth;
}

// Replaces every use of one open audio file in the clips walked by a given file name.
class ReplaceAudioFileInRegions : public s_executeForEachClip {
public:
    // The manager and the old file are borrowed. An object of this class serves for one walk over
    // the clips of one document, with the manager that keeps that document's history.
    ReplaceAudioFileInRegions(CommandManager *mgr, const AudioFile *oldFile, QString filename)
        : _mgr(mgr), _oldFile(oldFile), _filename(std::move(filename))
    {
    }
    int execute(ref_ptr<ClipDoc> clip) override
    {
        for (int i = 0; i < clip->RegionCount(); ++i) {
            const ClipRegion *region = clip->Region(i);
            // The file is recognised by its address, not by its name. The old file therefore has
            // to stay open for the whole walk; copyExternalAudioFiles holds it for that reason.
            if (region->File() != _oldFile)
                continue;
            // First sample and length are passed on unchanged, so the region keeps its section:
            // one that reads 500 samples from sample 1000 reads the same 500 from the new file.
            // This works because the new file has the same content.
            const int rc = _mgr->executeCommand(
                new SetRegionFilenameCommand(clip, i, _filename, region->FirstSample(), region->Length()), true);
            if (rc != 0) {
                RM_LOG_FAILURE("executeCommand( new SetRegionFilenameCommand( clip, i, filename, first, length ) )", rc);
                return rc;
            }
        }
        return 0;
    }

private:
    CommandManager *_mgr;
    const AudioFile *_oldFile;
    QString _filename;
};

// The most frames a clip's region holds. The format plug-ins give a longer file this very
// length: a file that shows it may hold more than any clip can, and its tail would be lost
// without a word.
constexpr qint64 kMaxClipFrames = std::numeric_limits<int32_t>::max();

} // namespace

// ---- bringing one file into the project ----

int MTClipBoardControl::createKnownFileInProjectDir(const QString &source, QString &filename,
                                                   const ref_ptr<TextMarkerList> &markers, QDateTime &creation)
{
    // Decides whether the source can be used where it lies or needs a copy in the project's
    // format. The source is opened just long enough to read its properties and markers; filename
    // is the wish on entry and is overwritten with the chosen path.
    AudioFactory *fab = Globals::AudioFab();
    const QFileInfo sourceInfo(source);
    AudioFile *file = fab && sourceInfo.isFile() ? fab->open(source) : nullptr;
    if (!file) {
        logMessage("MTClipBoardControl::createKnownFileInProjectDir failed %s, %s\n", qUtf8Printable(source),
                   qUtf8Printable(filename));
        // Not final for addClipFromFile: on this code it goes on to importFileToProjectDir with
        // the same source.
        return rc::FILE_OPEN;
    }
    // All that is needed later is read now, because the file is released before the decision is
    // made.
    const int rate = file->SampleRate();
    const int channels = file->Channels();
    const qint64 frames = file->Length();
    // Either of the two format flags forces a copy, even if the directory and the sample rate
    // would allow use in place.
    const bool needsConversion = (file->format().flags & (1u | 4u)) != 0;

    // Zeroed, so that the text is terminated; an ISO date and time to the second needs 19
    // characters. A missing or unreadable entry leaves stored invalid, and the file system's time
    // is used instead.
    char buffer[30] = {};
    QDateTime stored;
    if (file->getParam("CreationTime", buffer, int(sizeof buffer)) == 0)
        stored = QDateTime::fromString(QString::fromLatin1(buffer).trimmed(), Qt::ISODate);
    creation = stored.isValid() ? stored : fileCreationTime(sourceInfo);

    // Has to come before release(), as the markers are read through the open file. They stay in
    // the list even if the copy below fails.
    if (markers)
        ImportMarkerFromFile(markers, file);
    fab->release(file);
    // Refused before a byte is copied: the copy of a file no clip can hold would only fill
    // the disk (minutes of copying for a header that claims a few gigabytes).
    if (frames >= kMaxClipFrames) {
        logMessage("MTClipBoardControl::createKnownFileInProjectDir %s has %lld frames or more, a clip holds fewer\n",
                   qUtf8Printable(source), (long long)frames);
        // The limit itself is already refused: 2147483647 frames end here, 2147483646 go on.
        return rc::OUT_OF_RANGE;
    }

    const QString dir = projectDir();
    // Without a host, or with the setting off, any directory will do. With it on, the source must
    // lie directly in the project directory; a subdirectory does not count. Canonical paths let a
    // directory reached through a link match. An empty dir is ruled out first, since QDir takes an
    // empty path for the current directory.
    const bool dirAcceptable = !(_mt && _mt->settings().audioInProjectDir)
                               || (!dir.isEmpty() && sourceInfo.absoluteDir().canonicalPath() == QDir(dir).canonicalPath());
    // All three conditions have to hold for use in place. The pool then refers to the source's own
    // path, and nothing is written.
    if (!needsConversion && dirAcceptable && rate == projectRate()) {
        filename = sourceInfo.absoluteFilePath();
        return 0;
    }
    // Asked only once a copy is due: with the setting off, a project without a directory can still
    // take a fitting file in place.
    if (dir.isEmpty()) {
        RM_LOG_FAILURE("projectDir()", rc::PROJECT_DIR);
        return rc::PROJECT_DIR;
    }

    // The copy keeps the source's channel count but is asked for at the project's rate: a 44100 Hz
    // stereo file in a 48000 Hz project is requested as 48000 Hz stereo.
    AudioFormat format = defaultAudioFormat();
    format.channels = channels;
    format.sampleRate = projectRate();
    const QString suffix = sourceInfo.suffix();
    // The source's suffix is kept if the target format knows it; otherwise the format's own
    // extension is used, so that name and content agree.
    const QString extension = format.hasExtension(suffix.toUtf8().constData())
                                  ? QLatin1Char('.') + suffix
                                  : QString::fromStdString(format.extension());
    // Only a wanted name goes through toSafeFileName, as it may be free text; the source's own
    // name already is a file name.
    const QString base = filename.isEmpty() ? baseOf(source) : toSafeFileName(filename);
    // From here on filename no longer holds the wish but the target path, also when a later step
    // fails. A caller who tries again has to set it anew.
    filename = uniqueFileName(fittedName(base, extension), dir, kCounterPattern);

    // Copied beside its name and put in place when whole: a kill, a cancel or a full disk
    // never leaves a part of it under the name, which the next import would step around.
    FileBeside copy(filename);
    if (!copy.reserved())
        return rc::FILE_WRITE;
    progressFileCallBack *progress = _mt ? _mt->copyProgress() : nullptr;
    if (progress)
        progress->start(tr("Datei kopieren..."), frames);
    int result = fab->copyFile(source, copy.path(), &format, false, progress);
    // Finished before the result is looked at, so that a failed or cancelled copy closes the
    // progress display too.
    if (progress)
        progress->finish();
    // A cancel is the user's decision: it is returned to the caller but not logged as a failure.
    if (result != 0) {
        if (result != rc::COPY_CANCELLED)
            RM_LOG_FAILURE("AudioFab()->copyFile( source, filename, format, false, progress )", result);
        return result;
    }
    // Linux keeps no settable creation time: the copy carries the source's modification time.
    setFileTimes(copy.path(), creation);
    // Comes second so that the source's modification time is the one that remains. Both calls work
    // on the path beside the name, so the file has its times before commit() puts it in place.
    setFileTimes(copy.path(), sourceInfo.lastModified());
    result = copy.commit();
    if (result != 0)
        RM_LOG_FAILURE("FileBeside( filename ).commit()", result);
    return result;
}

// The second way into the project, for sources that createKnownFileInProjectDir could not bring
// in. It writes a new file in the default format through dxCopy every time, never using the source
// in place. The marker list is left as it came, so markers read by the first attempt survive.
int MTClipBoardControl::importFileToProjectDir(const QString &source, QString &filename,
                                               const ref_ptr<TextMarkerList> &, QDateTime &creation)
{
    AudioFactory *fab = Globals::AudioFab();
    const QFileInfo sourceInfo(source);
    if (!fab || !sourceInfo.isFile() || !sourceInfo.isReadable()) {
        RM_LOG_FAILURE("QFileInfo( source ).isReadable()", rc::FILE_OPEN);
        return rc::FILE_OPEN;
    }
    const QString dir = projectDir();
    if (dir.isEmpty()) {
        RM_LOG_FAILURE("projectDir()", rc::PROJECT_DIR);
        return rc::PROJECT_DIR;
    }
    // Taken from the file system alone, because the source is not opened here and no stored
    // creation time can be read from it.
    creation = fileCreationTime(sourceInfo);
    AudioFormat format = defaultAudioFormat();
    format.sampleRate = projectRate();
    const QString base = filename.isEmpty() ? baseOf(source) : toSafeFileName(filename);
    // The source's suffix is dropped, as the decoded content has the default format: if that
    // format's extension is ".wav", "talk.mp3" becomes "talk.wav".
    filename = uniqueFileName(fittedName(base, QString::fromStdString(format.extension())), dir, kCounterPattern);

    // Decoded beside its name and put in place when whole, as a copy is.
    FileBeside decoded(filename);
    if (!decoded.reserved())
        return rc::FILE_WRITE;
    progressFileCallBack *progress = _mt ? _mt->copyProgress() : nullptr;
    // No frame count has been read here, so the display runs to a fixed 100 rather than to the
    // file's length.
    if (progress)
        progress->start(tr("Datei importieren..."), 100);
    int result = fab->dxCopy(source, decoded.path(), format, false, progress);
    if (progress)
        progress->finish();
    if (result != 0) {
        if (result != rc::COPY_CANCELLED)
            RM_LOG_FAILURE("AudioFab()->dxCopy( source, filename, format, false, progress )", result);
        return result;
    }
    setFileTimes(decoded.path(), creation);
    result = decoded.commit();
    if (result != 0)
        RM_LOG_FAILURE("FileBeside( filename ).commit()", result);
    return result;
}

// ---- new clips ----

int MTClipBoardControl::addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip)
{
    // Like the other short forms it ends in the five-argument one. The reference is handed on as a
    // pointer, so clip is null after a failure and does not keep what it held before.
    return addClipFromFile(path, baseOf(path), false, &clip, false);
}

int MTClipBoardControl::addClipFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &clip)
{
    return addClipFromFile(path, title, false, &clip, false);
}

int MTClipBoardControl::addClipFromFile(const QString &file, const QString &title, bool showProperties)
{
    return addClipFromFile(file, title, showProperties, nullptr, false);
}

int MTClipBoardControl::addClipFromFile(const QString &file, const QString &title, bool showProperties,
                                        ref_ptr<ClipDoc> *out)
{
    return addClipFromFile(file, title, showProperties, out, false);
}

int MTClipBoardControl::addClipFromFile(const QString &file, const QString &title)
{
    return addClipFromFile(file, title, false, nullptr, false);
}

int MTClipBoardControl::addClipFromFile(const QString &file, const QString &title, ref_ptr<ClipDoc> *out)
{
    return addClipFromFile(file, title, false, out, false);
}

int MTClipBoardControl::addClipFromFile(const QString &file, const QString &title, ref_ptr<ClipDoc> *out,
                                        bool isTake)
{
    return addClipFromFile(file, title, false, out, isTake);
}

int MTClipBoardControl::addClipFromFile(const QString &file)
{
    // The title is the base name and not the path, so the full form takes it as it is and does not
    // derive one from the stored file.
    return addClipFromFile(file, baseOf(file), false, nullptr, false);
}

int MTClipBoardControl::addClipFromFile(const QString &file, ref_ptr<ClipDoc> *out)
{
    return addClipFromFile(file, baseOf(file), false, out, false);
}

int MTClipBoardControl::addClipFromFile(const QString &file, ref_ptr<ClipDoc> *out, bool isTake)
{
    return addClipFromFile(file, baseOf(file), false, out, isTake);
}

// The full import that the other forms lead to. First the audio is brought into the project, by
// copy or use in place and, failing that, by decoding; only then is the document changed, in one
// command group. A failure while fetching the audio therefore leaves the pool as it was.
int MTClipBoardControl::addClipFromFile(const QString &file, const QString &title, bool showProperties,
                                        ref_ptr<ClipDoc> *out, bool isTake)
{
    // Cleared before the first possible return, and set again only at the very end.
    if (out)
        *out = nullptr;
    // Checked before any file is touched, so that no audio is copied into the project for a clip
    // that cannot be made.
    CommandManager *mgr = CmdMgr();
    if (!_doc || !mgr) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    // The reason of a failure is this import's, not one from before.
    clearWriteFailure();
    ref_ptr<TextMarkerList> markers(new TmpTextMarkerList);
    QDateTime creation;
    // The title doubles as the wish for the file name.
    QString filename = title;
    int result = createKnownFileInProjectDir(file, filename, markers, creation);
    // A cancel, and a file refused for its length, are not tried again as media.
    if (result == rc::COPY_CANCELLED || result == rc::OUT_OF_RANGE)
        return result;
    if (result != 0) {
        // The first attempt may have replaced the wish with a full path; without the reset the
        // second would build its name from that path.
        filename = title;
        result = importFileToProjectDir(file, filename, markers, creation);
        if (result != 0)
            return result;
    }
    QString name = title;
    // A title equal to the path means that the caller gave no real title. The name then comes from
    // the file actually used, and up to its first dot: "drum.loop.wav" used in place gives "drum",
    // where baseOf would give "drum.loop".
    if (title == file) {
        const QString fileName = QFileInfo(filename).fileName();
        const int dot = fileName.indexOf(QLatin1Char('.'));
        name = dot > 0 ? fileName.left(dot) : fileName;
    }
    name = uniqueTitle(name);

    // Opened after the file work, so the undo step covers the document alone; undoing the import
    // does not delete the file.
    CommandGroup group(*mgr, tr("Clip aus Datei importieren"));
    ref_ptr<ClipDoc> clip(new ClipDoc);
    RM_CHECK(group.execute(new AddClipboardClipCommand(_doc, clip, 0)));
    // Has to precede the marker copy below, which takes clip->Length() as its range; a clip
    // without a region has no content to measure.
    RM_CHECK(group.execute(new AddRegionCommand(clip, 0, filename, 0, -1)));
    RM_CHECK(group.execute(new SetClipTitleCommand(clip, name)));
    // The colour comes from the host's settings; a control without host leaves the clip with the
    // one it was created with.
    if (_mt)
        RM_CHECK(group.execute(new SetClipColorCommand(clip, _mt->settings().colorSettings.color(39))));
    if (isTake)
        RM_CHECK(group.execute(new SetClipIsTakeCommand(clip, true)));
    RM_CHECK(group.execute(new SetClipCreationTimeCommand(clip, creation)));
    RM_CHECK(CopyTextMarkers(mgr, markers, 0, clip->Length(), clip->TextMarkers(), 0));
    if (showProperties)
        clipProperties(clip);
    // Runs on the same manager while the group is open, so the takes belong to the import's undo
    // step. If the clip was just marked as a take, it is itself found as the take of its file.
    RM_CHECK(addTakesFromClip(clip));
    RM_CHECK(group.end());
    if (out)
        *out = clip;
    return 0;
}

// A recorded write failure goes first; the length is given as the reason only if there is none.
// The sample rate turns the frame limit into hours: 2147483647 / 44100 / 3600 is about 13.5, at
// 48000 Hz about 12.4. A rate of 0 would divide by zero, so the reason is then left out.
QString MTClipBoardControl::importFailureText(const QString &file, int result, int sampleRate)
{
    const QString text = tr("Fehler beim Importieren der Datei %1.").arg(file);
    QString reason = writeFailureInWords(lastWriteFailure());
    if (reason.isEmpty() && result == rc::OUT_OF_RANGE && sampleRate > 0)
        reason = tr("Die Datei ist zu lang: ein Clip fasst bei %1 Hz höchstens %2 Stunden.")
                     .arg(sampleRate)
                     .arg(QLocale().toString(double(kMaxClipFrames) / sampleRate / 3600.0, 'f', 1));
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

// Puts a clone into the pool and leaves the given clip untouched, so the source may belong to
// another document. The copy is declared outside the group's block so that it outlives the group
// and the property window opens after the group is gone.
int MTClipBoardControl::addClip(const ref_ptr<const ClipDoc> &clip, bool showProperties, bool clearTakeFlag)
{
    CommandManager *mgr = CmdMgr();
    if (!_doc || !mgr || !clip) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    ref_ptr<ClipDoc> copy;
    {
        CommandGroup group(*mgr, tr("Clip hinzufügen"));
        copy = clip->clone({}, clip->typeName(), true);
        if (!copy) {
            RM_LOG_FAILURE("clip->clone( null, typeName, true )", rc::OUT_OF_MEMORY);
            return rc::OUT_OF_MEMORY;
        }
        // Worked out while the copy is not yet in the pool, so that its own title cannot count as
        // taken.
        const QString title = uniqueTitle(copy->Title());
        RM_CHECK(group.execute(new AddClipboardClipCommand(_doc, copy, 0)));
        // A command is made only if the title had to change, which keeps an empty step out of the
        // group; the take flag below is handled alike.
        if (title != copy->Title())
            RM_CHECK(group.execute(new SetClipTitleCommand(copy, title)));
        if (clearTakeFlag && copy->isTake())
            RM_CHECK(group.execute(new SetClipIsTakeCommand(copy, false)));
        RM_CHECK(addTakesFromClip(copy));
        RM_CHECK(group.end());
    }
    if (showProperties)
        clipProperties(copy);
    return 0;
}

// ---- takes ----

int MTClipBoardControl::addTakesFromClip(ref_ptr<const ClipDoc> clip)
{
    // No clip means nothing to do and counts as success.
    if (!clip)
        return 0;
    // Regions without a file are passed over by addTakeFromAudioFile. Several regions of one file
    // lead to one take, because that method looks for an existing take before it makes one.
    for (int i = 0; i < clip->RegionCount(); ++i)
        RM_CHECK(addTakeFromAudioFile(clip->Region(i)->File()));
    return 0;
}

// Sees to it that the pool has a take for the file. A take already there is kept and at most
// adjusted in length; otherwise a new one is appended. It opens no group of its own, so callers
// who want a single undo step hold one open around it.
int MTClipBoardControl::addTakeFromAudioFile(const AudioFile *file)
{
    CommandManager *mgr = CmdMgr();
    if (!file)
        return 0;
    if (!_doc || !mgr) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    const int32_t length = int32_t(file->Length());
    for (int i = 0; i < _doc->ClipCount(); ++i) {
        ref_ptr<ClipDoc> take = _doc->clipAt(i);
        // A take of this file is a clip with the take flag and exactly one region on this very
        // AudioFile object. An ordinary clip that uses the file does not count, even if it covers
        // all of it.
        if (!take->isTake() || take->RegionCount() != 1 || take->Region(0)->File() != file)
            continue;
        if (take->Length() == length)
            return 0;
        // The file's length differs from the take's: a take of 48000 samples whose file now
        // reports 96000 has its region set to 96000.
        RM_CHECK(mgr->executeCommand(new SetRegionLengthCommand(take, 0, length), true));
        return 0;
    }
    const QString path = QString::fromUtf8(file->Filename());
    QString title = path;
    const QString dir = projectDir();
    if (!dir.isEmpty()) {
        // The slash belongs to the prefix: in the project "/a/song" the file "/a/song/x.wav" is
        // titled "x.wav", while "/a/song2/x.wav" keeps its full path.
        const QString prefix = QDir(dir).absolutePath() + QLatin1Char('/');
        if (title.startsWith(prefix))
            title = title.mid(prefix.size());
    }
    ref_ptr<ClipDoc> take(new ClipDoc);
    // Takes go to the end of the pool, whereas imported and added clips are inserted at index 0.
    RM_CHECK(mgr->executeCommand(new AddClipboardClipCommand(_doc, take, _doc->ClipCount()), true));
    RM_CHECK(mgr->executeCommand(new AddRegionCommand(take, 0, path, 0, length), true));
    RM_CHECK(mgr->executeCommand(new SetClipTitleCommand(take, title), true));
    RM_CHECK(mgr->executeCommand(new SetClipIsTakeCommand(take, true), true));
    // The file's own markers are a courtesy: a take without them is still whole.
    ref_ptr<TextMarkerList> markers(new TmpTextMarkerList);
    ImportMarkerFromFile(markers, const_cast<AudioFile *>(file));
    CopyTextMarkers(mgr, markers, 0, take->Length(), take->TextMarkers(), 0);
    return 0;
}

// Gathers the audio files lying in the project directory, opens those that may qualify and makes a
// take of each fitting one. Without a factory or a directory there is nothing to do, which counts
// as success.
int MTClipBoardControl::addTakesFromProjectDir()
{
    AudioFactory *fab = Globals::AudioFab();
    const QString dir = projectDir();
    if (!fab || dir.isEmpty())
        return 0;
    QStringList patterns;
    for (int i = 0; i < fab->formatCount(); ++i) {
        const QString extensions = QString::fromUtf8(fab->formatAt(i)->extensions);
        // The extensions of a format stand in one string and are split at the dots: ".aif.aiff"
        // yields the patterns "*.aif" and "*.aiff". QDir matches them without regard to case.
        for (const QString &ext : extensions.split(QLatin1Char('.'), Qt::SkipEmptyParts))
            patterns << QStringLiteral("*.") + ext;
    }
    // Subdirectories are not searched. The order by name becomes the order of the takes, as each
    // is appended at the end of the pool.
    const QStringList names = QDir(dir).entryList(patterns, QDir::Files, QDir::Name);
    QStringList candidates;
    for (const QString &name : names) {
        const QString path = QDir(dir).absoluteFilePath(name);
        // Files the factory already has open are left out. This is asked for the whole list before
        // the loop below opens any itself.
        if (!fab->isOpen(path))
            candidates << path;
    }
    const int rate = Globals::AudioConfig().sampleRate();
    // Holds files that are open: each one entered here has to be released exactly once, which the
    // last loop does, whatever the result.
    std::vector<AudioFile *> qualified;
    for (const QString &path : candidates) {
        AudioFile *file = fab->open(path);
        if (!file)
            continue;
        // Mono or stereo at the running sample rate qualifies; anything else is closed again at
        // once.
        if (file->Channels() <= 2 && file->SampleRate() == rate)
            qualified.push_back(file);
        else
            fab->release(file);
    }
    if (qualified.empty())
        return 0;
    // The new takes are one undo step, so that none is left half made by an undo.
    CommandManager *mgr = CmdMgr();
    // A missing manager is noted as a result and does not return, because the opened files still
    // have to be released below.
    int result = mgr ? 0 : rc::NO_OBJECT;
    // Optional because a group needs a manager to refer to. It is filled whenever result starts at
    // 0, so group->end() below cannot meet an empty one.
    std::optional<CommandGroup> group;
    if (mgr)
        group.emplace(*mgr, tr("Clipboard aus Projektverzeichnis aktualisieren"));
    for (AudioFile *file : qualified) {
        // After the first failure no further takes are made, but the loop runs on for the
        // releases.
        if (result == 0)
            result = addTakeFromAudioFile(file);
        fab->release(file);
    }
    if (result == 0)
        result = group->end();
    if (result != 0)
        RM_LOG_FAILURE("addTakeFromAudioFile( file )", result);
    return result;
}

// ---- external audio ----

void MTClipBoardControl::copyAudio(ref_ptr<ClipDoc> clip)
{
    if (!clip)
        return;
    MessageRequest ask;
    ask.kind = MessageKind::Question;
    ask.title = tr("Externes Audio kopieren");
    ask.text = tr("Sollen die vom Clip verwendeten Audiodateien in das Projektverzeichnis\n"
                  "kopiert oder der Clip in das Projektverzeichnis zusammengeführt werden?");
    ask.buttons = {tr("Audiodateien kopieren"), tr("Clip zusammenführen"), tr("Abbrechen")};
    ask.defaultButton = 0;
    ask.escapeButton = -1;
    // Only 0 and 1 lead to an action; the cancel button (2) and the escape value (-1) match
    // neither branch.
    const int answer = userDialogs().message(ask).button;
    if (answer == 0)
        copyExternalAudioFiles(clip);
    else if (answer == 1)
        mergeAndReplace(clip, projectDir());
}

// Works by file rather than by region: once a file is copied, notifyModifiedRegions points its
// uses in the pool and the arrangement to the copy. A later region of the same file then lies
// inside the project directory and is skipped, so the file is copied once.
int MTClipBoardControl::copyExternalAudioFiles(const ref_ptr<ClipDoc> &clip)
{
    if (!clip)
        return rc::NO_OBJECT;
    const QString dir = projectDir();
    if (dir.isEmpty()) {
        RM_LOG_FAILURE("projectDir()", rc::PROJECT_DIR);
        return rc::PROJECT_DIR;
    }
    AudioFactory *fab = Globals::AudioFab();
    progressFileCallBack *progress = _mt ? _mt->copyProgress() : nullptr;
    const QString caption = QStringLiteral("Kopiere Audiodateien");
    if (progress)
        progress->start(caption, countExternalRegionFiles(clip));
    for (int i = 0; i < clip->RegionCount(); ++i) {
        AudioFile *file = clip->Region(i)->File();
        // Kept as an own string, since the region's file name changes when its use is re-pointed,
        // while the reopening and the messages below still need the old path.
        const QString source = clip->Region(i)->Filename();
        if (!file || isInsideDirectory(source, dir))
            continue;
        const QString target = uniqueFileName(QFileInfo(source).fileName(), dir, kCounterPattern);
        if (progress)
            progress->start(caption, fileSize(source));
        // Cleared for each file, so that the reason shown for a failure belongs to this copy and
        // not to an earlier one.
        clearWriteFailure();
        int result = ::copyFile(source, target, progress);
        // The copy keeps the source's modification time; one that cannot be set fails nothing.
        if (result == rc::FILE_TIME)
            result = 0;
        // A copy that did not finish left nothing under the target's name (copyFile).
        if (result == rc::COPY_CANCELLED) {
            // Files finished before the cancel stay copied and replaced; the regions not yet
            // reached keep their external files.
            if (progress)
                progress->finish();
            return result;
        }
        MessageRequest box;
        box.kind = MessageKind::Critical;
        box.title = tr("Audiodatei kopieren");
        if (result != 0) {
            if (progress)
                progress->finish();
            RM_LOG_FAILURE("copyFile( source, target, progress )", result);
            // Why, as the system said it: the source gone, the folder locked, the disk full.
            box.text = withFailureReason(tr("Die Datei %1 kann nicht nach %2 kopiert werden.").arg(source, target));
            userDialogs().message(box);
            return result;
        }
        // The old file stays open while its uses are re-pointed, so that no other file can
        // take its place (and its address) in the middle of the walk.
        AudioFile *held = fab ? fab->open(source) : nullptr;
        result = notifyModifiedRegions(file, target);
        if (held)
            fab->release(held);
        if (result != 0) {
            if (progress)
                progress->finish();
            // Both paths are filled in by one arg() call: a "%2" that happens to stand in the
            // source's name is not taken for the second placeholder, as it would be with chained
            // calls.
            box.text = tr("Die Datei %1 kann nicht\ndurch %2 ersetzt werden.").arg(source, target);
            userDialogs().message(box);
            return result;
        }
    }
    if (progress)
        progress->finish();
    return 0;
}

int MTClipBoardControl::copyExternalAudioFiles(const ClipDocList &clips)
{
    // A file shared by several clips is copied for the first of them; for the others its regions
    // already point into the project.
    for (int i = 0; i < clips.count(); ++i)
        RM_CHECK(copyExternalAudioFiles(clips.at(i)));
    return 0;
}

int MTClipBoardControl::notifyModifiedRegions(const AudioFile *oldFile, const QString &filename)
{
    CommandManager *poolMgr = CmdMgr();
    CommandManager *arrMgr = arrangerMgr();
    if (!poolMgr || !_doc) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    // Pool and arrangement have separate managers and so separate histories. Each walk therefore
    // gets its own group, and the replacement becomes one step in each.
    ReplaceAudioFileInRegions inPool(poolMgr, oldFile, filename);
    CommandGroup poolGroup(*poolMgr, tr("Audiodatei ersetzen"));
    RM_CHECK(forEachClip(_doc, inPool));
    const ref_ptr<ArrangerDoc> arrangement = _mt ? _mt->arrangement() : ref_ptr<ArrangerDoc>();
    if (arrangement && arrMgr) {
        ReplaceAudioFileInRegions inArrangement(arrMgr, oldFile, filename);
        CommandGroup arrangementGroup(*arrMgr, tr("Audiodatei ersetzen"));
        RM_CHECK(forEachClip(arrangement, inArrangement));
        // Both groups are ended only after both walks have succeeded, so neither history receives
        // its step while the other document may still fail.
        RM_CHECK(poolGroup.end());
        RM_CHECK(arrangementGroup.end());
        return 0;
    }
    RM_CHECK(poolGroup.end());
    return 0;
}

// ---- merging ----

int MTClipBoardControl::mergeAndReplace(const ref_ptr<ClipDoc> &clip, const QString &directory)
{
    // An empty clip has nothing to render and is refused like a missing one.
    if (!clip || clip->Length() <= 0)
        return rc::NO_OBJECT;
    // The manager is chosen by where the clip lives, so the change lands in the history of the
    // pool or in that of the arrangement.
    CommandManager *mgr = CmdMgr(clip);
    if (!mgr || directory.isEmpty()) {
        RM_LOG_FAILURE("CmdMgr( clip )", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    AudioFormat format = defaultAudioFormat();
    // Rate and channels follow the clip and not the project's defaults, so that the merged file
    // can take the place of the regions sample for sample.
    format.sampleRate = clip->SampleRate();
    format.channels = clip->Channels();
    const int32_t len = clip->Length();
    const QString file = uniqueFileName(
        fittedName(toSafeFileName(clip->Title()), QString::fromStdString(format.extension())), directory,
        kCounterPattern);

    // Only the regions are rendered: gain, pan, envelopes and fades stay on the clip and
    // would otherwise sound twice.
    FXMergeTools tools(_mt ? _mt->mergeController() : nullptr, nullptr);
    tools.setCreateDisplayData(false);
    std::unique_ptr<UIBounceEngineInterface> engine(tools.createClipEngine(clip));
    if (!engine) {
        RM_LOG_FAILURE("createClipEngine( clip )", rc::NO_ENGINE);
        return rc::NO_ENGINE;
    }
    engine->setClipVolumeFlags(0);
    engine->setApplyOutputGain(false);
    // The file is rendered in full before the first command runs; a cancel or a failure up to here
    // leaves the clip unchanged.
    int result = tools.mergeTake2File(engine.get(), 0, len, MergeTools::CHANNELSELECTION_ALL, file, &format);
    // The engine was made from this clip, so it is let go before the clip's regions are taken
    // away.
    engine.reset();
    if (result != 0) {
        if (result != rc::RENDER_CANCELLED)
            RM_LOG_FAILURE("mergeTake2File( engine, 0, len, CHANNELSELECTION_ALL, file, format )", result);
        return result;
    }

    // What the clip's sound is made of besides its regions, as it was.
    const ref_ptr<ClipDoc> before = clip->clone({}, clip->typeName(), true);
    // Read before the content is skipped, as the comparisons at the end need the values the clip
    // had until now.
    const float gain = clip->Gain();
    const float pan = clip->Pan();
    const FadeParams fadeIn = clip->Fadein();
    const FadeParams fadeOut = clip->Fadeout();
    ref_ptr<TextMarkerList> markers(new TmpTextMarkerList);
    // Skipping the content takes the markers along, so their places and texts are saved first.
    // They go straight into the temporary list without a command, since that list is no part of
    // the document.
    if (const ref_ptr<TextMarkerList> &own = clip->TextMarkers())
        for (int i = 0; i < own->Count(); ++i)
            markers->_insertMarker(own->Marker(i)->Locator(), own->Marker(i)->Text());

    CommandGroup group(*mgr, tr("Clip zusammenführen"));
    // Emptying comes first, so that the new region from 0 to len does not lie beside the old ones.
    RM_CHECK(SkipClipRegion(mgr, clip, 0, len));
    RM_CHECK(group.execute(new AddRegionCommand(clip, 0, file, 0, len)));
    // The clip still begins at 0 and has the same length, so the saved places hold as they are: a
    // marker at 1000 returns to 1000.
    for (int i = 0; i < markers->Count(); ++i)
        RM_CHECK(group.execute(new AddMarkerCommand(clip->TextMarkers(), markers->Marker(i)->Locator(),
                                                    markers->Marker(i)->Text())));
    // The envelopes went with the skipped content: the clip gets back the ones it had.
    if (before)
        for (int v = 0; v < clip->VolumeListCount(); ++v) {
            const ref_ptr<VolumeMarkerList> now = clip->VolumeList(v);
            const ref_ptr<VolumeMarkerList> was = before->VolumeList(v);
            // Copied back only where the list is empty now and had points before; a list that kept
            // its points would otherwise receive them twice.
            if (now && was && now->Count() == 0 && was->Count() > 0)
                RM_CHECK(CopyVolumeMarkers(mgr, was, 0, len, now, 0));
        }
    // Fades, gain and pan are compared with the saved values, and a command is made only for those
    // that the replacement has changed.
    if (!(clip->Fadein() == fadeIn))
        RM_CHECK(SetClipFadeIn(mgr, clip, fadeIn));
    if (!(clip->Fadeout() == fadeOut))
        RM_CHECK(SetClipFadeOut(mgr, clip, fadeOut));
    if (clip->Gain() != gain)
        RM_CHECK(group.execute(new SetClipGainCommand(clip, gain)));
    if (clip->Pan() != pan)
        RM_CHECK(group.execute(new SetClipPanCommand(clip, pan)));
    RM_CHECK(group.end());
    return 0;
}

int MTClipBoardControl::mergeAndReplace(const ClipDocList &clips, const QString &directory)
{
    // Each clip is merged in a group of its own, so several clips make several undo steps.
    for (int i = 0; i < clips.count(); ++i)
        RM_CHECK(mergeAndReplace(clips.at(i), directory));
    return 0;
}
