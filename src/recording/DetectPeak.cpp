/*
 * Finds the loudest sample of a range by bouncing it into a target that keeps only a maximum, and
 * turns such a peak into gains. The arrangement form builds an engine and hands it to the engine
 * form, which attaches the target, sets the range, starts, polls the position, stops, detaches and
 * then reads the peak. The render writes the maximum on its own thread, so the value is final only
 * after the stop. The two gain functions need no engine: they take a peak measured earlier and
 * refuse one that is not above zero.
 */
#include "recording/DetectPeak.h"

#include "basic/UserInterface.h"
#include "basic/gui/guiscale.h"
#include "basic/levels.h"
#include "basic/leveltext.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IMergeController.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/bounce/BounceEngine.h"
#include "engine/interface/EngineInterfaces.h"
#include "file/SampleBuffer.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Gives the free functions below a tr() whose context is ClipMixer, so their texts are looked up
// among that class's translations.
struct PeakText {
    Q_DECLARE_TR_FUNCTIONS(ClipMixer)
};

constexpr int kPollMs = 100;

struct EngineDeleter {
    void operator()(UIBounceEngineInterface *engine) const { delete engine; }
};

} // namespace

DetectPeakClipDoc::DetectPeakClipDoc()
{
    AudioFormat format = Format();
    format.channels = 2;
    setAudioFormat(format);
    setCreateDisplayData(false);
    setUseFilegen(false);
}

int DetectPeakClipDoc::write(int32_t, int32_t count, SampleBuffer &buffers, int32_t offset)
{
    // Zero and negative counts both return 0 here, before the buffer is touched.
    if (count <= 0)
        return count < 0 ? 0 : count;
    const float p = buffers.peak(offset, count);
    // One writer (the render thread): a plain compare is enough.
    if (p > _peak.load(std::memory_order_relaxed))
        _peak.store(p, std::memory_order_release);
    return count;
}

namespace peakdetect {

int detectPeakOfEngine(UIBounceEngineInterface *engine, LocatorPos start, LocatorDiff length, float &level,
                       IMergeController *controller)
{
    if (!engine)
        return rc::NO_ENGINE;
    if (length <= 0)
        return rc::NO_OBJECT;
    ref_ptr<DetectPeakClipDoc> target(new DetectPeakClipDoc);
    // Once this has succeeded, each exit below passes null to setRecordFile again: the engine may
    // be the caller's and live on after this call.
    int result = engine->setRecordFile(target, 0);
    if (result != 0) {
        RM_LOG_FAILURE("engine->setRecordFile( target )", result);
        return result;
    }
    if ((result = engine->setRecordRange(start, length)) != 0) {
        RM_LOG_FAILURE("engine->setRecordRange( start, len )", result);
        engine->setRecordFile(nullptr, 0);
        return result;
    }
    if ((result = engine->startRecord(7)) != 0) {
        RM_LOG_FAILURE("engine->startRecord( RecordMix )", result);
        engine->setRecordFile(nullptr, 0);
        return result;
    }
    const bool report = controller && controller->startProgress(PeakText::tr("Ermittle Maximalpegel..."), QString());
    // Kept in 64 bits, as is the position, which leaves room for the product by 100 below. With
    // start 44100, length 88200 and position 88200 the progress is 44100 * 100 / 88200 = 50.
    const int64_t end = int64_t(start) + length;
    for (int64_t position = engine->Locator(); position < end; position = engine->Locator()) {
        // The progress window is modal: events run here while the caller's window may be
        // closed, which is why everything the measurement needs is local.
        if (QCoreApplication::instance())
            processEventsGuarded(10);
        engine->waitForEnd(kPollMs);
        const int64_t now = engine->Locator();
        const int percent = int((now - start) * 100 / length);
        if (report && !controller->setProgress(percent)) {
            result = rc::RENDER_CANCELLED;
            break;
        }
        if ((result = engine->LastError()) != 0)
            break;
    }
    if (report)
        controller->stopProgress();
    // Reached from each way out of the loop, a cancel or an engine error included. An earlier code
    // wins over the one from stopping, so a cancel is still returned as a cancel.
    if (const int stopped = engine->stopRecord(); stopped != 0 && result == 0) {
        RM_LOG_FAILURE("engine->stopRecord()", stopped);
        result = stopped;
    }
    engine->setRecordFile(nullptr, 0);
    // level is written only on success. The box is for failures after the start; the set-up
    // failures above are logged and returned without one.
    if (result == 0) {
        level = target->Peak();
    } else if (result != rc::RENDER_CANCELLED) {
        userDialogs().message({MessageKind::Warning, PeakText::tr("Pegel ermitteln"),
                               PeakText::tr("Beim Ermitteln des Maximalpegels ist ein Fehler aufgetreten.\nDer Wert "
                                            "kann daher nicht angezeigt werden.\n"),
                               {PeakText::tr("&Ok")}, 0, 0, {}});
    }
    return result;
}

int detectPeakOfArrangement(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length, float &level,
                            IMergeController *controller)
{
    if (!arrangement || length <= 0)
        return rc::NO_OBJECT;
    std::unique_ptr<UIBounceEngineInterface, EngineDeleter> engine(createArrangementBounce(arrangement));
    return detectPeakOfEngine(engine.get(), start, length, level, controller);
}

int normalizedGain(float peak, float gain, double targetDb, float &newGain)
{
    // Written as a negated comparison so that a NaN peak is refused along with zero.
    if (!(peak > 0.0f)) {
        RM_LOG_FAILURE("normalize( silence )", rc::NOTHING_TO_ACT_ON);
        return rc::NOTHING_TO_ACT_ON;
    }
    // In linear terms this is gain * target / peak: gain 1.0, peak 0.5 and a target of 0 dB give
    // 2.0, while gain 0.5 with the same peak gives 1.0.
    newGain = dbToLinear(targetDb + linearToDb(gain) - linearToDb(peak));
    return 0;
}

// The peak only guards against silence here; the factor comes from the difference of the two
// texts. factor stays unwritten on each error return.
int normalizeFactor(float peak, const QString &levelText, const QString &targetText, double &factor)
{
    if (!(peak > 0.0f)) {
        RM_LOG_FAILURE("normalize( silence )", rc::NOTHING_TO_ACT_ON);
        return rc::NOTHING_TO_ACT_ON;
    }
    bool ok = false;
    const double target = fieldNumber(targetText, &ok);
    if (!ok)
        return rc::INVALID_ARGUMENT;
    const double level = fieldNumber(levelText, &ok);
    if (!ok)
        return rc::INVALID_ARGUMENT;
    // Equal levels give exactly 1.0, without a rounding error from the conversion. A level of -6.0
    // and a target of -1.0 ask for 5 dB more.
    factor = level == target ? 1.0 : double(dbToLinear(target - level));
    return 0;
}

} // namespace peakdetect
