/*
 * Keeps audio on disk as interleaved floats and converts to and from one buffer per channel on
 * each read and write. getFormats holds a static table of format records, each with a makeF32
 * factory for one Kind; an opened file looks up the record for its own Kind through formatRecord
 * and then puts the header's rate and channels over it. Markers stay in memory from open or
 * setParam until _close writes them out. writeRamp makes input files without going through
 * F32File, and rampValue gives the sample to expect at a frame and channel.
 */
#pragma once
// A small real-file format for the factory's tests (".f32"): a 12-byte header (magic "F32 ",
// rate, channels) and interleaved 32-bit floats. Markers live in a "<path>.mrk" text file.
// Variants misbehave on purpose: "f32bad" reads fail after the first block, "f32greedy"
// keeps answering full blocks past the end, "f32no" refuses every file.

#include "file/AudioFile.h"
#include "file/AudioFormat.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <map>
#include <string>
#include <vector>

namespace testformat {

enum class Kind { Good, FailingRead, Greedy, Refusing };

class F32File : public AudioFile {
public:
    F32File(const char *path, Kind kind) : AudioFile(path), _kind(kind) {}
    // Markers reach the disk even if nobody closed the file. After an earlier _close the QFile is
    // no longer open, so the marker file is not written twice.
    ~F32File() override { _close(); }

