/*
 * Finds, checks or builds the min/max display data of one audio file and serves reads from it.
 * Opening tries one or two paths and accepts a file only when its header and size match the audio;
 * otherwise the file may be removed and rebuilt through a DisplayFileWriter. The accepted device
 * is kept in _stream, which points at _file or _buffer and owns neither. read() asks the live
 * writer while there is one, else it uses file blocks cached per level. A writer has to be closed
 * before its device, because closing it still writes.
 */
#include "file/DisplayFile.h"

#include "basic/Globals.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"
#include "file/AudioFile.h"
#include "file/DataExtremaStream.h"
#include "file/DisplayFileWriter.h"
#include "file/SampleBuffer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Grows when a block gets its memory and shrinks in ~CacheInfo. Relaxed order is enough, since the
// counter guards no other data.
std::atomic<int64_t> g_cachedBytes{0};

// Frames per turn of the build loop, and so also the step at which progress is reported and a
// cancel is noticed.
constexpr int kGenerateBlock = 64000;

bool isMemoryFile(AudioFile *file)
{
    return file && std::strcmp(file->format().name, "Memory File") == 0;
}

// Rounds up for a >= 0 and b > 0: 65 / 64 gives 2, 64 / 64 gives 1 and 0 gives 0.
int64_t ceilDiv(int64_t a, int64_t b)
{
    return (a + b - 1) / b;
}

} // namespace

QString s_rddFileInProjectDir(const QString &path)
{
    const QString proj = currentProjectDir();
    if (proj.isEmpty())
        return QString();
    // Compared component by component after resolving links: the project may be reached
    // through a symbolic link, and a sibling such as "proj2" is not inside "proj".
    if (isInsideDirectory(path, proj))
        return path;
    // Doubled separators are replaced before single ones, or the "$$" marks could never appear.
    // "C:/audio/a.wav.rdd" becomes "C#~audio~a.wav.rdd", and "//srv/a.rdd" becomes "$$srv~a.rdd".
    QString t = path;
    t.replace(QLatin1Char(':'), QLatin1Char('#'));
    t.replace(QStringLiteral("//"), QStringLiteral("$$"));
    t.replace(QStringLiteral("\\\\"), QStringLiteral("$$"));
    t.replace(QLatin1Char('\\'), QLatin1Char('~'));
    t.replace(QLatin1Char('/'), QLatin1Char('~'));
    // Nothing is put between the two parts, so proj has to bring its own trailing separator.
    return proj + t;
}

DisplayFile::CacheInfo::~CacheInfo()
{
    // A moved-from block has null values, so its bytes are subtracted once, by the block that took
    // them over.
    if (values)
        g_cachedBytes.fetch_sub(size, std::memory_order_relaxed);
}

int64_t DisplayFile::cachedBytes()
{
    return g_cachedBytes.load(std::memory_order_relaxed);
}

DisplayFile::DisplayFile()
{
    touch();
}

DisplayFile::~DisplayFile()
{
    DisplayFile::close();
    clearCache();
}

void DisplayFile::touch()
{
    _lastUsed = QDateTime::currentMSecsSinceEpoch();
}

QString DisplayFile::fileName() const
{
    return _file && _file->isOpen() ? _file->fileName() : QString();
}

// _stream is cleared together with what it points at. Call this only when no writer is left, since
// a writer from openWriter() works on the same device.
void DisplayFile::closeDevices()
{
    if (_file) {
        _file->close();
        _file.reset();
    }
    if (_buffer.isOpen())
        _buffer.close();
    _stream = nullptr;
}

void DisplayFile::clearCache()
{
    _cache.clear();
}

int32_t DisplayFile::expectedValueCount() const
{
    // Level 0 holds one (min, max) pair per channel for each started 64 frames: 100 stereo frames
    // give 2 * 2 * 2 = 8 values. The product is formed in 64 bits, and -1 reports a count too
    // large for the 32-bit header field.
    const int64_t n = int64_t(_audiofile->Channels()) * ceilDiv(_audiofile->Length(), 64) * 2;
    return n > INT32_MAX ? -1 : int32_t(n);
}

