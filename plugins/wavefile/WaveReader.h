#pragma once
// One caller's way into a WAV file. A file opened for reading only is read through a
// libsndfile handle of the reader's own, over the file's descriptor with positional reads,
// so readers of one file on different threads run side by side and each keeps its own
// read-ahead. A file being written has one handle, shared with the writer: the reader then
// takes the file's handle lock for its seek and read only, with its own scratch.

#include "WaveReadAhead.h"

#include "file/AudioFile.h"

#include <sndfile.h>

#include <cstdint>
#include <vector>

class WaveFile;

class WaveReader : public AudioFileReader {
public:
    explicit WaveReader(WaveFile &file) : _file(file) {}
    ~WaveReader() override;
    WaveReader(const WaveReader &) = delete;
    WaveReader &operator=(const WaveReader &) = delete;

    int read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;

    // libsndfile's virtual I/O of the reader's own handle.
    sf_count_t vioLength();
    sf_count_t vioSeek(sf_count_t offset, int whence);
    sf_count_t vioRead(void *ptr, sf_count_t count);
    sf_count_t vioTell() const { return _pos; }

private:
    // Callers hold the file's open lock (shared).
    bool openOwnHandle();
    void closeOwnHandle();

    WaveFile &_file;
    SNDFILE *_snd = nullptr;
    uint32_t _generation = 0; // the file's open generation the handle was made for
    bool _ownFailed = false;  // the own handle could not be made for this generation
    int64_t _pos = 0;
    wave::ReadAhead _ahead;
    std::vector<float> _scratch;
};
