#include "control/FXMergeTools.h"

#include "VST/FXStackDoc.h"
#include "engine/bounce/FXBounceEngine.h"

FXMergeTools::FXMergeTools(IMergeController *controller, IFXModeSwitch *fxSwitch)
    : MergeTools(controller), _fxSwitch(fxSwitch), _savedMode(fxSwitch ? fxSwitch->FXMode() : 0)
{
}

FXMergeTools::~FXMergeTools()
{
    if (_switched && _fxSwitch)
        _fxSwitch->setFXMode(_savedMode);
}

bool FXMergeTools::needsEffectEngine() const
{
    return _stack || _tempo != 1.0;
}

void FXMergeTools::switchRealtimeEffectsOff()
{
    if (!_fxSwitch)
        return;
    _fxSwitch->setFXMode(0);
    _switched = true;
}

UIBounceEngineInterface *FXMergeTools::createClipEngine(ref_ptr<ClipDoc> clip)
{
    if (!needsEffectEngine())
        return MergeTools::createClipEngine(clip);
    switchRealtimeEffectsOff();
    return new FXBounceEngine(clip, _stack, _untilSilence, _tempo);
}

UIBounceEngineInterface *FXMergeTools::createArrangementEngine(ref_ptr<ArrangerDoc> arrangement)
{
    if (!needsEffectEngine())
        return MergeTools::createArrangementEngine(arrangement);
    switchRealtimeEffectsOff();
    return new FXBounceEngine(arrangement, _stack, _untilSilence, _tempo);
}
