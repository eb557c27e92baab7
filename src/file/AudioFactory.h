#pragma once
// The one place where audio files are opened, created, shared, renamed, reopened, copied
// and closed. Every open file is shared by path with a use count; each open file has at
// most one DisplayFile, built on demand.

#include "basic/ref_ptr.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AudioFile;
struct AudioFormat;
class DisplayFile;
class DisplayFileWriter;
class progressFileCallBack;
class QLibrary;

// Entry point of a format plug-in ("getAudioFormat") and of the built-in formats: the
// record of the given index, null past the last one.
using GetAudioFormatFunc = AudioFormat *(*)(int index);

class AudioFactory {
public:
    AudioFactory();
    virtual ~AudioFactory();
    AudioFactory(const AudioFactory &) = delete;
    AudioFactory &operator=(const AudioFactory &) = delete;

    // New open file (use count 1), or null. Fails when the path is open already.
    virtual AudioFile *create(const QString &path, const AudioFormat &format);
    // The shared open file of the path (use count + 1), or null. traceFlag only reaches the log.
    virtual AudioFile *openEx(const QString &path, bool ReadOnly, bool traceFlag);
    // Enters a file made elsewhere; 0, -945 for null, or the failure of opening it.
    virtual int addToFactory(AudioFile *file, bool ReadOnly, bool openIt);
    // Closes and reopens a file (finished recording, changed on disk) under path.
    virtual int reopenAudioFile(AudioFile *file, const QString &path, bool extendDisplay);
    // Renames a file on disk and keeps it open under the new name; refuses an existing target.
    virtual int renameAudioFile(AudioFile *file, const QString &newPath);
    // Gives up one use; the last one closes and deletes the file.
    virtual void release(AudioFile *file);

    AudioFile *open(const QString &path, bool ReadOnly = true) { return openEx(path, ReadOnly, true); }
    bool isOpen(const QString &path);
    AudioFile *find(const QString &path);
    // Uses of an open file as the factory counts them; 0 when the file is not open here.
    int useCount(const AudioFile *file);
    // Number of open files (diagnostics and tests).
    int openFileCount();
    // The paths of the files open here, as the factory keys them (absolute, in a canonical
    // directory), sorted.
    QStringList openFilePaths();

    // The file's display data, built (with progress) when missing; null on failure.
    DisplayFile *displayFile(AudioFile *file, const QString &outputName = QString(),
                             bool removeAndCreateIfInvalid = true);
    void removeDisplayFile(AudioFile *file);
    int purgeDisplayCache();
    // Above 90 % memory load, drops the oldest cached display data once all cached display
    // data exceed 30 % of the physical memory.
    void checkMemory();

    // The machine's memory as checkMemory reads it (kB; available -1 when unknown).
    struct MemoryLoad {
        int64_t totalKb = 0;
        int64_t availableKb = -1;
    };
    using MemoryLoadSource = std::function<MemoryLoad()>;
    // Replaces /proc/meminfo as the source of checkMemory; empty restores it.
    void setMemoryLoadSource(MemoryLoadSource source) { _memoryLoad = std::move(source); }

    // Copies audio through the formats, converting the rate when it differs. format null:
    // the source's format.
    int copyFile(const QString &source, const QString &target, const AudioFormat *format,
                 bool withDisplayData, progressFileCallBack *progress);

    void setProgressCallBack(progressFileCallBack *callback) { _progress = callback; }
    progressFileCallBack *progressCallBack() const { return _progress; }
    // 0 beside the audio only; 1 beside, else project dir; 2 project dir, else beside;
    // 3 project dir only.
    void setDisplayDataMode(int mode) { _displayDataMode = mode; }
    int displayDataMode() const { return _displayDataMode; }

    // Format registration; the list order decides which format is tried first.
    int loadFormatLibrary(const QString &path);
    int addFormats(GetAudioFormatFunc getAudioFormat);
    const AudioFormat *formatByName(const QString &name) const;
    QString fileDialogFilter(int mask) const;
    // The registered format with that filter text, else the default audio format.
    const AudioFormat *formatByFilter(const QString &filterText) const;
    // New record (owned by the caller) with the registered format's create function; null
    // when no format of that name is registered.
    AudioFormat *makeFormat(const QString &name, const QString &extensions, int sampleRate,
                            int channels, int sampleFormat, int byteOrder) const;
    int formatCount() const { return int(_formats.size()); }
    const AudioFormat *formatAt(int index) const;

    int copyMarker(AudioFile *from, AudioFile *to);

    // Sample-rate conversion of all frames of source into target from frame 0.
    int src(AudioFile *source, AudioFile *target, DisplayFileWriter *writer,
            progressFileCallBack *progress);
    // Decodes a media file into a new audio file at targetPath; format gives the target's
    // name and rate and receives the decoded stream's channels and sample format.
    int dxCopy(const QString &mediaPath, const QString &targetPath, AudioFormat &format,
               bool withDisplayData, progressFileCallBack *progress);
    // The media's duration in seconds without decoding it.
    int dxQueryInformation(const QString &mediaPath, double &seconds);

    // Map key of a path: the canonical directory plus the file name, letter case kept (the
    // file itself need not exist yet).
    static QString fileKey(const QString &path);

private:
    // Frames per read and write when a file is copied or padded with silence.
    static constexpr int kCopyBlock = 32768;

    struct OpenEntry {
        AudioFile *file = nullptr;
        int uses = 0;
    };
    AudioFile *findLocked(const QString &key);
    ref_ptr<DisplayFile> takeDisplayFile(AudioFile *file);
    static void dropDisplayFile(ref_ptr<DisplayFile> &df);

    std::vector<std::unique_ptr<QLibrary>> _libraries;
    std::vector<std::unique_ptr<AudioFormat>> _formats;
    std::map<QString, OpenEntry> _open;           // by fileKey
    std::map<const AudioFile *, QString> _keys;   // reverse of _open
    std::map<const AudioFile *, ref_ptr<DisplayFile>> _display;
    std::atomic<progressFileCallBack *> _progress{nullptr};
    std::atomic<int> _displayBuildDepth{0};
    std::atomic<int> _displayDataMode{0};
    MemoryLoadSource _memoryLoad;
    mutable QMutex _mutex;
};

// One use of an open file; gives it back on reassignment and destruction. A temporary file
// is also removed from disk.
class AudioFileHandle {
public:
    AudioFileHandle() = default;
    // factory null: the process's factory (Globals::AudioFab()).
    explicit AudioFileHandle(AudioFile *file, bool temporary = false, AudioFactory *factory = nullptr)
        : _file(file), _temporary(temporary), _factory(factory) {}
    ~AudioFileHandle() { reset(); }
    AudioFileHandle(const AudioFileHandle &) = delete;
    AudioFileHandle &operator=(const AudioFileHandle &) = delete;

    void reset(AudioFile *file = nullptr, bool temporary = false);
    AudioFileHandle &operator=(AudioFile *file) { reset(file); return *this; }
    AudioFile *get() const { return _file; }
    AudioFile *operator->() const { return _file; }
    explicit operator bool() const { return _file != nullptr; }
    // Hands the use over to the caller without releasing it.
    AudioFile *take();

private:
    AudioFile *_file = nullptr;
    bool _temporary = false;
    AudioFactory *_factory = nullptr;
};
