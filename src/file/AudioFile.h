#pragma once
// One open audio file. Format plug-ins derive from it; the audio file factory opens,
// shares and releases the files. Like AudioFormat, this header is compiled into the
// plug-ins, so every member function is inline and the virtual operations keep their
// declaration order.
//
// Threads: the factory hands every user of a path the same object, so clips, the display
// data build and a recorder reach one file from different threads. Whoever reads on a
// thread of its own reads through an AudioFileReader of its own; a write shares no
// position or scratch with any reader.

#include "file/AudioFormat.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>

class DisplayFile;

using LocatorPos = int32_t;
using LocatorDiff = int32_t;

// One caller's way into a file: its own position, read-ahead and scratch, so that readers
// of one file never disturb each other. Used by one thread at a time, and deleted before
// its user releases the file.
class AudioFileReader {
public:
    virtual ~AudioFileReader() = default;
    // As AudioFile::read.
    virtual int read(int32_t first, int32_t count, float **channels, int32_t offset) = 0;
};

class AudioFile {
public:
    explicit AudioFile(const char *pathUtf8) : _path(dupPath(pathUtf8)) {}
    AudioFile(const AudioFile &) = delete;
    AudioFile &operator=(const AudioFile &) = delete;

    virtual const AudioFormat &format() { return _format; }
    // Kept for the order of the operations; the program never calls it.
    virtual int32_t reserved() { return 0; }
    // 0 when the value was written into buffer as text (always terminated), else a code;
    // -996 for a parameter the format does not know.
    virtual int getParam(const char *name, char *buffer, int bufferSize) = 0;
    // 0, or -996 for a parameter the format does not know, or another code.
    virtual int setParam(const char *name, const char *value) = 0;
    // Frames delivered into channels[c][offset...] (fewer at the end), negative on failure.
    virtual int read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) = 0;
    // Frames taken from channels[c][offset...]; fewer than count is a failure.
    virtual int write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) = 0;
    // A display file made for this file, or null for the factory's standard one.
    virtual DisplayFile *createDisplayFile() { return nullptr; }
    virtual ~AudioFile() { std::free(_path); }
    // Opens the file at Filename(); sets length and format from the file.
    virtual int _openExisting(bool readOnly) = 0;
    // Creates the file at Filename() in the given format (a new, empty file).
    virtual int _create(const AudioFormat &format) = 0;
    virtual int _close() = 0;
    // A reader for one caller (behind the older operations, which keep their places). The
    // default serialises the reads of all default readers of the file, for formats whose
    // read keeps its state in the file object.
    virtual AudioFileReader *createReader();

    const char *Filename() const { return _path; }
    // Used by the factory when it reopens or renames a closed file.
    void setFilename(const char *pathUtf8)
    {
        char *p = dupPath(pathUtf8);
        std::free(_path);
        _path = p;
    }

    // Read by the engine's threads while a recording thread writes the file.
    LocatorDiff Length() const { return _length.load(std::memory_order_relaxed); }
    int32_t Channels() const { return _format.channels; }
    int32_t SampleRate() const { return _format.sampleRate; }

    // Kept by the audio file factory (under its mutex) and by nothing else.
    int32_t UseCount() const { return _useCount.load(std::memory_order_relaxed); }
    void setUseCount(int32_t n) { _useCount.store(n, std::memory_order_relaxed); }

    bool isCreated() const { return _created; }
    void setCreated(bool c) { _created = c; }

    // Held shared by every read for its duration, and exclusively by the factory while it
    // closes and reopens the file (a finished take, a rename): a reader never sees a file
    // half closed, and notices by the generation that its own handles are stale.
    std::shared_mutex &openLock() const { return _openLock; }
    uint32_t openGeneration() const { return _openGeneration.load(std::memory_order_relaxed); }
    class Reopening {
    public:
        explicit Reopening(AudioFile &file) : _file(file), _lock(file._openLock) {}
        ~Reopening() { _file._openGeneration.fetch_add(1, std::memory_order_relaxed); }
        Reopening(const Reopening &) = delete;
        Reopening &operator=(const Reopening &) = delete;

    private:
        AudioFile &_file;
        std::unique_lock<std::shared_mutex> _lock;
    };
    // Taken by the default readers around each read.
    std::mutex &serialReadMutex() const { return _serialRead; }

protected:
    void setLength(LocatorDiff n) { _length.store(n, std::memory_order_relaxed); }

    char *_path = nullptr;
    std::atomic<int32_t> _length{0};
    AudioFormat _format;
    std::atomic<int32_t> _useCount{0};
    bool _created = false;

private:
    mutable std::shared_mutex _openLock;
    std::atomic<uint32_t> _openGeneration{0};
    mutable std::mutex _serialRead;

    static char *dupPath(const char *s)
    {
        const char *src = s ? s : "";
        const std::size_t n = std::strlen(src) + 1;
        char *d = static_cast<char *>(std::malloc(n));
        if (d)
            std::memcpy(d, src, n);
        return d;
    }
};

// The reader of formats that keep their read state in the file object: one read at a time.
class SerialAudioFileReader : public AudioFileReader {
public:
    explicit SerialAudioFileReader(AudioFile &file) : _file(file) {}
    int read(int32_t first, int32_t count, float **channels, int32_t offset) override
    {
        std::shared_lock open(_file.openLock());
        std::lock_guard lock(_file.serialReadMutex());
        return _file.read(first, count, channels, offset);
    }

private:
    AudioFile &_file;
};

inline AudioFileReader *AudioFile::createReader()
{
    return new SerialAudioFileReader(*this);
}
