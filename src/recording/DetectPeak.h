#pragma once
// The summed peak of a range, measured by an offline render that writes no file but keeps
// the largest absolute sample, and the gain that brings a measured peak to a target level.
// The render runs on the bounce engine's thread; the GUI thread polls its position, keeps
// events flowing and reports progress, so the user can cancel.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/clip/WritableClipDoc.h"

#include <atomic>

class ArrangerDoc;
class IMergeController;
class UIBounceEngineInterface;

// A render target that only measures: no file, no display data, no file names.
class DetectPeakClipDoc : public WritableClipDoc {
public:
    DetectPeakClipDoc();
    // Render thread: notes the peak of every channel of the frames; all count as written.
    int write(int32_t pos, int32_t count, SampleBuffer &buffers, int32_t offset) override;
    using WritableClipDoc::write;
    // Linear, full scale 1.0; read once the render has stopped.
    float Peak() const { return _peak.load(std::memory_order_acquire); }

private:
    std::atomic<float> _peak{0.0f};
};

namespace peakdetect {

// Renders the range of the arrangement (a plain mix-down) into a DetectPeakClipDoc and
// stores its peak in level. 0; -942 when cancelled in the progress (level unchanged, no
// message); -945 for an empty range; the engine's code (with the warning box for an error
// during the render). controller may be null (no progress, no cancel).
int detectPeakOfArrangement(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length, float &level,
                            IMergeController *controller);
// The same over an engine the caller made and keeps.
int detectPeakOfEngine(UIBounceEngineInterface *engine, LocatorPos start, LocatorDiff length, float &level,
                       IMergeController *controller);

// The gain that brings a clip at gain measuring peak (linear) to targetDb: gain × (target −
// peak level). A peak of 0 (silence, or everything muted) has no level to raise: -987 and
// newGain unchanged, so a silent clip never gets a gain that would blow up its audio once
// it becomes audible.
int normalizedGain(float peak, float gain, double targetDb, float &newGain);

// The mixer's form on level texts (one decimal, as shown): the factor for all gains.
// -987 when the measured peak is 0; -971 when target is not a number.
int normalizeFactor(float peak, const QString &levelText, const QString &targetText, double &factor);

} // namespace peakdetect