// Compares the header with the audio's current channels and length, then the device size with the
// whole pyramid. The members that read() depends on are set only on success, so after a misfit
// _valueCount keeps the 0 from _open() and file reads deliver nothing.
bool DisplayFile::headerFits()
{
    DisplayDataHeader h;
    if (DataExtremaStream::checkHeader(_stream, h) != 0)
        return false;
    const int C = _audiofile->Channels();
    if (h.channels != C || h.framesPerPair != 64 || h.valueCount != expectedValueCount() || C <= 0)
        return false;
    // A file cut short after its header (a crash while it was written) must not pass: the
    // readers need every level up to the top.
    int64_t need = h.headerSize;
    // o is the number of values per channel on a level. 64 values shrink to one pair, until a
    // single pair is left. For 100000 stereo frames o runs 3126, 98, 4, 2, so the file needs 24 +
    // 2 * 3230 * 2 = 12944 bytes.
    int64_t o = h.valueCount / C;
    for (;;) {
        need += int64_t(C) * o * 2;
        if (o <= 2)
            break;
        o = 2 * ceilDiv(o, 64);
    }
    if (_stream->size() < need)
        return false;
    _dataOffset = h.headerSize;
    _framesPerPair = h.framesPerPair;
    _valueCount = h.valueCount;
    return true;
}

int DisplayFile::open(AudioFile *file, progressFileCallBack *progress, const QString &outputName,
                      int mode, bool removeAndCreateIfInvalid)
{
    // _audiofile stays set even when _open() fails, so close() has to come before another open().
    if (_audiofile)
        return rc::ALREADY_OPEN;
    _audiofile = file;
    return _open(progress, outputName, mode, removeAndCreateIfInvalid);
}

int DisplayFile::_open(progressFileCallBack *progress, const QString &outputName, int mode,
                       bool removeAndCreateIfInvalid)
{
    if (!_audiofile)
        return rc::FILE_OPEN;
    _valueCount = 0;
    _framesPerPair = 64;
    _dataOffset = 0;
    touch();
    // Audio without frames counts as opened with no display data; read() returns 0 for it.
    if (_audiofile->Length() <= 0)
        return 0;

    // A memory file has no path to keep data beside, so the pyramid is built into _buffer on every
    // open. The buffer is closed first because QBuffer ignores setData() while it is open.
    if (isMemoryFile(_audiofile)) {
        closeDevices();
        _buffer.setData(QByteArray());
        _buffer.open(QIODevice::ReadWrite);
        _stream = &_buffer;
        RM_CHECK(_generateDisplayData(progress, QString()));
        headerFits();
        return 0;
    }

    if (!outputName.isEmpty()) {
        RM_CHECK(_tryOpen(progress, outputName, removeAndCreateIfInvalid));
        return 0;
    }

    const QString rddfile = rdd::rddFileName(QString::fromUtf8(_audiofile->Filename()));
    const QString projectfile = s_rddFileInProjectDir(rddfile);
    // Both places are searched for a usable file before anything is created, so valid data in the
    // second place win over a rebuild in the first. Only then is a build tried in a, and in b if
    // that fails.
    auto firstThenSecond = [&](const QString &a, const QString &b) -> int {
        if (_tryOpen(progress, a, false) == 0 || _tryOpen(progress, b, false) == 0)
            return 0;
        if (!removeAndCreateIfInvalid)
            return rc::FILE_OPEN;
        if (_tryOpen(progress, a, true) == 0)
            return 0;
        RM_CHECK(_tryOpen(progress, b, true));
        return 0;
    };
    switch (mode) {
    case DisplayDataMode::BesideElseProject:
        return firstThenSecond(rddfile, projectfile);
    case DisplayDataMode::ProjectElseBeside:
        return firstThenSecond(projectfile, rddfile);
    case DisplayDataMode::ProjectOnly:
        RM_CHECK(_tryOpen(progress, projectfile, removeAndCreateIfInvalid));
        return 0;
    default:
        RM_CHECK(_tryOpen(progress, rddfile, removeAndCreateIfInvalid));
        return 0;
    }
}

