/*
 * Reduces audio to levels of minimum and maximum pairs and stores them behind one header. Samples
 * enter the root through addFrames or setMinMax; a channel's full group becomes one pair, which
 * goes into the level's write buffer and, as two values, into a coarser child level made on
 * demand. The root writes to its device as it goes, while the children collect in memory until
 * close appends them and rewrites the header with the final count. One of the create functions
 * must come before any data, and close must come last.
 */
#include "file/DataExtremaStream.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "basic/log.h"
#include "basic/resultcodes.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>

QString rdd::rddFileName(const QString &audioPath)
{
    return audioPath + QStringLiteral(".rdd");
}

// A level with a parent lives in memory and has no header, so its values start at offset 0. A
// negative channel count becomes 0; addFrames then ignores its input and setMinMax rejects it.
DataExtremaStream::DataExtremaStream(int channels, int framesPerPair, DataExtremaStream *parent)
    : _parent(parent)
    , _acc(std::max(channels, 0))
    , _channels(std::max(channels, 0))
    , _framesPerPair(framesPerPair)
    , _headerSize(parent ? 0 : rdd::kHeaderSize)
{
}

// Only closes the file. Buffered values, the coarser levels and the final count get there through
// close() alone, so a complete file needs that call first.
DataExtremaStream::~DataExtremaStream()
{
    if (_file)
        _file->close();
}

int DataExtremaStream::create(const QString &path)
{
    if (_device || _hasMemory)
        return rc::ALREADY_OPEN;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        return rc::FILE_OPEN;
    // Taken over only once it is open: after a failed open the stream is still unused and create
    // can be tried again.
    _file = std::move(file);
    _device = _file.get();
    _valueCount = 0;
    _streamValues = 0;
    // This first header carries a value count of 0 and reserves the space in front of level 0.
    RM_CHECK(_writeHeader());
    return 0;
}

int DataExtremaStream::createOnStream(QIODevice *device)
{
    if (_device || _hasMemory)
        return rc::ALREADY_OPEN;
    if (!device || !device->isWritable())
        return rc::FILE_WRITE;
    _device = device;
    _valueCount = 0;
    _streamValues = 0;
    RM_CHECK(_writeHeader());
    return 0;
}

// Makes this level gather its flushed values in memory. The child levels need this because their
// place in the file is not known until the finer levels are complete.
int DataExtremaStream::_create()
{
    if (_device || _hasMemory)
        return rc::ALREADY_OPEN;
    _hasMemory = true;
    _memory.clear();
    _streamValues = 0;
    return 0;
}

// The file is little-endian. Where the machine is too, the array goes out as it is; otherwise it
// is converted block by block in a local buffer, which leaves the caller's values unchanged. A
// short write counts as a failure.
int DataExtremaStream::writeToDevice(QIODevice *device, const int16_t *values, int64_t count)
{
    if (count <= 0)
        return 0;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        const qint64 bytes = count * 2;
        if (device->write(reinterpret_cast<const char *>(values), bytes) != bytes)
            return rc::FILE_WRITE;
    } else {
        int16_t tmp[rdd::kWriteBufferValues];
        for (int64_t done = 0; done < count;) {
            const int64_t n = std::min<int64_t>(count - done, rdd::kWriteBufferValues);
            qToLittleEndian<int16_t>(values + done, n, tmp);
            if (device->write(reinterpret_cast<const char *>(tmp), n * 2) != n * 2)
                return rc::FILE_WRITE;
            done += n;
        }
    }
    return 0;
}

// Moves the buffered values behind the level's earlier ones. _streamValues + _writeFill is the
// level's total both before and after, which read relies on to find the border between the two
// stores.
int DataExtremaStream::flushBuffer()
{
    if (_writeFill == 0)
        return 0;
    if (_hasMemory) {
        _memory.insert(_memory.end(), _writeBuffer, _writeBuffer + _writeFill);
    } else if (_device) {
        RM_CHECK(writeToDevice(_device, _writeBuffer, _writeFill));
    } else {
        return rc::FILE_WRITE;
    }
    _streamValues += _writeFill;
    _writeFill = 0;
    return 0;
}

