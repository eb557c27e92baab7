/*
 * Hands out shared AudioFile objects, one per path key, and deletes a file when its last use is
 * released. _open maps a key to the file and its count, _keys maps the file back, and the two
 * change together under _mutex; _display holds the display data separately, by file. Slow work
 * such as creating, opening, building or closing runs with the mutex free, so the maps are looked
 * at again before a result is entered. Reopening and renaming close a file and open it again as
 * the same object, which keeps its users' pointers valid.
 */
#include "file/AudioFactory.h"

#include "basic/FileBeside.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/CanonicalDirs.h"
#include "file/DataExtremaStream.h"
#include "file/DisplayFile.h"
#include "file/DisplayFileWriter.h"
#include "file/FormatLibrary.h"
#include "file/SampleBuffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Asks for the process-wide factory at each call instead of binding to one object; without a
// factory the name resolves to null.
const AudioFormat *lookupInProcessFactory(const char *name)
{
    AudioFactory *fab = Globals::AudioFab();
    return fab ? fab->formatByName(QString::fromUtf8(name)) : nullptr;
}

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

AudioFactory::AudioFactory()
{
    setRegisteredFormatLookup(&lookupInProcessFactory);
}

AudioFactory::~AudioFactory()
{
    // Open files are not closed here: their holders outlive nothing that needs them at
    // process end. Display files are detached so none keeps a pointer into a closed file.
    for (auto &[file, df] : _display)
        if (df)
            df->close();
    _display.clear();
    // Records go before the libraries, because their create functions may live in a plug-in.
    _formats.clear();
    _libraries.clear();
}

namespace {

// Only the directory is resolved; the file name is appended as given, so the file need not exist.
// "/a/b/../c.wav" is first cleaned to "/a/c.wav", then split into "/a" and "c.wav". For a file in
// the root the directory already ends in a slash, and the early return avoids a key such as
// "//c.wav", which would not match other spellings of the path.
QString makeFileKey(const QString &path)
{
    const QFileInfo abs(absolutePath(path));
    const QString dir = abs.absolutePath();
    QString canon = canonicalDirectory(dir);
    if (canon.isEmpty())
        canon = QDir::cleanPath(dir);
    if (canon.endsWith(QLatin1Char('/')))
        return canon + abs.fileName();
    return canon + QLatin1Char('/') + abs.fileName();
}

} // namespace

QString AudioFactory::fileKey(const QString &path)
{
    // A relative path depends on the working folder, which a load does not pin.
    if (QDir::isAbsolutePath(path))
        return rememberedFileKey(path, &makeFileKey);
    return makeFileKey(path);
}

// The caller must hold _mutex. It is not taken here because QMutex is not recursive, and a second
// lock on the same thread would deadlock.
AudioFile *AudioFactory::findLocked(const QString &key)
{
    auto it = _open.find(key);
    return it == _open.end() ? nullptr : it->second.file;
}

bool AudioFactory::isOpen(const QString &path)
{
    // The key is made before locking, so that resolving the path does not hold up other threads.
    const QString key = fileKey(path);
    QMutexLocker lock(&_mutex);
    return findLocked(key) != nullptr;
}

AudioFile *AudioFactory::find(const QString &path)
{
    const QString key = fileKey(path);
    QMutexLocker lock(&_mutex);
    return findLocked(key);
}

int AudioFactory::useCount(const AudioFile *file)
{
    QMutexLocker lock(&_mutex);
    auto k = _keys.find(file);
    if (k == _keys.end())
        return 0;
    // _keys and _open are kept in step, so the key is present and operator[] adds no empty entry
    // here.
    return _open[k->second].uses;
}

int AudioFactory::openFileCount()
{
    QMutexLocker lock(&_mutex);
    return int(_open.size());
}

QStringList AudioFactory::openFilePaths()
{
    QMutexLocker lock(&_mutex);
    QStringList paths;
    paths.reserve(qsizetype(_open.size()));
    for (const auto &entry : _open)
        paths << entry.first;
    return paths;
}

