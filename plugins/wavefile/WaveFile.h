#pragma once
// WAV files through libsndfile, with the chunks libsndfile does not keep (cue labels, the
// BWF origination time) and the repair of crash-shaped headers done at the chunk level.

#include "WaveChunks.h"
#include "WaveInPlace.h"
#include "WaveReadAhead.h"

#include "file/AudioFile.h"

#include <mutex>
#include <sndfile.h>
#include <memory>
#include <vector>

class WaveFile : public AudioFile {
public:
    // fixed16: the "PCM 16-bit" format, which always writes 16-bit samples.
    WaveFile(const char *pathUtf8, const AudioFormat &registered, bool fixed16);
    ~WaveFile() override;

    int getParam(const char *name, char *buffer, int bufferSize) override;
    int setParam(const char *name, const char *value) override;
    int read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int _openExisting(bool readOnly) override;
    int _create(const AudioFormat &format) override;
    int _close() override;
    // Readers of a file opened for reading only get a libsndfile handle of their own.
    AudioFileReader *createReader() override;

    // libsndfile's virtual I/O reaches the file through these.
    sf_count_t vioLength();
    sf_count_t vioSeek(sf_count_t offset, int whence);
    sf_count_t vioRead(void *ptr, sf_count_t count);
    sf_count_t vioWrite(const void *ptr, sf_count_t count);
    sf_count_t vioTell() const { return _pos; }

private:
    friend class WaveReader;

    int openSndfile(int mode, SF_INFO &info);
    int writeMetadataBehindData();
    int trimToFramesWritten();
    // The chunks we keep behind the audio, with the foreign ones of an existing file.
    std::vector<unsigned char> metadataTail(bool withForeign);
    // n frames at frame at; frames written or a code.
    sf_count_t writeBlock(sf_count_t at, const float *interleaved, sf_count_t n);
    // write() for a 16-bit file of one or two channels, converted in one pass.
    int writePcm16(LocatorPos first, LocatorDiff count, float **channels, int32_t offset);
    int padTo(LocatorPos first);

    AudioFormat _registered; // the record this file was made from (create, name, extensions)
    bool _fixed16;
    int _fd = -1;
    SNDFILE *_snd = nullptr;
    std::unique_ptr<wave::InPlace> _inPlace; // an existing file opened for writing; owns _snd then
    bool _writable = false;
    bool _metaDirty = false;  // markers or origination time changed since open/create
    bool _writeFailed = false; // a write was cut short (a full disk): close trims the file
    int64_t _pos = 0;         // virtual I/O position
    std::vector<wave::Patch> _patches;
    wave::Metadata _meta;
    std::vector<wave::RawChunk> _trailing; // foreign chunks behind the data, put back on close
    int64_t _bextOffset = -1;               // a bext before the data, updated in place
    uint32_t _bextSize = 0;
    // The file's own handle is used by the plain read, by the writer and by the readers of
    // a file being written, one at a time under this lock, each with its own scratch.
    std::mutex _sndMutex;
    std::vector<float> _interleaved;  // the plain read's
    std::vector<float> _writeScratch; // the writer's
    // Read-ahead of the file's own handle when the file is opened for reading only.
    wave::ReadAhead _ahead;
};