// Opens the display data at path, building them when allowed. Without removeAndCreateIfInvalid
// nothing on disk is touched: a missing, stale or misfitting file only yields an error, which lets
// the caller go on to its next candidate.
int DisplayFile::_tryOpen(progressFileCallBack *progress, const QString &path, bool removeAndCreateIfInvalid)
{
    // The project path is empty when no project directory is set.
    if (path.isEmpty())
        return rc::FILE_OPEN;
    closeDevices();
    const QDateTime audioTime = QFileInfo(QString::fromUtf8(_audiofile->Filename())).lastModified();
    auto isStale = [&] {
        QFileInfo rddInfo(path);
        // When the audio file has no readable time, the display data are not held to be stale, and
        // the header check alone decides.
        return audioTime.isValid() && rddInfo.exists() && rddInfo.lastModified() < audioTime;
    };
    if (isStale()) {
        if (!removeAndCreateIfInvalid)
            return rc::FILE_OPEN;
        QFile::remove(path);
    }
    // The second round is for a file that opened but did not fit: it is removed and built afresh.
    // If that one does not fit either, it is removed too and the call fails instead of looping.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!QFileInfo::exists(path)) {
            if (!removeAndCreateIfInvalid)
                return rc::FILE_WRITE;
            if (!QDir().mkpath(QFileInfo(path).absolutePath()))
                return rc::FILE_WRITE;
            RM_CHECK(_generateDisplayData(progress, path));
        }
        _file = std::make_unique<QFile>(path);
        if (!_file->open(QIODevice::ReadOnly)) {
            _file.reset();
            return rc::FILE_OPEN;
        }
        _stream = _file.get();
        if (headerFits()) {
            // An audio time in the future would make a fresh file look stale next time.
            if (isStale())
                _file->setFileTime(audioTime, QFileDevice::FileModificationTime);
            return 0;
        }
        closeDevices();
        if (!removeAndCreateIfInvalid)
            return rc::FILE_OPEN;
        QFile::remove(path);
    }
    return rc::FILE_OPEN;
}

// Reads the audio from start to end in blocks and feeds them to a local writer. The result goes to
// _buffer when _stream points there, else to path, so _tryOpen() has to clear _stream beforehand.
int DisplayFile::_generateDisplayData(progressFileCallBack *progress, const QString &path)
{
    ScopedFlag generating(_generating);
    const QString audioPath = QString::fromUtf8(_audiofile->Filename());
    // Asked before the writer exists, so a cancel here leaves no new file behind.
    if (progress && !progress->nextFile(audioPath, path))
        return rc::DISPLAY_BUILD_CANCELLED;
    const int C = _audiofile->Channels();
    DisplayFileWriter writer;
    if (_stream == &_buffer)
        RM_CHECK(writer.createOnStream(_stream, C, 64));
    else
        RM_CHECK(writer.create(path, C, 64));

    SampleBuffer buffer(C, kGenerateBlock);
    // The file is shared with the clips that the engine reads meanwhile: a reader of our own.
    const std::unique_ptr<AudioFileReader> reader(_audiofile->createReader());
    // Bounded by the length: a plug-in that keeps answering full blocks past the end must
    // not make the build run for ever.
    const int64_t length = _audiofile->Length();
    int64_t pos = 0;
    while (pos < length) {
        const int want = int(std::min<int64_t>(kGenerateBlock, length - pos));
        const int got = reader->read(int32_t(pos), want, buffer.data(), 0);
        if (got < 0) {
            RM_LOG_FAILURE("reader->read( pos, want, buffer.data(), 0 )", got);
            return rc::FILE_OPEN;
        }
        if (got > 0)
            RM_CHECK(writer.addData(std::min(got, want), buffer, 0));
        pos += std::min(got, want);
        // Returning early still completes the file, because the writer's destructor closes it. Its
        // header then counts only the frames fed so far, and headerFits() turns it down later if
        // pairs are missing.
        if (progress && !progress->progress(pos))
            return rc::DISPLAY_BUILD_CANCELLED;
        // A short block ends the build, even if the stated length has not been reached.
        if (got < want)
            break;
    }
    touch();
    // The coarser levels and the final header are written here, so this result decides whether the
    // build succeeded.
    return writer.close();
}

