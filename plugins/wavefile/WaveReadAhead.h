#pragma once
// The byte level under libsndfile's virtual I/O, for the file's own handle and for every
// reader's: positional reads through a read-ahead window, and the header fixes of a
// crash-shaped file laid over the bytes as read.

#include "WaveChunks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace wave {

// libsndfile asks for a few kilobytes at a time; a system call per request made reading an
// hour of audio slow.
constexpr int64_t kReadAhead = 64 * 1024;

// One read-ahead window: whoever reads sequentially owns one, so two readers of a file do
// not throw away each other's.
struct ReadAhead {
    // Not zeroed: a project opens thousands of files whose headers fill a few hundred bytes
    // of it, and zeroing (and so touching) the whole window for each cost most of a load.
    std::unique_ptr<unsigned char[]> bytes;
    int64_t start = 0;
    int64_t fill = 0;

    void clear() { fill = 0; }
    // Gives the window back; the next read makes a new one.
    void release()
    {
        bytes.reset();
        fill = 0;
    }

    // Up to count bytes at pos of fd into ptr: large requests directly, small ones from the
    // window, refilled from pos when the request does not lie inside it. Bytes delivered.
    int64_t read(int fd, int64_t pos, void *ptr, int64_t count)
    {
        if (count >= kReadAhead) {
            const ssize_t n = ::pread(fd, ptr, std::size_t(count), pos);
            return n > 0 ? n : 0;
        }
        if (pos < start || pos + count > start + fill) {
            if (!bytes)
                bytes.reset(new unsigned char[std::size_t(kReadAhead)]);
            const ssize_t n = ::pread(fd, bytes.get(), std::size_t(kReadAhead), pos);
            start = pos;
            // Only what the file really held is kept, so a file that grows is read afresh
            // beyond it.
            fill = n > 0 ? n : 0;
        }
        const int64_t got = std::min<int64_t>(count, start + fill - pos);
        if (got <= 0)
            return 0;
        std::memcpy(ptr, bytes.get() + (pos - start), std::size_t(got));
        return got;
    }
};

// Header fixes of a crash-shaped file overlay the bytes read at pos; the file stays as it is.
inline void overlayPatches(const std::vector<Patch> &patches, int64_t pos, void *ptr, int64_t got)
{
    for (const Patch &p : patches) {
        const int64_t lo = std::max<int64_t>(p.offset, pos);
        const int64_t hi = std::min<int64_t>(p.offset + int64_t(p.bytes.size()), pos + got);
        for (int64_t i = lo; i < hi; ++i)
            static_cast<unsigned char *>(ptr)[i - pos] = p.bytes[std::size_t(i - p.offset)];
    }
}

// libsndfile's virtual I/O seeks on a position of the caller's own (a reader's or the
// file's); a seek before the start is refused.
inline int64_t seekPosition(int64_t &pos, int64_t offset, int whence, int fd)
{
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = pos;
    } else if (whence == SEEK_END) {
        struct stat st;
        base = ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
    }
    if (base + offset < 0)
        return -1;
    pos = base + offset;
    return pos;
}

} // namespace wave
