#pragma once
// A take format that keeps no samples: it counts the bytes a 16-bit WAV would hold and
// writes down the parameters it was handed, so a test can record for hours in seconds. The
// "short" variant takes only part of the frames once its limit is reached, as a full disk
// does.

#include "file/AudioFile.h"
#include "file/AudioFormat.h"

#include <QFile>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace faketake {

struct Log {
    std::mutex mutex;
    std::vector<std::map<std::string, std::string>> params; // per created file
    std::vector<int64_t> bytes;                              // data bytes per created file
    std::atomic<int64_t> shortAfter{-1};                     // frames a "short" file takes in all
};

inline Log &log()
{
    static Log l;
    return l;
}

class CountingFile : public AudioFile {
public:
    CountingFile(const char *path, bool shortWriting) : AudioFile(path), _short(shortWriting) {}
    int getParam(const char *, char *, int) override { return -996; }
    int setParam(const char *name, const char *value) override
    {
        _params[name] = value;
        return name == std::string("Bitrate") ? 0 : -996;
    }
    int read(LocatorPos, LocatorDiff count, float **, int32_t) override { return count; }
    int write(LocatorPos first, LocatorDiff count, float **, int32_t) override
    {
        LocatorDiff n = count;
        if (_short) {
            const int64_t limit = log().shortAfter.load();
            if (limit >= 0)
                n = LocatorDiff(std::max<int64_t>(0, std::min<int64_t>(count, limit - first)));
        }
        if (first + n > Length())
            setLength(first + n);
        std::lock_guard lock(log().mutex);
        log().bytes[_index] = int64_t(Length()) * Channels() * 2;
        return n;
    }
    int _openExisting(bool) override { return 0; } // reopened after the take: keeps its length
    int _create(const AudioFormat &format) override
    {
        _format = format;
        QFile f(QString::fromUtf8(Filename()));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -984;
        std::lock_guard lock(log().mutex);
        _index = log().params.size();
        log().params.push_back(_params);
        log().bytes.push_back(0);
        return 0;
    }
    int _close() override { return 0; }

private:
    bool _short;
    std::size_t _index = 0;
    std::map<std::string, std::string> _params;
};

inline AudioFile *makeCounting(const char *path)
{
    return new CountingFile(path, false);
}
inline AudioFile *makeShort(const char *path)
{
    return new CountingFile(path, true);
}

inline AudioFormat *getFormats(int index)
{
    static AudioFormat records[] = {
        AudioFormat(&makeCounting, "Counting Take", ".ctk", 0, 0, -1, 0, 0),
        AudioFormat(&makeShort, "Short Take", ".stk", 0, 0, -1, 0, 0),
    };
    return index >= 0 && index < 2 ? &records[index] : nullptr;
}

inline void reset()
{
    std::lock_guard lock(log().mutex);
    log().params.clear();
    log().bytes.clear();
    log().shortAfter.store(-1);
}

} // namespace faketake