// Hands out the one writer for this audio; a second call returns the same object, whatever the
// mode. It stays owned by this object and is gone after reopen() or close(). Null means no audio
// is set, no candidate could be opened, or the writer did not start.
DisplayFileWriter *DisplayFile::openWriter(int mode)
{
    if (!_audiofile)
        return nullptr;
    if (_writer)
        return _writer.get();
    closeDevices();
    clearCache();
    if (isMemoryFile(_audiofile)) {
        _buffer.setData(QByteArray());
        _buffer.open(QIODevice::ReadWrite);
        _stream = &_buffer;
    } else {
        const QString rddfile = rdd::rddFileName(QString::fromUtf8(_audiofile->Filename()));
        const QString projectfile = s_rddFileInProjectDir(rddfile);
        QStringList candidates;
        switch (mode) {
        case DisplayDataMode::BesideElseProject: candidates = {rddfile, projectfile}; break;
        case DisplayDataMode::ProjectElseBeside: candidates = {projectfile, rddfile}; break;
        case DisplayDataMode::ProjectOnly: candidates = {projectfile}; break;
        default: candidates = {rddfile}; break;
        }
        // The first candidate that opens for writing is used. Only a separate project path gets
        // its directory created; the one beside the audio has to exist.
        for (const QString &c : candidates) {
            if (c.isEmpty())
                continue;
            if (c == projectfile && c != rddfile)
                QDir().mkpath(QFileInfo(c).absolutePath());
            auto f = std::make_unique<QFile>(c);
            if (f->open(QIODevice::ReadWrite)) {
                _file = std::move(f);
                _stream = _file.get();
                break;
            }
        }
        if (!_stream)
            return nullptr;
    }
    _writer = std::make_unique<DisplayFileWriter>();
    if (_writer->createOnStream(_stream, _audiofile->Channels(), 64) != 0) {
        _writer.reset();
        return nullptr;
    }
    return _writer.get();
}

int DisplayFile::reopen()
{
    // Closing the writer completes the levels and header, which _open() is about to check.
    if (_writer) {
        _writer->close();
        _writer.reset();
    }
    // Taken before closeDevices(), since fileName() is empty once _file is gone. A kept name makes
    // _open() return to the same file; the mode matters only when there is none.
    const QString name = fileName();
    closeDevices();
    clearCache();
    return _open(nullptr, name, DisplayDataMode::BesideAudio, true);
}

int DisplayFile::close()
{
    if (_writer) {
        _writer->close();
        _writer.reset();
    }
    closeDevices();
    clearCache();
    _audiofile = nullptr;
    _valueCount = 0;
    _framesPerPair = 64;
    _dataOffset = 0;
    return 0;
}