// Stores a finished pair and hands both extremes to the coarser level. A group there counts single
// values again, so kGroupSize / 2 pairs of one channel fill it.
int DataExtremaStream::emitPair(int channel)
{
    Accumulator &a = _acc[channel];
    const float mn = a.min;
    const float mx = a.max;
    _writeBuffer[_writeFill++] = rdd::toDisplayValue(mn);
    _writeBuffer[_writeFill++] = rdd::toDisplayValue(mx);
    _valueCount += 2;
    // Values enter in twos, so with an even buffer size this flushes exactly when the buffer is
    // full and leaves room for the next pair.
    if (_writeFill > rdd::kWriteBufferValues - 1)
        RM_CHECK(flushBuffer());
    // Made at the first full group, so the number of levels grows with the length of the audio.
    if (!_child) {
        _child = std::make_unique<DataExtremaStream>(_channels, _framesPerPair, this);
        RM_CHECK(_child->_create());
    }
    RM_CHECK(_child->setMinMax(channel, mn));
    RM_CHECK(_child->setMinMax(channel, mx));
    return 0;
}

// Takes one value of one channel: a sample on the root, a minimum or maximum from the finer level
// on a child. Channels count independently here, and the first value of a group overwrites what
// the accumulator still holds.
int DataExtremaStream::setMinMax(int channel, float value)
{
    if (channel < 0 || channel >= _channels)
        return rc::INVALID_ARGUMENT;
    Accumulator &a = _acc[channel];
    if (a.count == 0) {
        a.min = a.max = value;
    } else {
        if (value > a.max)
            a.max = value;
        if (value < a.min)
            a.min = value;
    }
    if (++a.count == rdd::kGroupSize) {
        a.count = 0;
        return emitPair(channel);
    }
    return 0;
}

namespace {

// Extremes of a run four samples at a time: a single running minimum is a dependency chain
// one compare long per sample, which made the overview build cost far more than reading the
// audio. min/max of SSE keep the scalar rule "s < m ? s : m" lane by lane.
inline void reduceMinMax(const float *s, int n, float &mn, float &mx)
{
    int i = 0;
#if defined(__SSE2__)
    // Shorter runs leave i at 0 and are done by the plain loop alone. With n = 19 the vector loop
    // stops at i = 16, and samples 16 to 18 are left for the plain loop.
    if (n >= 8) {
        __m128 lo0 = _mm_loadu_ps(s);
        __m128 lo1 = _mm_loadu_ps(s + 4);
        __m128 hi0 = lo0;
        __m128 hi1 = lo1;
        for (i = 8; i + 8 <= n; i += 8) {
            const __m128 v0 = _mm_loadu_ps(s + i);
            const __m128 v1 = _mm_loadu_ps(s + i + 4);
            // The new sample is the first operand because SSE min and max return the second one
            // when a NaN is compared: a NaN sample then leaves the running value in place.
            lo0 = _mm_min_ps(v0, lo0);
            lo1 = _mm_min_ps(v1, lo1);
            hi0 = _mm_max_ps(v0, hi0);
            hi1 = _mm_max_ps(v1, hi1);
        }
        alignas(16) float lo[8];
        alignas(16) float hi[8];
        _mm_store_ps(lo, lo0);
        _mm_store_ps(lo + 4, lo1);
        _mm_store_ps(hi, hi0);
        _mm_store_ps(hi + 4, hi1);
        // The lanes are folded into the caller's extremes, which may already cover an earlier part
        // of the same group.
        for (int k = 0; k < 8; ++k) {
            mn = lo[k] < mn ? lo[k] : mn;
            mx = hi[k] > mx ? hi[k] : mx;
        }
    }
#endif
    for (; i < n; ++i) {
        mn = s[i] < mn ? s[i] : mn;
        mx = s[i] > mx ? s[i] : mx;
    }
}

} // namespace

int DataExtremaStream::addFrames(int count, const float *const *channels, int offset)
{
    // Every channel of the root is fed one value per frame, so all counters move together
    // and a run up to the next group boundary can be reduced channel by channel; the pairs
    // still leave in channel order, as feeding frame by frame would emit them.
    if (_channels == 0 || count <= 0)
        return 0;
    int done = 0;
    while (done < count) {
        const int have = _acc[0].count;
        // If a group lacks 6 values and 10 frames are left, this pass takes 6 and the next one
        // begins a new group with the other 4.
        const int n = std::min(count - done, rdd::kGroupSize - have);
        for (int c = 0; c < _channels; ++c) {
            const float *s = channels[c] + offset + done;
            Accumulator &a = _acc[c];
            // A continued group starts from its stored extremes, a new one from its own first
            // sample, so the previous group's extremes cannot leak in.
            float mn = have ? a.min : s[0];
            float mx = have ? a.max : s[0];
            reduceMinMax(s, n, mn, mx);
            a.min = mn;
            a.max = mx;
            a.count = have + n;
        }
        done += n;
        if (have + n == rdd::kGroupSize) {
            for (int c = 0; c < _channels; ++c) {
                _acc[c].count = 0;
                RM_CHECK(emitPair(c));
            }
        }
    }
    return 0;
}