AudioFile *AudioFactory::create(const QString &path, const AudioFormat &format)
{
    logMessage("AudioFactory::create(%s)", path.toUtf8().constData());
    const QString key = fileKey(path);
    // Tested before the plug-in runs, since creating at this path could disturb a file that is
    // open. This look is only an early exit: the one under the lock further down decides.
    if (isOpen(path)) {
        logMessage("AudioFactory::create(%s) failed, file already exists", path.toUtf8().constData());
        return nullptr;
    }
    AudioFile *file = nullptr;
    if (format.create)
        file = format.create(utf8(absolutePath(path)).constData());
    if (file && format.parameters) {
        // Parameters are set before _create, so the format knows them when it makes the file. A
        // format may answer NOT_SUPPORTED to a parameter it does not have; another non-zero result
        // gives up the whole creation.
        for (const auto &[name, value] : *format.parameters) {
            const int r = file->setParam(name.c_str(), value.c_str());
            if (r != 0 && r != rc::NOT_SUPPORTED) {
                delete file;
                file = nullptr;
                break;
            }
        }
    }
    if (file) {
        const int r = file->_create(format);
        if (r != 0) {
            RM_LOG_FAILURE("file->_create( format )", r);
            delete file;
            file = nullptr;
        }
    }
    if (file) {
        file->setCreated(true);
        bool taken = false;
        {
            QMutexLocker lock(&_mutex);
            // Another thread may have opened or created the same path while the plug-in
            // worked; one path is one object.
            taken = findLocked(key) != nullptr;
            if (!taken) {
                _open[key] = OpenEntry{file, 1};
                _keys[file] = key;
                file->setUseCount(1);
            }
        }
        if (taken) {
            logMessage("AudioFactory::create(%s) failed, file already exists", path.toUtf8().constData());
            file->_close();
            delete file;
            file = nullptr;
        }
    }
    logMessage("AudioFactory::create filename %s", path.toUtf8().constData());
    return file;
}

AudioFile *AudioFactory::openEx(const QString &path, bool ReadOnly, bool traceFlag)
{
    const QString key = fileKey(path);
    {
        QMutexLocker lock(&_mutex);
        auto it = _open.find(key);
        if (it != _open.end()) {
            // On a hit ReadOnly is not considered: the caller shares the object in the mode in
            // which it was first opened. The count rises under the same lock as the lookup, so a
            // release on another thread cannot delete the file in between.
            it->second.file->setUseCount(++it->second.uses);
            return it->second.file;
        }
    }
    logMessage("AudioFactory::openEx(%s, %d, %d)", path.toUtf8().constData(), int(ReadOnly), int(traceFlag));
    const QByteArray ext = QFileInfo(path).suffix().toUtf8();
    const QByteArray abs = utf8(absolutePath(path));
    // Several formats may claim one extension. The first in registration order whose _openExisting
    // succeeds wins; a format that fails to create or open only passes the turn to the next one.
    for (const auto &fmt : _formats) {
        if (!fmt->create || !fmt->hasExtension(ext.constData()))
            continue;
        AudioFile *file = fmt->create(abs.constData());
        if (!file)
            continue;
        if (file->_openExisting(ReadOnly) != 0) {
            delete file;
            continue;
        }
        AudioFile *shared = nullptr;
        {
            QMutexLocker lock(&_mutex);
            // The mutex was free while the format opened the file, so another thread may have
            // entered the same path. In that case its object is shared and the one just opened is
            // thrown away after the lock is released.
            auto it = _open.find(key);
            if (it != _open.end()) {
                shared = it->second.file;
                shared->setUseCount(++it->second.uses);
            } else {
                _open[key] = OpenEntry{file, 1};
                _keys[file] = key;
                file->setUseCount(1);
            }
        }
        if (shared) {
            delete file;
            return shared;
        }
        return file;
    }
    logMessage("AudioFactory::open failed %s\n", path.toUtf8().constData());
    return nullptr;
}

// Once this returns 0, the factory's last release deletes the object. On a failure nothing has
// been entered for it, so it stays with the caller. Adding the same object again just counts one
// more use.
int AudioFactory::addToFactory(AudioFile *file, bool ReadOnly, bool openIt)
{
    if (!file)
        return rc::NO_OBJECT;
    if (openIt)
        RM_CHECK(file->_openExisting(ReadOnly));
    logMessage("AudioFactory::addToFactory(%s, %d, %d)", file->Filename(), int(ReadOnly), int(openIt));
    const QString key = fileKey(QString::fromUtf8(file->Filename()));
    QMutexLocker lock(&_mutex);
    auto it = _open.find(key);
    if (it != _open.end()) {
        // A second object for a path that is open already would split its users.
        if (it->second.file != file)
            return rc::ALREADY_OPEN;
        file->setUseCount(++it->second.uses);
        return 0;
    }
    _open[key] = OpenEntry{file, 1};
    _keys[file] = key;
    file->setUseCount(1);
    return 0;
}

