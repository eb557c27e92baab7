#include "control/CdDialogSeam.h"

#include "basic/resultcodes.h"

namespace {
CdDialogFactory &installed()
{
    static CdDialogFactory factory;
    return factory;
}
} // namespace

int ICdDialogHost::playRange(const ref_ptr<ArrangerDoc> &, LocatorPos, LocatorDiff)
{
    return rc::NOT_SUPPORTED;
}

CdDialogFactory setCdDialogFactory(CdDialogFactory factory)
{
    CdDialogFactory previous = std::move(installed());
    installed() = std::move(factory);
    return previous;
}

ICdDialog *createCdDialog(ICdDialogHost &host, QWidget *parent)
{
    return installed() ? installed()(host, parent) : nullptr;
}
