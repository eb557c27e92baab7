/*
 * Packs the split settings into one atomic word and turns a single snapshot of them into the
 * length of the file being recorded.
 */
#include "recording/SplitPlan.h"

#include "recording/RecordingRules.h"

#include <algorithm>

namespace recording {

namespace {
constexpr uint64_t kField16 = 0xFFFF;
constexpr uint64_t kField20 = 0xFFFFF;
} // namespace

void SplitPlan::publish(const SplitSettings &s)
{
    const uint64_t interval = uint64_t(std::clamp(s.intervalMinutes, 1, int(kField16)));
    const uint64_t maxLen = uint64_t(std::clamp(s.maxFileMinutes, 1, int(kField16)));
    const uint64_t rate = uint64_t(std::clamp(s.sampleRate, 1, int(kField20)));
    // Bit 0 holds the mode, bits 1 to 16 the interval, 17 to 32 the maximum length and 33 to 52
    // the rate. The clamps above keep a value from spilling into its neighbour's bits.
    const uint64_t packed = (s.fixedTimes ? 1u : 0u) | (interval << 1) | (maxLen << 17) | (rate << 33);
    _packed.store(packed, std::memory_order_release);
}

SplitSettings SplitPlan::current() const
{
    const uint64_t p = _packed.load(std::memory_order_acquire);
    SplitSettings s;
    s.fixedTimes = (p & 1u) != 0;
    s.intervalMinutes = int((p >> 1) & kField16);
    s.maxFileMinutes = int((p >> 17) & kField16);
    s.sampleRate = int((p >> 33) & kField20);
    return s;
}

int64_t SplitPlan::nextSplitFrames(const QDateTime &now) const
{
    const SplitSettings s = current();
    if (s.fixedTimes)
        return fixedSplitFrames(now, s.intervalMinutes, s.sampleRate);
    // 48000 Hz and 60 minutes give 172800000 frames; the largest settings would overflow a 32-bit
    // product.
    return int64_t(s.sampleRate) * s.maxFileMinutes * 60;
}

} // namespace recording