// Moves the reference out of the map under the lock, so the caller can close the display data with
// the mutex free. From then on displayFile no longer finds the entry and would build a new one.
ref_ptr<DisplayFile> AudioFactory::takeDisplayFile(AudioFile *file)
{
    QMutexLocker lock(&_mutex);
    auto it = _display.find(file);
    if (it == _display.end())
        return nullptr;
    ref_ptr<DisplayFile> df = std::move(it->second);
    _display.erase(it);
    return df;
}

void AudioFactory::dropDisplayFile(ref_ptr<DisplayFile> &df)
{
    if (!df)
        return;
    // Closing completes a display-data writer's file and detaches the audio file, so a view
    // that still holds the DisplayFile reads nothing instead of a closed file.
    df->close();
    df.release();
}

void AudioFactory::release(AudioFile *file)
{
    if (!file)
        return;
    {
        // Counting down and leaving the map are one step: an open on another thread either
        // finds the file with a use left or does not find it at all.
        QMutexLocker lock(&_mutex);
        auto k = _keys.find(file);
        // A file without an entry is left alone, neither closed nor deleted.
        if (k == _keys.end())
            return;
        auto it = _open.find(k->second);
        if (--it->second.uses > 0) {
            file->setUseCount(it->second.uses);
            return;
        }
        file->setUseCount(0);
        _open.erase(it);
        _keys.erase(k);
    }
    logMessage("AudioFactory::release(%s)", file->Filename());
    // This must come after the locked block, because takeDisplayFile locks _mutex itself. The
    // display data are closed before the file is deleted, while the AudioFile they refer to still
    // exists.
    ref_ptr<DisplayFile> df = takeDisplayFile(file);
    dropDisplayFile(df);
    delete file;
}

int AudioFactory::reopenAudioFile(AudioFile *file, const QString &path, bool extendDisplay)
{
    if (!file)
        return rc::NO_OBJECT;
    // Readers (a clip read by the engine, a display build) wait until the file is open again.
    AudioFile::Reopening reopening(*file);
    file->_close();
    file->setCreated(false);
    ref_ptr<DisplayFile> df = takeDisplayFile(file);
    // The padding has to come before dropDisplayFile, whose close completes the writer's data.
    // With 100000 frames in the file and 60000 in the writer, 40000 are missing and go in as
    // blocks of 32768 and 7232. One buffer serves all blocks. A failing addData only ends the
    // padding; the reopen goes on.
    if (df && extendDisplay) {
        if (DisplayFileWriter *w = df->get()) {
            // The display data must cover the whole file, also frames that reached the file
            // (a flush at close) but never the writer: they are drawn as silence.
            int64_t missing = int64_t(file->Length()) - w->frames();
            if (missing > 0) {
                SampleBuffer silence(file->Channels(), int32_t(std::min<int64_t>(missing, kCopyBlock)));
                while (missing > 0) {
                    const int n = int(std::min<int64_t>(missing, kCopyBlock));
                    if (w->addData(n, silence, 0) != 0)
                        break;
                    missing -= n;
                }
            }
        }
    }
    dropDisplayFile(df);

    // An own copy of the name, taken before setFilename changes it, so that the old file can be
    // opened again if the new path fails.
    const QByteArray oldPath(file->Filename());
    file->setFilename(utf8(path).constData());
    if (file->_openExisting(true) == 0)
        return 0;
    file->setFilename(oldPath.constData());
    RM_CHECK(file->_openExisting(true));
    // The file is open again under its old name here; the error code tells the caller that the
    // requested path was not taken.
    return rc::FILE_OPEN;
}

