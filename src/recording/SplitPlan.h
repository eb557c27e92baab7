#pragma once
// What decides where the recording's current file ends: split mode, interval, maximum file
// length and sample rate. The window changes them in the GUI thread while the recording
// clip asks for the next split point from the disk thread, so all four travel together in
// one atomic word: a reader sees either the old or the new settings, never half of each.

#include <QDateTime>

#include <atomic>
#include <cstdint>

namespace recording {

struct SplitSettings {
    bool fixedTimes = false;
    int intervalMinutes = 60;    // fixed times: 1 .. 65535
    int maxFileMinutes = 60;     // by length: 1 .. 65535
    int sampleRate = 48000;      // 1 .. 1048575
    bool operator==(const SplitSettings &o) const
    {
        return fixedTimes == o.fixedTimes && intervalMinutes == o.intervalMinutes &&
               maxFileMinutes == o.maxFileMinutes && sampleRate == o.sampleRate;
    }
};

class SplitPlan {
public:
    SplitPlan() { publish(SplitSettings{}); }
    void publish(const SplitSettings &settings);
    SplitSettings current() const;
    // The maximum length, in frames, of a file begun at now.
    int64_t nextSplitFrames(const QDateTime &now) const;

private:
    std::atomic<uint64_t> _packed{0};
};

} // namespace recording
