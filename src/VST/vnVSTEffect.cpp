#include "VST/vnVSTEffect.h"

vnVSTEffect::vnVSTEffect(CVSTHost *host) : CEffect(host) {}

void vnVSTEffect::setParameterAutomated(int index, float value)
{
    try {
        if (EffGetParameter(index) != value)
            EffSetParameter(index, value);
        if (vnVSTEffectOwner *o = owner())
            o->setParamsChanged(true);
    } catch (...) {
        // A report from a plug-in must never unwind into the plug-in that sent it.
    }
}

bool vnVSTEffect::onCloseWindow(void *)
{
    return true;
}
