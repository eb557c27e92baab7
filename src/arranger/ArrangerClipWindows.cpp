// The clip windows the arranger opens on a clip: a cutter and the clip property window.

#include "arranger/MTArrangerControl.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"

int MTArrangerControl::editClip(ref_ptr<ClipDoc> clip)
{
    if (!_host || !clip)
        return 0;
    _host->editClip(clip);
    if (_host->settings().arrangerSyncLocator)
        _host->syncCutterLocators(_locator);
    return 0;
}

int MTArrangerControl::propertiesClip(ref_ptr<ClipDoc> clip)
{
    if (!_host)
        return rc::NO_OBJECT;
    const int r = _host->clipProperties(clip);
    if (r != 0)
        RM_LOG_FAILURE("App()->ClipBoard()->clipProperties( clip )", r);
    return r;
}

int MTArrangerControl::updatePropertiesClip(ref_ptr<ClipDoc> clip)
{
    return _host ? _host->updateClipProperties(clip) : 0;
}
