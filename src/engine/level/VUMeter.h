#pragma once
// Peak meters with decay and hold. The audio thread feeds them; the GUI and the MIDI
// output thread read them while it does, without a lock: every field is a relaxed atomic,
// so a reading may mix two successive blocks but is never torn. A set of meters is sized
// for the most channels its stream can have when the stream is made; a change of the
// channel count only changes how many are in use, so nothing is freed under a reader.

#include "engine/level/LevelInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>

class SampleBuffer;

class VUMeter {
public:
    VUMeter() = default;
    VUMeter(const VUMeter &) = delete;
    VUMeter &operator=(const VUMeter &) = delete;

    // Measures count samples with the global decay and hold.
    void process(const float *samples, int count);
    void process(const float *samples, int count, double decay, int holdLength);
    // Decay over count silent samples; the maximum stays.
    void skip(int count);
    void skip(int count, double decay, int holdLength);
    // Hold and maximum take the current level.
    void resetMargins();
    // Back to the state of a new meter.
    void clear();
    LevelInfo reading() const;

private:
    friend class VUMeters;
    // N meters measure N channels in one pass. Each meter's level is a chain of dependent
    // steps; side by side, the processor runs the chains of a stereo pair at once.
    template <int N>
    static void processTogether(VUMeter *const *meters, const float *const *samples, int count, double decay,
                                int holdLength);

    std::atomic<int32_t> _holdCounter{0};
    std::atomic<double> _hold{0.0};
    std::atomic<double> _maximum{0.0};
    std::atomic<double> _level{0.0};
};

// decay^count by repeated squaring; a negative count gives the reciprocal.
double decayPower(double decay, int count);

class VUMeters {
public:
    // capacity: the most channels these meters will ever measure.
    explicit VUMeters(int capacity = 0);
    VUMeters(const VUMeters &) = delete;
    VUMeters &operator=(const VUMeters &) = delete;

    int capacity() const { return _capacity; }
    int count() const { return _count.load(std::memory_order_relaxed); }

    // Meter j measures channel j of buffer for j below both counts; the others decay.
    void process(const SampleBuffer &buffer, int offset, int count);
    void skip(int count);
    // The count in use; meters that leave use start at 0 when they come back. A count above
    // the capacity is limited to it: -971, else 0. Never allocates.
    int resize(int n);
    void resetMargins();
    // out gets one reading per meter in use (the reader's side: it may allocate).
    void levels(LevelInfos &out) const;
    const VUMeter &meter(int i) const { return _meters[std::size_t(i)]; }

private:
    int _capacity;
    std::atomic<int> _count{0};
    std::unique_ptr<VUMeter[]> _meters;
};
