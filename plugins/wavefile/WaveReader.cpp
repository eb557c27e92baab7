#include "WaveReader.h"

#include "WaveFile.h"
#include "WaveReadAhead.h"

#include "../common/SndfileRead.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>

namespace {

constexpr int kOpenFailed = -982;
constexpr int kOutOfRange = -988;

sf_count_t rLength(void *user)
{
    return static_cast<WaveReader *>(user)->vioLength();
}
sf_count_t rSeek(sf_count_t offset, int whence, void *user)
{
    return static_cast<WaveReader *>(user)->vioSeek(offset, whence);
}
sf_count_t rRead(void *ptr, sf_count_t count, void *user)
{
    return static_cast<WaveReader *>(user)->vioRead(ptr, count);
}
sf_count_t rWrite(const void *, sf_count_t, void *)
{
    return 0; // a reader's handle never writes
}
sf_count_t rTell(void *user)
{
    return static_cast<WaveReader *>(user)->vioTell();
}

SF_VIRTUAL_IO g_readerVio = {&rLength, &rSeek, &rRead, &rWrite, &rTell};

} // namespace

WaveReader::~WaveReader()
{
    closeOwnHandle();
}

sf_count_t WaveReader::vioLength()
{
    struct stat st;
    return ::fstat(_file._fd, &st) == 0 ? sf_count_t(st.st_size) : -1;
}

sf_count_t WaveReader::vioSeek(sf_count_t offset, int whence)
{
    return wave::seekPosition(_pos, offset, whence, _file._fd);
}

sf_count_t WaveReader::vioRead(void *ptr, sf_count_t count)
{
    const int64_t got = _ahead.read(_file._fd, _pos, ptr, count);
    if (got <= 0)
        return 0;
    wave::overlayPatches(_file._patches, _pos, ptr, got);
    _pos += got;
    return got;
}

void WaveReader::closeOwnHandle()
{
    if (_snd)
        sf_close(_snd);
    _snd = nullptr;
}

bool WaveReader::openOwnHandle()
{
    closeOwnHandle();
    _generation = _file.openGeneration();
    _pos = 0;
    _ahead.clear();
    SF_INFO info{};
    _snd = sf_open_virtual(&g_readerVio, SFM_READ, &info, this);
    // A handle that sees the file otherwise than the file's own handle did is not used:
    // the reader then shares the file's handle like the reader of a take being written.
    if (_snd && (info.channels != _file.Channels() || info.frames < _file.Length()))
        closeOwnHandle();
    if (_snd)
        sf_command(_snd, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    _ownFailed = !_snd;
    return _snd != nullptr;
}

int WaveReader::read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    // Held for this read only: the factory closes and reopens the file (a finished take,
    // a rename) under the exclusive side, and the generation tells that it did.
    std::shared_lock open(_file.openLock());
    const uint32_t generation = _file.openGeneration();
    if (_generation != generation) {
        closeOwnHandle(); // made over a descriptor that is gone
        _generation = generation;
        _ownFailed = false;
    }
    if (_file._fd < 0)
        return kOpenFailed;
    if (!_file._snd)
        return 0; // a packed project: open, but without audio
    if (first < 0 || count < 0 || offset < 0)
        return kOutOfRange;
    const LocatorDiff length = _file.Length();
    if (first >= length || count == 0)
        return 0;
    count = std::min(count, length - first);
    if (!_file._writable && (_snd || (!_ownFailed && openOwnHandle())))
        return readPlanarFrames(_snd, first, count, _file.Channels(), channels, offset, _scratch);
    // The writer moves the handle's position and frame count: one at a time on it.
    std::lock_guard lock(_file._sndMutex);
    return readPlanarFrames(_file._snd, first, count, _file.Channels(), channels, offset, _scratch);
}