int AudioFactory::renameAudioFile(AudioFile *file, const QString &newPath)
{
    if (!file)
        return rc::NO_OBJECT;
    const QString oldPath = QString::fromUtf8(file->Filename());
    const QString target = absolutePath(newPath);
    logMessage("AudioFactory::renameAudioFile %s to %s", oldPath.toUtf8().constData(),
               newPath.toUtf8().constData());
    // The name must be read before the display data are dropped; it is needed below to move their
    // file along with the audio file.
    QString rememberedRdd;
    ref_ptr<DisplayFile> df = takeDisplayFile(file);
    if (df)
        rememberedRdd = df->fileName();
    dropDisplayFile(df);

    // Readers (a clip read by the engine, a display build) wait until the file is open again.
    AudioFile::Reopening reopening(*file);
    file->_close();
    file->setCreated(false);

    // Linux would silently replace an existing target: refuse it, as the user expects of a
    // rename, and never rename onto a file that is open here under that name.
    const QFileInfo targetInfo(target);
    bool renamed = false;
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is
    // needed to keep such a link from being replaced. isOpen() locks _mutex itself, which is why
    // the mutex is not held here.
    if (!targetInfo.exists() && !targetInfo.isSymLink() && !isOpen(target))
        renamed = renameDurably(oldPath, target);
    int result = rc::FILE_WRITE;
    if (renamed) {
        file->setFilename(utf8(target).constData());
        // The old display file is looked for in three places, in this order: the name the dropped
        // display data had, the name derived from the old audio path, and that name in the project
        // directory.
        QString oldRdd = rememberedRdd;
        if (oldRdd.isEmpty() || !QFileInfo::exists(oldRdd))
            oldRdd = rdd::rddFileName(oldPath);
        if (!QFileInfo::exists(oldRdd))
            oldRdd = s_rddFileInProjectDir(rdd::rddFileName(oldPath));
        if (!oldRdd.isEmpty() && QFileInfo::exists(oldRdd)) {
            const int mode = _displayDataMode;
            QString newRdd = rdd::rddFileName(target);
            // Modes that prefer the project directory put the file there, the others leave it
            // beside the audio. When no name results, the old display file stays where it is and
            // the rename still counts as done.
            if (mode == DisplayDataMode::ProjectElseBeside || mode == DisplayDataMode::ProjectOnly)
                newRdd = s_rddFileInProjectDir(newRdd);
            if (!newRdd.isEmpty()) {
                // Whatever lay at the new name belonged to no audio file.
                QFile::remove(newRdd);
                QFile::rename(oldRdd, newRdd);
            }
        }
        result = 0;
    }

    // Runs after a refused or failed rename too: the file is then opened again under its old name,
    // and result still holds FILE_WRITE. Only a real rename changes the key.
    if (file->_openExisting(true) == 0) {
        if (renamed) {
            const QString newKey = fileKey(target);
            QMutexLocker lock(&_mutex);
            auto k = _keys.find(file);
            if (k != _keys.end()) {
                auto it = _open.find(k->second);
                // The entry is copied before the erase invalidates the iterator, so the use count
                // moves to the new key unchanged. k->second is updated under the same lock to keep
                // both maps in step.
                OpenEntry entry = it->second;
                _open.erase(it);
                _open[newKey] = entry;
                k->second = newKey;
            }
        }
        return result;
    }
    // The file does not open under its new name: put it back where its users expect it.
    if (renamed)
        QFile::rename(target, oldPath);
    file->setFilename(utf8(oldPath).constData());
    RM_CHECK(file->_openExisting(true));
    return rc::FILE_OPEN;
}

// The returned pointer is not a reference of the caller's own: the factory's entry in _display
// keeps the object alive until it is removed, purged or released with the file.
DisplayFile *AudioFactory::displayFile(AudioFile *file, const QString &outputName,
                                       bool removeAndCreateIfInvalid)
{
    if (!file)
        return nullptr;
    {
        QMutexLocker lock(&_mutex);
        auto it = _display.find(file);
        if (it != _display.end())
            return it->second.get();
    }
    // Makes room before new display data are added to the cache.
    checkMemory();
    progressFileCallBack *progress = _progress;
    // Only the outermost build starts and finishes the progress display. If build A raises the
    // depth to 1 and build B begins meanwhile, B does not start it again; B ends at depth 1 and
    // leaves it running, and A finishes it at depth 0.
    const bool outermost = _displayBuildDepth.load() == 0;
    if (progress && outermost)
        progress->start(QCoreApplication::translate("AudioFactory", "Generiere Darstellungsdaten..."),
                        qint64(file->Length()));
    ref_ptr<DisplayFile> df(file->createDisplayFile());
    if (!df)
        df = new DisplayFile;
    {
        QMutexLocker lock(&_mutex);
        auto it = _display.find(file);
        if (it != _display.end()) {
            if (progress && outermost)
                progress->finish();
            return it->second.get();
        }
        // Entered before open() runs, so that a call for the same file during the build finds this
        // object instead of starting a second build. Such a caller can get display data that are
        // still being generated.
        _display[file] = df;
    }
    ++_displayBuildDepth;
    const int r = df->open(file, progress, outputName, _displayDataMode, removeAndCreateIfInvalid);
    const int depth = --_displayBuildDepth;
    if (progress && depth == 0)
        progress->finish();
    if (r != 0) {
        RM_LOG_FAILURE("df->open( file, _progress, outputName, _displayDataMode, removeAndCreateIfInvalid )", r);
        {
            QMutexLocker lock(&_mutex);
            auto it = _display.find(file);
            // The map may have changed while open() ran, so the entry is removed only if it still
            // holds this object.
            if (it != _display.end() && it->second == df)
                _display.erase(it);
        }
        dropDisplayFile(df);
        return nullptr;
    }
    return df.get();
}

