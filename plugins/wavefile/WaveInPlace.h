#pragma once
// An existing WAV file opened for writing. libsndfile's read-write mode rewrites the whole
// header in its own layout when it closes, which shifts or cuts the audio of files whose
// header it would lay out differently. Here the header is never rewritten: libsndfile sees
// only the samples (its raw mode over the data chunk, so its sample conversion is used
// unchanged), and the few header fields that change when the audio grows are written in
// place. An open and close without writes leaves every byte as it was.
//
// Chunks behind the audio stay where they are until the audio grows over them. Then they
// move behind the end of the file under a "JUNK" chunk that hides the copy, one 8-byte
// write turns the old place into the gap and the copy into the chunks, and only then is the
// gap filled with audio; at close the chunks move back behind the audio when there is room.
// So a file killed at any point reads with its audio and the chunks of the last close.

#include "WaveChunks.h"

#include <sndfile.h>

#include <cstdint>
#include <vector>

namespace wave {

class InPlace {
public:
    // The libsndfile subtype of this layout's samples in raw mode, or 0 for compressed or
    // odd sample sizes.
    static int rawSubtype(const Layout &layout);
    // Whether this class writes the file keeping its layout (plain little-endian RIFF).
    static bool writable(const Layout &layout);

    InPlace() = default;
    InPlace(const InPlace &) = delete;
    InPlace &operator=(const InPlace &) = delete;
    ~InPlace();

    // Opens libsndfile's raw mode over the data chunk; touches nothing in the file. Read-only
    // serves big-endian files, whose byte order libsndfile loses when a cue chunk follows.
    int open(int fd, const Layout &layout, bool readOnly);
    SNDFILE *sndfile() const { return _snd; }
    int64_t frames() const { return _dataSize / _blockAlign; }

    // Writes n interleaved frames at frame position at; frames written or a code.
    int64_t write(int64_t at, const float *interleaved, int64_t n);
    // Puts new chunks behind the audio in place of the ones there (the foreign chunks are
    // for the caller to copy in). The old chunks stay valid until the new ones are complete.
    int replaceTail(const std::vector<unsigned char> &tail);
    // The chunks now behind the audio, foreign ones among them, read back from the file.
    bool readTailChunk(const RawChunk &chunk, std::vector<unsigned char> &body) const;
    // Moves the chunks back behind the audio when there is room; closes libsndfile.
    int close();

    // libsndfile's virtual I/O.
    sf_count_t vioLength() const { return _highWater; }
    sf_count_t vioSeek(sf_count_t offset, int whence);
    sf_count_t vioRead(void *ptr, sf_count_t count);
    sf_count_t vioWrite(const void *ptr, sf_count_t count);
    sf_count_t vioTell() const { return _pos; }

private:
    int64_t junkAt() const; // the first even byte behind the announced audio
    bool put(int64_t offset, const void *data, std::size_t n) const;
    bool putSize(int64_t offset, uint32_t value) const;
    bool putJunk(int64_t offset, int64_t end) const; // a JUNK chunk from offset to end
    bool copyBytes(int64_t from, int64_t to, int64_t n) const;
    int announce(int64_t dataSize);
    int makeRoom(int64_t dataSize);
    int compact();

    int _fd = -1;
    SNDFILE *_snd = nullptr;
    int64_t _dataOffset = 0;
    int64_t _dataSizePos = 0;
    int64_t _factOffset = -1;
    int64_t _blockAlign = 1;
    int64_t _dataSize = 0;    // announced in the header
    int64_t _highWater = 0;   // bytes libsndfile has seen or written
    int64_t _tailStart = 0;   // the chunks behind the audio: [_tailStart, _tailStart + _tailSize)
    int64_t _tailSize = 0;    // 0: the audio ends the file
    int64_t _tailOrigin = 0;  // where the chunks were at open (chunk offsets of the layout)
    bool _gap = false;        // a JUNK chunk lies between the audio and the chunks
    int64_t _pos = 0;
    // Bytes of audio that fall on the gap's JUNK header; written once the header moved.
    int64_t _holdFrom = 0;
    int64_t _holdTo = 0;
    unsigned char _held[8] = {};
};

} // namespace wave
