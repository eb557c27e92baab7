/*
 * Hands out the controller of a cutter: the installed factory makes it if there is one, else a
 * plain object does, which notes calls by name and refuses the edit commands with rc::NO_OBJECT.
 * The factory is looked up at each creation, so installing one leaves controllers already made as
 * they are.
 */
#include "box/CutterStandIn.h"

#include "basic/resultcodes.h"
#include "gui/widgets/FocusControl.h"

#include <QWidget>

namespace {

CutterControlFactory &installedCutterFactory()
{
    static CutterControlFactory factory;
    return factory;
}

} // namespace

CutterControlFactory setCutterControlFactory(CutterControlFactory factory)
{
    CutterControlFactory previous = std::move(installedCutterFactory());
    installedCutterFactory() = std::move(factory);
    return previous;
}

CutterParts createCutterControl(QWidget *pane, int index, ICutterHost *host)
{
    if (installedCutterFactory())
        return installedCutterFactory()(pane, index, host);
    auto *standIn = new CutterStandIn(pane);
    CutterParts parts;
    // object takes ownership here; edit, common and the focusView lambda hold the bare pointer and
    // must not be used once object is gone.
    parts.object.reset(standIn);
    parts.edit = standIn;
    parts.common = standIn;
    parts.focusView = [standIn] { standIn->setFocusToView(); };
    return parts;
}

int StandInTimeControl::playClip(LocatorPos, LoopSettings &)
{
    return rc::NO_OBJECT;
}

CutterStandIn::CutterStandIn(QWidget *pane) : _pane(pane)
{
    if (pane)
        _focus = std::make_unique<FocusControl>(pane, this);
}

CutterStandIn::~CutterStandIn() = default;

void CutterStandIn::setClip(const ref_ptr<ClipDoc> &clip)
{
    _clip = clip;
    _time.clip = clip;
    calls << QStringLiteral("setClip");
}

void CutterStandIn::showFXRack(bool on)
{
    if (on && !_rack)
        _rack = std::make_unique<RackKeeper>();
}

bool CutterStandIn::storeSetup(EditorSetup &setup)
{
    // Equal setups return false; true tells the caller that its setup was overwritten.
    if (setup == _setup)
        return false;
    setup = _setup;
    return true;
}

void CutterStandIn::setFocusToView()
{
    if (_pane)
        _pane->setFocus(Qt::ActiveWindowFocusReason);
}

int CutterStandIn::answer(const char *call)
{
    calls << QLatin1String(call);
    return rc::NO_OBJECT;
}