void AudioFactory::removeDisplayFile(AudioFile *file)
{
    ref_ptr<DisplayFile> df = takeDisplayFile(file);
    dropDisplayFile(df);
}

// Drops at most one entry per call, the one with the smallest lastUsed() among those that have no
// writer, no outside reference and no running build. When none qualifies, nothing happens and the
// result is still 0.
int AudioFactory::purgeDisplayCache()
{
    ref_ptr<DisplayFile> victim;
    {
        QMutexLocker lock(&_mutex);
        auto oldest = _display.end();
        for (auto it = _display.begin(); it != _display.end(); ++it) {
            DisplayFile *df = it->second.get();
            // Only the factory's own reference; a build still running (re-entered from the
            // progress display) is never purged under its own feet.
            if (!df || df->get() || df->refCount() > 1 || df->isGenerating())
                continue;
            if (oldest == _display.end() || df->lastUsed() < oldest->second->lastUsed())
                oldest = it;
        }
        if (oldest != _display.end()) {
            victim = std::move(oldest->second);
            _display.erase(oldest);
        }
    }
    // Closed after the lock is released; an empty reference is ignored.
    dropDisplayFile(victim);
    return 0;
}

namespace {

AudioFactory::MemoryLoad readMeminfo()
{
    AudioFactory::MemoryLoad m;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return m;
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        long long v = 0;
        if (std::sscanf(line.constData(), "MemTotal: %lld kB", &v) == 1)
            m.totalKb = v;
        else if (std::sscanf(line.constData(), "MemAvailable: %lld kB", &v) == 1)
            m.availableKb = v;
    }
    return m;
}

} // namespace

void AudioFactory::checkMemory()
{
    const MemoryLoad m = _memoryLoad ? _memoryLoad() : readMeminfo();
    const int64_t totalKb = m.totalKb, availableKb = m.availableKb;
    // Unknown or impossible figures purge nothing, and the test also keeps the division below from
    // a zero total.
    if (totalKb <= 0 || availableKb < 0)
        return;
    // With 16000000 kB in total and 1000000 kB available the load is 0.9375, above the limit.
    // Display data are then purged once they exceed 0.3 * 16000000 * 1024 = 4915200000 bytes; the
    // factor 1024 brings the kB total to the bytes of cachedBytes().
    const double load = 1.0 - double(availableKb) / double(totalKb);
    if (load > 0.9 && double(DisplayFile::cachedBytes()) > 0.3 * double(totalKb) * 1024.0)
        purgeDisplayCache();
}

int AudioFactory::loadFormatLibrary(const QString &path)
{
    std::unique_ptr<QLibrary> library;
    GetAudioFormatFunc entry = nullptr;
    const int r = loadFormatPlugin(path, library, entry);
    if (r != 0)
        return r;
    QMutexLocker lock(&_mutex);
    collectAudioFormats(entry, _formats);
    // The library object is kept as long as the factory, because the records just collected may
    // point to functions inside it.
    _libraries.push_back(std::move(library));
    return 0;
}

int AudioFactory::addFormats(GetAudioFormatFunc getAudioFormat)
{
    QMutexLocker lock(&_mutex);
    collectAudioFormats(getAudioFormat, _formats);
    return 0;
}

const AudioFormat *AudioFactory::formatByName(const QString &name) const
{
    const QByteArray n = name.toUtf8();
    for (const auto &f : _formats)
        if (f->sameName(n.constData()))
            return f.get();
    return nullptr;
}

const AudioFormat *AudioFactory::formatAt(int index) const
{
    return index >= 0 && index < int(_formats.size()) ? _formats[size_t(index)].get() : nullptr;
}

