/*
 * Keeps a single FaderStart as a named direct child of the main controller, so the object tree is
 * the record of it and no pointer is stored. Opening returns an existing box first; otherwise it
 * reads the ports, opens the box and starts a timer that polls it.
 */
#include "app/MTFaderStart.h"

#include "app/MT.h"
#include "control/ControllerInterfaces.h"
#include "control/settings/MTSettings.h"
#include "recording/FaderStart.h"

#include <QTimer>

namespace {
const char *const kDefaultPorts = "/dev/ttyS0,/dev/ttyS1,/dev/ttyS2,/dev/ttyUSB0";
}

FaderStart *faderStartBox(MT &mt)
{
    return mt.findChild<FaderStart *>(QStringLiteral("faderStart"), Qt::FindDirectChildrenOnly);
}

FaderStart *openFaderStartBox(MT &mt)
{
    if (FaderStart *box = faderStartBox(mt))
        return box;
    MTSettings *settings = mt.Settings();
    if (!settings)
        return nullptr;
    const QString setting = settings->getString(QStringLiteral("faderStartPorts"), QLatin1String(kDefaultPorts));
    const QStringList ports = FaderStart::portsFromSetting(setting);
    if (ports.isEmpty())
        return nullptr;
    auto *box = new FaderStart(&mt);
    box->setObjectName(QStringLiteral("faderStart"));
    box->setPorts(ports);
    if (!box->open()) {
        // The box is already a named child of mt here, so left alive it would be found by the next
        // faderStartBox call.
        delete box;
        return nullptr;
    }
    auto *poll = new QTimer(box);
    QObject::connect(poll, &QTimer::timeout, box, [&mt] { pollFaderStartBox(mt); });
    // A zero interval would fire on each pass of the event loop, hence 50 ms for values of zero or
    // below.
    poll->start(settings->timermsec > 0 ? settings->timermsec : 50);
    return box;
}

void pollFaderStartBox(MT &mt)
{
    FaderStart *box = faderStartBox(mt);
    if (!box || !box->isOpen())
        return;
    box->timer();
    IBoxControl *control = mt.BoxControl();
    box->setLamp(control && control->playState() == 1);
}
