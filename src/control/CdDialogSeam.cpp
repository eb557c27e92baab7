/*
 * Holds the one CD dialog factory of the process, which setCdDialogFactory swaps and
 * createCdDialog calls, and two host defaults.
 */
#include "control/CdDialogSeam.h"

#include "basic/resultcodes.h"
#include "VST/FXStackDoc.h"

namespace {
CdDialogFactory &installed()
{
    // Built on first call, so installing works even during static initialisation.
    static CdDialogFactory factory;
    return factory;
}
} // namespace

int ICdDialogHost::playRange(const ref_ptr<ArrangerDoc> &, LocatorPos, LocatorDiff)
{
    return rc::NOT_SUPPORTED;
}

bool ICdDialogHost::masterEffectsActive()
{
    const ref_ptr<FXStackDoc> stack = masterEffects();
    return stack && stack->hasActiveEffect();
}

CdDialogFactory setCdDialogFactory(CdDialogFactory factory)
{
    CdDialogFactory previous = std::move(installed());
    installed() = std::move(factory);
    return previous;
}

ICdDialog *createCdDialog(ICdDialogHost &host, QWidget *parent)
{
    // Calling an empty std::function would throw.
    return installed() ? installed()(host, parent) : nullptr;
}
