#pragma once
// One level of the min/max pyramid of a display-data file (".rdd"). The root level writes
// the file (header and level 0) while audio is fed; every coarser level collects its pairs
// in memory and is appended behind the level below it when the file is closed.
//
// File layout (little-endian): 24-byte header (header size 24, magic "FDDR" as 0x52444446,
// version 0x00010001, frames per pair 64, channels, value count of level 0), then level 0,
// level 1, ... Each level is a sequence of groups, one (min, max) pair of signed 16-bit
// values per channel in channel order.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class QFile;

struct DisplayDataHeader {
    int32_t headerSize = 0;
    uint32_t magic = 0;
    uint32_t version = 0;
    int32_t framesPerPair = 0;
    int32_t channels = 0;
    int32_t valueCount = 0;
};

namespace rdd {
constexpr int32_t kHeaderSize = 24;
constexpr uint32_t kMagic = 0x52444446;
constexpr uint32_t kVersion = 0x00010001;
constexpr int kFramesPerPair = 64;
constexpr int kGroupSize = 64;         // values taken into one pair, on every level
constexpr int kWriteBufferValues = 4096;

// Full scale 1.0 maps to 32768, truncated toward zero and clamped to 16 bits.
inline int16_t toDisplayValue(float x)
{
    const double d = double(x) * 32768.0;
    if (!(d == d))
        return 0;
    if (d >= 32767.0)
        return 32767;
    if (d <= -32768.0)
        return -32768;
    return int16_t(d);
}

// "<audio path>.rdd"
QString rddFileName(const QString &audioPath);
} // namespace rdd

class DataExtremaStream {
public:
    DataExtremaStream(int channels, int framesPerPair, DataExtremaStream *parent = nullptr);
    ~DataExtremaStream();
    DataExtremaStream(const DataExtremaStream &) = delete;
    DataExtremaStream &operator=(const DataExtremaStream &) = delete;

    // Root on a file, truncated: -977 when attached, -982 when it cannot be opened,
    // -981 when the header cannot be written.
    int create(const QString &path);
    // Root on a device the caller owns: -977 when attached, -984 when not writable.
    int createOnStream(QIODevice *device);
    // Child level: its in-memory stream; -977 when it has one.
    int _create();

    int setMinMax(int channel, float value);
    // Feeds count frames of planar channels from offset (the root's fast path).
    int addFrames(int count, const float *const *channels, int offset);
    // Completes the file (partial pairs, coarser levels, header) and frees the child levels.
    int close();

    // Values of this level while it is written: count values per channel (made even) from
    // the level's byte firstByte on, whole groups only; values per channel delivered.
    int read(int64_t firstByte, int count, int16_t *const *arrays, int offset);

    // -949 on a short read, a header size other than 24, a foreign magic or version.
    static int checkHeader(QIODevice *device, DisplayDataHeader &header);

    int64_t valueCount() const { return _valueCount; }
    int channels() const { return _channels; }
    DataExtremaStream *child() const { return _child.get(); }

private:
    struct Accumulator {
        float min = 0.f;
        float max = 0.f;
        int count = 0;
    };
    int emitPair(int channel);
    int flushBuffer();
    int _flushTo(QIODevice *target);
    int _writeHeader();
    int writeToDevice(QIODevice *device, const int16_t *values, int64_t count);

    DataExtremaStream *_parent;
    std::unique_ptr<DataExtremaStream> _child;
    std::vector<Accumulator> _acc;
    int _channels;
    int _framesPerPair;
    int32_t _headerSize;
    int64_t _valueCount = 0;

    // Root: the device (owned file or the caller's). Child: the in-memory values.
    QIODevice *_device = nullptr;
    std::unique_ptr<QFile> _file;
    bool _hasMemory = false;
    std::vector<int16_t> _memory;
    int64_t _streamValues = 0;   // values written to the device or memory so far

    int16_t _writeBuffer[rdd::kWriteBufferValues];
    int _writeFill = 0;
    std::vector<int16_t> _scratch;
};
