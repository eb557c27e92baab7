// The box as the editor's player: engine 0 plays the arrangement through the master stack
// or a clip through the stack of the cutter that announced it; the pool's preview on
// engine 1 gives way to it.

#include "box/IBoxHost.h"
#include "box/MTBox.h"
#include "box/MTBoxControl.h"

#include "arranger/MTArrangerControl.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "engine/interface/EngineInterfaces.h"

namespace {

// The state of an engine at rest. The play and stop methods compare with it before they call
// stop(), and _play refuses to start from another state.
constexpr int kEngineStopped = 2;

} // namespace

// Null without a host, so a caller that has found an engine may use _host unchecked; playClip,
// playArranger and stop rely on that.
UIRealtimeEngineInterface *MTBoxControl::Engine()
{
    return _host ? _host->engine(0) : nullptr;
}

int MTBoxControl::LoopMode()
{
    UIRealtimeEngineInterface *engine = Engine();
    return engine ? engine->LoopMode() : 0;
}

// Empty unless _playState is 1. A clip held by the engine wins over the arrangement, which works
// because playArranger takes the clip out before it starts.
PlayingDoc MTBoxControl::playingDoc()
{
    PlayingDoc doc;
    if (_playState != 1)
        return doc;
    if (UIRealtimeEngineInterface *engine = Engine(); engine && engine->Clip())
        doc.clip = engine->Clip();
    else
        doc.arrangement = _doc;
    return doc;
}

// Modes from 1 up wrap onto 1 to 3: 3 stays 3, 4 becomes 1, 5 becomes 2. A mode below 1 is refused
// and the old one stays.
int MTBoxControl::setSpeedMode(int mode)
{
    if (mode < 1) {
        RM_LOG_FAILURE("setSpeedMode( mode )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    _speedMode = (mode - 1) % 3 + 1;
    // The engine keeps its own entry when it cannot change; the box's mode stands.
    if (UIRealtimeEngineInterface *engine = Engine())
        (void)engine->setSpeedIndex(_speedMode);
    return 0;
}

int MTBoxControl::stopPreviewIfRunning()
{
    if (_host && _host->previewRunning())
        _host->stopPreview();
    return 0;
}

// The stop is requested first, so that clip and arrangement are not exchanged under a running
// engine. After that the clip goes in, the arrangement comes out, and _play does the actual start.
int MTBoxControl::playClip(ref_ptr<ClipDoc> clip, LocatorPos start, LoopSettings &settings)
{
    UIRealtimeEngineInterface *engine = Engine();
    if (!engine) {
        RM_LOG_FAILURE("Engine()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    if (engine->State() != kEngineStopped)
        (void)engine->stop();
    if (engine->Clip() != clip)
        RM_CHECK(engine->setClip(clip, 0));
    if (engine->Arrangement())
        RM_CHECK(engine->setArrangement(nullptr));
    // Stack and effect mode belong together: cutter 0 takes stack 1 with mode 2, the other cutter
    // stack 2 with mode 3. playArranger pairs stack 0 with mode 1, and stop() returns to mode 0.
    const bool first = _playbackCutter == 0;
    if (ref_ptr<FXStackDoc> stack = _host->fxStack(first ? 1 : 2))
        RM_CHECK(stack->reinit());
    _host->setFXMode(first ? 2 : 3);
    RM_CHECK(_play(start, settings));
    return 0;
}

// The mirror of playClip: the clip goes out and _doc comes in. A document that is already in place
// is not set again.
int MTBoxControl::playArranger(LocatorPos start, LoopSettings &settings)
{
    UIRealtimeEngineInterface *engine = Engine();
    if (!engine) {
        RM_LOG_FAILURE("Engine()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    if (engine->State() != kEngineStopped)
        (void)engine->stop();
    if (engine->Clip())
        RM_CHECK(engine->setClip(nullptr, 0));
    if (engine->Arrangement() != _doc)
        RM_CHECK(engine->setArrangement(_doc));
    if (ref_ptr<FXStackDoc> stack = _host->fxStack(0))
        RM_CHECK(stack->reinit());
    _host->setFXMode(1);
    RM_CHECK(_play(start, settings));
    return 0;
}

int MTBoxControl::_play(LocatorPos start, const LoopSettings &loop)
{
    // A pane that restarts playback stops first.
    if (_playState != 0)
        return 0;
    stopPreviewIfRunning();
    UIRealtimeEngineInterface *engine = Engine();
    if (engine->State() != kEngineStopped)
        RM_CHECK(engine->stop());
    // Nothing starts; the pane must not take that for playback.
    if (!_doc) {
        RM_LOG_FAILURE("arrangement", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    // Looks at the state itself rather than trusting the result of the stop above.
    if (engine->State() != kEngineStopped) {
        RM_LOG_FAILURE("Engine()->State()", rc::ENGINE_NOT_RUNNING);
        return rc::ENGINE_NOT_RUNNING;
    }
    // Ranges, loop mode and locator are set before start(), so playback begins with them.
    // _playState follows the start, and from then on timer() reads the position.
    RM_CHECK(engine->setOuterRange(loop.rangeStart, loop.rangeLength));
    RM_CHECK(engine->setInnerRange(loop.loopStart, loop.loopLength));
    RM_CHECK(engine->setLoopMode(loop.mode));
    RM_CHECK(engine->setLocator(start));
    RM_CHECK(engine->start());
    _playState = 1;
    return 0;
}

int MTBoxControl::stop(bool resetLocator)
{
    // A stop while stopped clears the position; one while playing keeps the last heard one.
    if (_playState == 0)
        _playPosition = 0;
    UIRealtimeEngineInterface *engine = Engine();
    if (!engine) {
        RM_LOG_FAILURE("Engine()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    if (engine->State() != kEngineStopped)
        RM_CHECK(engine->stop());
    // An engine need not be able to record; the cast finds one that can.
    if (auto *recorder = dynamic_cast<UIRecordEngineInterface *>(engine))
        RM_CHECK(recorder->stopRecord());
    RM_CHECK(engine->setMonitorInput(false));
    _playState = 0;
    _host->setFXMode(0);
    stopPreviewIfRunning();
    // The parameter hides the method of the same name, hence the explicit this.
    if (resetLocator)
        this->resetLocator();
    return 0;
}

void MTBoxControl::startStop()
{
    // In otone mode the arranger is the target, whichever pane has the focus.
    ICommonControl *target = _arranger && _arranger->otoneMode() ? _arranger.get() : focusControl();
    if (!target)
        return;
    UIRealtimeEngineInterface *preview = _host ? _host->engine(1) : nullptr;
    // A running preview uses up the key press: it ends, playback running beside it ends too, and
    // nothing is started.
    if (preview && preview->State() == 1) {
        _host->stopPreview();
        // If the host's stop leaves engine 1 in state 1, the engine is stopped directly.
        if (preview->State() == 1)
            (void)preview->stop();
        if (_playState == 1)
            target->stopPlay(false);
        return;
    }
    if (_playState == 1)
        target->stopPlay(false);
    else
        target->startPlay();
}

void MTBoxControl::resetLocator()
{
    if (ICommonControl *pane = focusControl())
        pane->resetLocator();
}

void MTBoxControl::RecordStartStop()
{
    // Track recording is the arranger's, whichever pane has the focus.
    if (_arranger)
        _arranger->toggleTrackRecord();
}