// Completes this level, then appends the coarser ones. A group cut short by the end of the audio
// still gives a pair, and that pair reaches the child before the child is flushed, so the last
// frames are present on each level.
int DataExtremaStream::_flushTo(QIODevice *target)
{
    for (int c = 0; c < _channels; ++c) {
        Accumulator &a = _acc[c];
        if (a.count == 0)
            continue;
        a.count = 0;
        _writeBuffer[_writeFill++] = rdd::toDisplayValue(a.min);
        _writeBuffer[_writeFill++] = rdd::toDisplayValue(a.max);
        _valueCount += 2;
        if (_writeFill > rdd::kWriteBufferValues - 1)
            RM_CHECK(flushBuffer());
        // No child is made here: a level that never filled a group is the coarsest one, and that
        // ends the recursion.
        if (_child) {
            RM_CHECK(_child->setMinMax(c, a.min));
            RM_CHECK(_child->setMinMax(c, a.max));
        }
    }
    RM_CHECK(flushBuffer());
    // The root's values went to its device in the flush above; a child's are now complete in
    // memory and follow directly behind the finer level.
    if (_parent)
        RM_CHECK(writeToDevice(target, _memory.data(), int64_t(_memory.size())));
    if (_child)
        RM_CHECK(_child->_flushTo(target));
    return 0;
}

int DataExtremaStream::_writeHeader()
{
    if (!_device || !_device->seek(0))
        return rc::DISPLAY_SEEK;
    uchar h[rdd::kHeaderSize];
    qToLittleEndian<int32_t>(rdd::kHeaderSize, h);
    qToLittleEndian<uint32_t>(rdd::kMagic, h + 4);
    qToLittleEndian<uint32_t>(rdd::kVersion, h + 8);
    qToLittleEndian<int32_t>(_framesPerPair, h + 12);
    qToLittleEndian<int32_t>(_channels, h + 16);
    // The file format counts in 32 bits; a level 0 beyond that cannot come from a 32-bit
    // frame count.
    qToLittleEndian<int32_t>(int32_t(std::min<int64_t>(_valueCount, INT32_MAX)), h + 20);
    if (_device->write(reinterpret_cast<const char *>(h), rdd::kHeaderSize) != rdd::kHeaderSize)
        return rc::FILE_WRITE;
    return 0;
}

int DataExtremaStream::close()
{
    int result = 0;
    if (_device) {
        // Level 0 goes on at the end of what was written so far.
        if (!_device->seek(_headerSize + _streamValues * 2))
            result = rc::DISPLAY_SEEK;
        if (result == 0) {
            result = _flushTo(_device);
            if (result != 0)
                RM_LOG_FAILURE("_flushTo( _stream )", result);
        }
        // Taken before the header is rewritten, because that moves the position back to the front.
        const qint64 end = _device->pos();
        if (result == 0) {
            result = _writeHeader();
            if (result != 0)
                RM_LOG_FAILURE("_writeHeader()", result);
        }
        // A device reused without truncation must not keep the tail of older data.
        if (result == 0) {
            if (auto *fd = qobject_cast<QFileDevice *>(_device))
                fd->resize(end);
            else if (auto *buf = qobject_cast<QBuffer *>(_device))
                buf->buffer().resize(end);
        }
        // Runs after a failure too, so the file is closed in either case. A device given to
        // createOnStream is only let go; closing it stays with its owner.
        if (_file) {
            if (!_file->flush() && result == 0)
                result = rc::FILE_WRITE;
            _file->close();
            _file.reset();
        }
        _device = nullptr;
    }
    _child.reset();
    _memory.clear();
    _memory.shrink_to_fit();
    _hasMemory = false;
    return result;
}