QString AudioFactory::fileDialogFilter(int mask) const
{
    QStringList filters;
    QStringList patterns;
    for (const auto &f : _formats) {
        // One common bit is enough to leave a format out, so the mask names the kinds to exclude,
        // not those to show. NeverInDialog is added for every caller.
        if (f->flags & uint32_t(mask | AudioFormatFlags::NeverInDialog))
            continue;
        filters << QString::fromStdString(f->filterText());
        // The extensions are one dot-separated string: ".wav.aif" gives "*.wav" and "*.aif". The
        // empty part before the first dot is skipped, otherwise a bare "*." would appear.
        for (const QString &e : QString::fromUtf8(f->extensions).split(QLatin1Char('.'), Qt::SkipEmptyParts))
            patterns << QStringLiteral("*.") + e;
    }
    QString out = filters.join(QStringLiteral(";;"));
    // The combined entry goes in front of the single formats. It is left out for a mask with
    // NotInSaveDialog, and when there is just one filter or none, as it would add nothing.
    if (!(mask & AudioFormatFlags::NotInSaveDialog) && filters.size() > 1)
        out = QCoreApplication::translate("AudioFactory", "Alle unterstützten Formate")
              + QStringLiteral(" ( ") + patterns.join(QLatin1Char(' ')) + QStringLiteral(" );;") + out;
    return out;
}

const AudioFormat *AudioFactory::formatByFilter(const QString &filterText) const
{
    const std::string t = filterText.toStdString();
    for (const auto &f : _formats)
        if (f->filterText() == t)
            return f.get();
    // The fallback is refilled on each miss and belongs to the thread, so its address stays valid
    // after the return, but the next miss on the same thread overwrites the record.
    static thread_local AudioFormat fallback;
    fallback = defaultAudioFormat();
    return &fallback;
}

AudioFormat *AudioFactory::makeFormat(const QString &name, const QString &extensions, int sampleRate,
                                      int channels, int sampleFormat, int byteOrder) const
{
    const AudioFormat *reg = formatByName(name);
    if (!reg)
        return nullptr;
    // The registered record supplies only the create function; name, extensions and audio
    // properties come from the arguments.
    return new AudioFormat(reg->create, name.toUtf8().constData(), extensions.toUtf8().constData(),
                           sampleRate, channels, sampleFormat, byteOrder, 0);
}

int AudioFactory::copyMarker(AudioFile *from, AudioFile *to)
{
    if (!from || !to)
        return rc::NO_OBJECT;
    char buf[128];
    // A source that does not answer MarkerCount counts as having no markers, which is a success.
    if (from->getParam("MarkerCount", buf, sizeof buf) != 0)
        return 0;
    const int count = std::atoi(buf);
    for (int i = 0; i < count; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "Marker[%d]", i);
        int r = from->getParam(key, buf, sizeof buf);
        if (r != 0) {
            RM_LOG_FAILURE("from->getParam( key, buf, sizeof buf )", r);
            return r;
        }
        int64_t pos = std::strtoll(buf, nullptr, 10);
        // Positions are frames, so they are scaled to the target's rate: 44100 at 44100 Hz becomes
        // 48000 at 48000 Hz. Multiplying before dividing keeps the precision, and the division
        // drops the fraction: 100 becomes 108.
        if (from->SampleRate() != to->SampleRate() && from->SampleRate() > 0)
            pos = pos * to->SampleRate() / from->SampleRate();
        char name[128];
        char nameKey[64];
        std::snprintf(nameKey, sizeof nameKey, "Marker[%d].name", i);
        char value[300];
        // An unnamed marker is passed as the bare position, a named one as position, comma and
        // name, such as "48000,Intro". A name of up to 127 characters plus a 64-bit number fits
        // into value.
        if (from->getParam(nameKey, name, sizeof name) != 0 || name[0] == '\0')
            std::snprintf(value, sizeof value, "%lld", static_cast<long long>(pos));
        else
            std::snprintf(value, sizeof value, "%lld,%s", static_cast<long long>(pos), name);
        r = to->setParam(key, value);
        if (r != 0) {
            RM_LOG_FAILURE("to->setParam( key, value )", r);
            return r;
        }
    }
    return 0;
}

// The old use is given back before the new file is stored. The path is copied first because
// release may delete the object that holds it, and the removal from disk follows the release.
void AudioFileHandle::reset(AudioFile *file, bool temporary)
{
    if (_file) {
        // The new file carries its own use, also when it is the same object again.
        const QString path = QString::fromUtf8(_file->Filename());
        AudioFactory *fab = _factory ? _factory : Globals::AudioFab();
        if (fab)
            fab->release(_file);
        if (_temporary)
            QFile::remove(path);
    }
    _file = file;
    _temporary = temporary;
}

// Clears the temporary flag too, so this handle no longer removes the file from disk; the caller
// must now release the use.
AudioFile *AudioFileHandle::take()
{
    AudioFile *f = _file;
    _file = nullptr;
    _temporary = false;
    return f;
}
