#pragma once
// The waveform overview of one open audio file: finds or builds its display-data file,
// checks that it fits the audio and is not older, and serves reads per zoom level from a
// cache of file blocks. While the audio is being written it hands out a DisplayFileWriter
// so the overview grows with the recording.

#include "basic/ref_ptr.h"

#include <QBuffer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class AudioFile;
class DisplayFileWriter;
class QFile;
class QIODevice;
class progressFileCallBack;

// Display-data locations, as the factory's display-data mode gives them.
namespace DisplayDataMode {
constexpr int BesideAudio = 0;
constexpr int BesideElseProject = 1;
constexpr int ProjectElseBeside = 2;
constexpr int ProjectOnly = 3;
}

// Where the display data of an audio file outside the project directory lie flat in the
// project directory, under a name that encodes the full path. Paths inside the project
// directory map to themselves; empty when no project directory is set.
QString s_rddFileInProjectDir(const QString &path);

class DisplayFile : public ref_base {
public:
    struct CacheInfo {
        std::unique_ptr<int16_t[]> values;
        int64_t size = 0;        // bytes of the file this block stands for
        int64_t firstByte = 0;
        int64_t count = 0;       // values actually read
        CacheInfo() = default;
        CacheInfo(CacheInfo &&) = default;
        CacheInfo &operator=(CacheInfo &&) = default;
        ~CacheInfo();
    };

    DisplayFile();
    ~DisplayFile() override;
    DisplayFile(const DisplayFile &) = delete;
    DisplayFile &operator=(const DisplayFile &) = delete;

    // Values per channel delivered into arrays[c][offset...] for frames first..first+count
    // widened to whole pairs of the level (1 = finest, 64 frames per pair).
    virtual int read(int level, int32_t first, int32_t count, int16_t *const *arrays, int offset);
    virtual DisplayFileWriter *openWriter(int mode);
    virtual int reopen();
    virtual int close();
    virtual int open(AudioFile *file, progressFileCallBack *progress, const QString &outputName,
                     int mode, bool removeAndCreateIfInvalid);

    DisplayFileWriter *get() const { return _writer.get(); }
    AudioFile *audioFile() const { return _audiofile; }
    bool isGenerating() const { return _generating; }
    // Milliseconds since the epoch of the last open, build or read.
    int64_t lastUsed() const { return _lastUsed; }
    // The display-data file in use, empty when none is open.
    QString fileName() const;
    int32_t valueCount() const { return _valueCount; }

    // Bytes held by the block caches of every DisplayFile together.
    static int64_t cachedBytes();

protected:
    int _open(progressFileCallBack *progress, const QString &outputName, int mode,
              bool removeAndCreateIfInvalid);
    int _tryOpen(progressFileCallBack *progress, const QString &path, bool removeAndCreateIfInvalid);
    int _generateDisplayData(progressFileCallBack *progress, const QString &path);
    bool headerFits();
    void closeDevices();
    void clearCache();
    void touch();
    int32_t expectedValueCount() const;

    AudioFile *_audiofile = nullptr;
    QBuffer _buffer;
    std::unique_ptr<QFile> _file;
    QIODevice *_stream = nullptr;
    int32_t _valueCount = 0;
    int32_t _framesPerPair = 64;
    int32_t _dataOffset = 0;
    std::unique_ptr<DisplayFileWriter> _writer;
    std::vector<std::list<CacheInfo>> _cache;   // per read level, ascending and disjoint
    int64_t _lastUsed = 0;
    bool _generating = false;
};

// Clears a flag on every way out of a scope.
class ScopedFlag {
public:
    explicit ScopedFlag(bool &flag) : _flag(flag) { _flag = true; }
    ~ScopedFlag() { _flag = false; }
    ScopedFlag(const ScopedFlag &) = delete;
    ScopedFlag &operator=(const ScopedFlag &) = delete;

private:
    bool &_flag;
};