int DisplayFile::read(int level, int32_t first, int32_t count, int16_t *const *arrays, int offset)
{
    if (!_audiofile || _audiofile->Length() <= 0 || level < 1 || count <= 0 || first < 0)
        return 0;
    touch();
    const int64_t C = _audiofile->Channels();
    if (C <= 0)
        return 0;
    // Frames per pair of the level: 2 * 32^level; past what a 32-bit position can reach
    // every level reads the same single pair.
    int64_t g = 2;
    for (int l = 0; l < level && g <= (int64_t(1) << 40); ++l)
        g *= 32;
    // The span is widened to whole pairs: D rounds down, U rounds up, m counts values per channel
    // and v is the index of the first value within the level. Level 2, first 3000, count 5000 in
    // stereo: g = 2048, D = 2048, U = 8192, so m = 6 and v = 4.
    const int64_t f = first;
    const int64_t U = ceilDiv(f + count, g) * g;
    const int64_t D = (f / g) * g;
    const int64_t m = 2 * (U - D) / g;
    const int64_t v = C * (f / g) * 2;

    // While recording, the values come from the writer's own levels and bypass the cache, as they
    // are still changing. The position is in bytes from the start of the level.
    if (_writer)
        return _writer->read(level, 2 * v, int(std::min<int64_t>(m, INT32_MAX)), arrays, offset);
    if (!_stream || _valueCount <= 0)
        return 0;

    // Follows the same level sizes as headerFits() to find where the level starts. It stops at the
    // single top pair, so higher levels read that pair too.
    int64_t o = _valueCount / C;
    int64_t levelStart = _dataOffset;
    for (int l = 1; l < level && o > 2; ++l) {
        levelStart += C * o * 2;
        o = 2 * ceilDiv(o, 64);
    }
    const int64_t levelValues = C * o;
    // Cut at the end of the level, so that values of the next level are never taken for this one;
    // a start past the end returns 0.
    const int64_t w = std::min(2 * C * m, levelValues - v);
    if (w <= 0)
        return 0;
    const int64_t s = levelStart + 2 * v;
    const int64_t e = s + 2 * w;

    if (size_t(level) >= _cache.size())
        _cache.resize(size_t(level) + 1);
    auto &blocks = _cache[size_t(level)];
    auto found = blocks.end();
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        // Blocks ascend by position, so none further on can cover the span. A hit is judged by
        // count, the values really read, so a block cut off by a short read is fetched again when
        // its missing part is asked for.
        if (it->firstByte > e)
            break;
        if (it->firstByte <= s && it->firstByte + 2 * it->count >= e) {
            found = it;
            break;
        }
    }
    if (found == blocks.end()) {
        // Merge every block that overlaps or touches the span, so a level's cache stays a
        // short list of disjoint stretches.
        int64_t ns = s, ne = e;
        auto it = blocks.begin();
        while (it != blocks.end() && it->firstByte + it->size < ns)
            ++it;
        while (it != blocks.end() && it->firstByte <= ne) {
            ns = std::min(ns, it->firstByte);
            ne = std::max(ne, it->firstByte + it->size);
            it = blocks.erase(it);
        }
        CacheInfo block;
        block.size = ne - ns;
        block.firstByte = ns;
        block.values.reset(new (std::nothrow) int16_t[size_t(block.size / 2)]);
        if (!block.values)
            return 0;
        // Counted as soon as the block owns memory. If the seek below fails, the block's
        // destructor takes the bytes off again.
        g_cachedBytes.fetch_add(block.size, std::memory_order_relaxed);
        if (!_stream->seek(ns))
            return 0;
        const qint64 got = _stream->read(reinterpret_cast<char *>(block.values.get()), block.size);
        block.count = got > 0 ? got / 2 : 0;
        if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            qFromLittleEndian<int16_t>(block.values.get(), block.count, block.values.get());
        // it stands at the first block behind the merged span, so inserting here keeps the list
        // ascending.
        found = blocks.insert(it, std::move(block));
    }

    const int16_t *vals = found->values.get();
    int64_t idx = (s - found->firstByte) / 2;
    const int64_t end = std::min<int64_t>(found->count, idx + w);
    int64_t d = 0;
    // Copies whole groups only, turning (min, max) pairs interleaved by channel into one array per
    // channel. It ends after m values or where the block's data end, so fewer may be delivered
    // than asked for.
    while (d < m && idx + 2 * C <= end) {
        for (int64_t c = 0; c < C; ++c) {
            arrays[c][offset + d] = vals[idx + 2 * c];
            arrays[c][offset + d + 1] = vals[idx + 2 * c + 1];
        }
        idx += 2 * C;
        d += 2;
    }
    return int(d);
}
