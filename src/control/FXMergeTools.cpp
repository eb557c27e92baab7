#include "control/FXMergeTools.h"

#include "VST/FXStackDoc.h"
#include "engine/bounce/FXBounceEngine.h"

// An effect engine that tells its tools when it is deleted, so the real-time effects come
// back after the render whoever deletes it.
class FXMergeTools::SwitchingEngine : public FXBounceEngine {
public:
    template <class Source>
    SwitchingEngine(std::shared_ptr<SwitchState> state, Source source, ref_ptr<FXStackDoc> stack, bool untilSilence,
                    double tempo)
        : FXBounceEngine(source, stack, untilSilence, tempo), _state(std::move(state))
    {
        _state->engineMade();
    }
    ~SwitchingEngine() override { _state->engineGone(); }

private:
    std::shared_ptr<SwitchState> _state;
};

FXMergeTools::FXMergeTools(IMergeController *controller, IFXModeSwitch *fxSwitch)
    : MergeTools(controller), _switch(std::make_shared<SwitchState>())
{
    _switch->fxSwitch = fxSwitch;
}

FXMergeTools::~FXMergeTools() = default;

bool FXMergeTools::needsEffectEngine() const
{
    return _stack || _tempo != 1.0;
}

void FXMergeTools::SwitchState::engineMade()
{
    if (liveEngines++ > 0 || !fxSwitch)
        return;
    savedMode = fxSwitch->FXMode();
    fxSwitch->setFXMode(0);
}

void FXMergeTools::SwitchState::engineGone()
{
    if (--liveEngines > 0 || !fxSwitch)
        return;
    // A player started meanwhile chose its own stack; only the switch made here is undone.
    if (fxSwitch->FXMode() == 0)
        fxSwitch->setFXMode(savedMode);
}

UIBounceEngineInterface *FXMergeTools::createClipEngine(ref_ptr<ClipDoc> clip)
{
    if (!needsEffectEngine())
        return MergeTools::createClipEngine(clip);
    return new SwitchingEngine(_switch, clip, _stack, _untilSilence, _tempo);
}

UIBounceEngineInterface *FXMergeTools::createArrangementEngine(ref_ptr<ArrangerDoc> arrangement)
{
    if (!needsEffectEngine())
        return MergeTools::createArrangementEngine(arrangement);
    return new SwitchingEngine(_switch, arrangement, _stack, _untilSilence, _tempo);
}