// Delivers pairs of this level, one array per channel, as minimum, maximum and so on. firstByte
// counts from the level's first value without the header, and count is the number of values wanted
// per channel. Returns the number delivered per channel, or 0 at the end and on failure.
int DataExtremaStream::read(int64_t firstByte, int count, int16_t *const *arrays, int offset)
{
    if (_channels == 0 || count <= 0 || firstByte < 0)
        return 0;
    count &= ~1;
    const int64_t groupValues = int64_t(_channels) * 2;
    int64_t start = firstByte / 2;   // value index within the level
    const int64_t total = _streamValues + _writeFill;
    if (start >= total)
        return 0;
    // Whole groups only, so every channel receives the same number of values.
    int64_t want = std::min<int64_t>(int64_t(count) * _channels, total - start);
    // With 2 channels a group is 4 values. A count of 10 asks for 20; if only 14 are left, 14 - 14
    // % 4 = 12 are read, which gives 3 pairs, or 6 values, per channel.
    want -= want % groupValues;
    if (want <= 0)
        return 0;

    // Grows in steps of 4096 and does not shrink, which spares later reads a reallocation: want =
    // 40000 gives (9 + 1) * 4096 = 40960 values.
    if (_scratch.size() < size_t(want)) {
        size_t cap = std::max<size_t>(32768, (size_t(want) / 4096 + 1) * 4096);
        _scratch.resize(cap);
    }
    int64_t got = 0;
    if (start < _streamValues) {
        const int64_t fromStream = std::min(want, _streamValues - start);
        if (_hasMemory) {
            std::memcpy(_scratch.data(), _memory.data() + start, size_t(fromStream) * 2);
        } else {
            if (!_device || !_device->seek(_headerSize + start * 2))
                return 0;
            const qint64 bytes = _device->read(reinterpret_cast<char *>(_scratch.data()), fromStream * 2);
            // Writing goes on at the end whatever the read gave.
            _device->seek(_headerSize + _streamValues * 2);
            if (bytes != fromStream * 2)
                return 0;
            if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
                qFromLittleEndian<int16_t>(_scratch.data(), fromStream, _scratch.data());
        }
        got = fromStream;
    }
    // The rest is still in the write buffer, whose first value has the index _streamValues. With
    // 100 values flushed, start = 96 and want = 12 take 4 from the stream and 8 from buffer
    // position 0, while start = 104 begins at buffer position 4.
    if (got < want) {
        const int64_t bufStart = std::max<int64_t>(start - _streamValues, 0);
        std::memcpy(_scratch.data() + got, _writeBuffer + bufStart, size_t(want - got) * 2);
        got = want;
    }
    const int64_t groups = got / groupValues;
    const int16_t *p = _scratch.data();
    // A group holds one pair per channel in channel order, for two channels min0, max0, min1,
    // max1; this loop sorts them into the separate arrays.
    for (int64_t g = 0; g < groups; ++g) {
        for (int c = 0; c < _channels; ++c) {
            arrays[c][offset + 2 * g] = *p++;
            arrays[c][offset + 2 * g + 1] = *p++;
        }
    }
    return int(groups * 2);
}

int DataExtremaStream::checkHeader(QIODevice *device, DisplayDataHeader &header)
{
    if (!device || !device->seek(0))
        return rc::DISPLAY_HEADER;
    uchar h[rdd::kHeaderSize];
    if (device->read(reinterpret_cast<char *>(h), rdd::kHeaderSize) != rdd::kHeaderSize)
        return rc::DISPLAY_HEADER;
    DisplayDataHeader r;
    r.headerSize = qFromLittleEndian<int32_t>(h);
    if (r.headerSize != rdd::kHeaderSize)
        return rc::DISPLAY_HEADER;
    r.magic = qFromLittleEndian<uint32_t>(h + 4);
    r.version = qFromLittleEndian<uint32_t>(h + 8);
    if (r.magic != rdd::kMagic || r.version != rdd::kVersion)
        return rc::DISPLAY_HEADER;
    r.framesPerPair = qFromLittleEndian<int32_t>(h + 12);
    r.channels = qFromLittleEndian<int32_t>(h + 16);
    r.valueCount = qFromLittleEndian<int32_t>(h + 20);
    // Assigned only after the tests have passed, so the caller's record is unchanged on failure.
    // Channel count, frames per pair and value count are handed on as read, and their ranges are
    // left to the caller.
    header = r;
    return 0;
}