    int getParam(const char *name, char *buffer, int size) override
    {
        std::string n(name), v;
        if (n == "MarkerCount") {
            v = std::to_string(_markers.size());
        } else if (n.rfind("Marker[", 0) == 0) {
            // Parsing stops at the bracket: "Marker[12].name" leaves "12].name", which gives 12.
            const size_t i = std::stoul(n.substr(7));
            if (i >= _markers.size())
                return -971;
            v = n.find(".name") != std::string::npos ? _markers[i].second : std::to_string(_markers[i].first);
        } else {
            return -996;
        }
        std::snprintf(buffer, size_t(size), "%s", v.c_str());
        return 0;
    }
    // The index in the brackets is ignored and every call appends a marker. The value splits at
    // its first comma, so "1200,Verse, slow" becomes position 1200 and name "Verse, slow"; without
    // a comma the name is empty.
    int setParam(const char *name, const char *value) override
    {
        std::string n(name);
        if (n.rfind("Marker[", 0) != 0)
            return -996;
        std::string v(value);
        const size_t comma = v.find(',');
        _markers.push_back({std::stoll(v.substr(0, comma)), comma == std::string::npos ? "" : v.substr(comma + 1)});
        return 0;
    }
    int read(LocatorPos first, LocatorDiff count, float **ch, int32_t offset) override
    {
        if (!_f.isOpen())
            return -982;
        if (_kind == Kind::FailingRead && first > 0)
            return -1;
        const int C = Channels();
        LocatorDiff n = count;
        // With 1000 frames, a read of 256 at 900 gives 100, and one at 1200 gives 0 rather than a
        // negative count.
        if (_kind != Kind::Greedy)
            n = std::max(0, std::min(count, Length() - first));
        std::vector<float> inter(size_t(n) * C, 0.f);
        // Only frames that exist are fetched. What a greedy read asks for beyond them stays at the
        // zeros the vector was filled with.
        if (first < Length()) {
            _f.seek(12 + qint64(first) * C * 4);
            _f.read(reinterpret_cast<char *>(inter.data()), qint64(std::min(n, Length() - first)) * C * 4);
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < C; ++c)
                ch[c][offset + i] = inter[size_t(i) * C + c];
        return n;
    }
    int write(LocatorPos first, LocatorDiff count, float **ch, int32_t offset) override
    {
        if (!_f.isOpen() || !_f.isWritable())
            return 0;
        const int C = Channels();
        std::vector<float> inter(size_t(count) * C);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < C; ++c)
                inter[size_t(i) * C + c] = ch[c][offset + i];
        _f.seek(12 + qint64(first) * C * 4);
        const qint64 w = _f.write(reinterpret_cast<const char *>(inter.data()), qint64(inter.size()) * 4);
        // Whole frames only; a failed write returns -1, which divides to 0 frames.
        const int frames = int(w / (4 * C));
        if (first + frames > Length())
            setLength(first + frames);
        return frames;
    }
    int _openExisting(bool readOnly) override
    {
        if (_kind == Kind::Refusing)
            return -996;
        _f.setFileName(QString::fromUtf8(Filename()));
        if (!_f.open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
            return -982;
        char h[12];
        if (_f.read(h, 12) != 12 || std::memcmp(h, "F32 ", 4) != 0) {
            _f.close();
            return -996;
        }
        // The copy has to come before the header values, which it would otherwise overwrite.
        _format = *formatRecord(_kind);
        _format.sampleRate = qFromLittleEndian<int32_t>(h + 4);
        _format.channels = qFromLittleEndian<int32_t>(h + 8);
        // The length comes from the file size: 8012 bytes in stereo are 8000 / 8 = 1000 frames. An
        // incomplete last frame is dropped.
        setLength(LocatorDiff((_f.size() - 12) / (4 * _format.channels)));
        // setParam appends, so without this a second open would double the markers.
        _markers.clear();
        QFile m(QString::fromUtf8(Filename()) + ".mrk");
        if (m.open(QIODevice::ReadOnly))
            for (const QByteArray &line : m.readAll().split('\n'))
                if (!line.isEmpty())
                    setParam("Marker[0]", line.constData());
        return 0;
    }
    int _create(const AudioFormat &format) override
    {
        _f.setFileName(QString::fromUtf8(Filename()));
        if (!_f.open(QIODevice::ReadWrite | QIODevice::Truncate))
            return -984;
        _format = format;
        char h[12];
        std::memcpy(h, "F32 ", 4);
        qToLittleEndian<int32_t>(format.sampleRate, h + 4);
        qToLittleEndian<int32_t>(format.channels, h + 8);
        _f.write(h, 12);
        setLength(0);
        return 0;
    }
    int _close() override
    {
        // Must run before the QFile closes, since a closed one is neither open nor writable. A
        // file opened read-only leaves its marker file untouched.
        if (_f.isOpen() && _f.isWritable() && !_markers.empty()) {
            QFile m(QString::fromUtf8(Filename()) + ".mrk");
            if (m.open(QIODevice::WriteOnly | QIODevice::Truncate))
                for (const auto &[pos, name] : _markers)
                    m.write(QByteArray::number(qlonglong(pos)) + (name.empty() ? "" : "," + QByteArray(name.c_str())) + "\n");
        }
        _f.close();
        return 0;
    }

    std::vector<std::pair<long long, std::string>> _markers;

    static const AudioFormat *formatRecord(Kind kind);

private:
    QFile _f;
    Kind _kind;
};

// Kind is a template argument so that each variant has a plain function taking just the path.
template <Kind K>
AudioFile *makeF32(const char *path)
{
    return new F32File(path, K);
}

// Returns null outside 0 to 3. formatRecord relies on the order of the table, so change both
// together.
inline AudioFormat *getFormats(int index)
{
    static AudioFormat records[] = {
        AudioFormat(&makeF32<Kind::Refusing>, "F32 Refusing", ".f32no.f32", 0, 0, -1, 0, 0),
        AudioFormat(&makeF32<Kind::Good>, "F32", ".f32", 0, 0, -1, 0, 0),
        AudioFormat(&makeF32<Kind::FailingRead>, "F32 Bad", ".f32bad", 0, 0, -1, 0, 0),
        AudioFormat(&makeF32<Kind::Greedy>, "F32 Greedy", ".f32greedy", 0, 0, -1, 0, 0),
    };
    return index >= 0 && index < 4 ? &records[index] : nullptr;
}

inline const AudioFormat *F32File::formatRecord(Kind kind)
{
    return getFormats(kind == Kind::Refusing ? 0 : kind == Kind::Good ? 1 : kind == Kind::FailingRead ? 2 : 3);
}

// A ramp file: sample i of channel c is (i % 30000 + c) / 32768, exact in 16 bits.
inline bool writeRamp(const QString &path, int frames, int channels, int rate)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char h[12];
    std::memcpy(h, "F32 ", 4);
    qToLittleEndian<int32_t>(rate, h + 4);
    qToLittleEndian<int32_t>(channels, h + 8);
    f.write(h, 12);
    std::vector<float> inter(size_t(frames) * channels);
    // Frame 30001 of channel 1 holds 2 / 32768. The wrap at 30000 leaves room for the channel
    // number below full scale.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            inter[size_t(i) * channels + c] = float(i % 30000 + c) / 32768.0f;
    return f.write(reinterpret_cast<const char *>(inter.data()), qint64(inter.size()) * 4) == qint64(inter.size()) * 4;
}

// Must stay the same formula as in writeRamp.
inline float rampValue(int i, int c)
{
    return float(i % 30000 + c) / 32768.0f;
}

} // namespace testformat
