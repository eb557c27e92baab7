#include "app/shell/MTFaderStart.h"

#include "app/shell/MT.h"
#include "control/ControllerInterfaces.h"
#include "control/settings/MTSettings.h"
#include "recording/FaderStart.h"
#include "recording/FaderStartSearch.h"
#include "recording/RecordDialog.h"

#include <QTimer>

namespace {
const char *const kDefaultPorts = "/dev/ttyS0,/dev/ttyS1,/dev/ttyS2,/dev/ttyUSB0";
}

FaderStart *faderStartBox(MT &mt)
{
    return mt.findChild<FaderStart *>(QStringLiteral("faderStart"), Qt::FindDirectChildrenOnly);
}

namespace {

// Opens the box on the port a search found, polls it, and lets an open recording window
// hear its inputs.
FaderStart *openFoundBox(MT &mt, const QString &port)
{
    MTSettings *settings = mt.Settings();
    auto *box = new FaderStart(&mt);
    box->setObjectName(QStringLiteral("faderStart"));
    box->setPorts({port});
    if (!box->open()) {
        delete box;
        return nullptr;
    }
    auto *poll = new QTimer(box);
    QObject::connect(poll, &QTimer::timeout, box, [&mt] { pollFaderStartBox(mt); });
    poll->start(settings && settings->timermsec > 0 ? settings->timermsec : 50);
    if (RecordDialog *dialog = mt.recordDialog())
        QObject::connect(box, &FaderStart::portChanged, dialog, &RecordDialog::faderChanged);
    return box;
}

} // namespace

FaderStart *openFaderStartBox(MT &mt)
{
    if (FaderStart *box = faderStartBox(mt))
        return box;
    if (mt.findChild<FaderStartSearch *>(QStringLiteral("faderStartSearch"), Qt::FindDirectChildrenOnly))
        return nullptr;
    MTSettings *settings = mt.Settings();
    if (!settings)
        return nullptr;
    const QString setting = settings->getString(QStringLiteral("faderStartPorts"), QLatin1String(kDefaultPorts));
    const QStringList ports = FaderStart::portsFromSetting(setting);
    if (ports.isEmpty())
        return nullptr;
    // A port without a box answers nothing for a second: the search runs beside the
    // program's start, and the box is opened where it answered once the search is done.
    auto *search = new FaderStartSearch(ports, FaderStart::kDefaultByteTimeoutMs, &mt);
    search->setObjectName(QStringLiteral("faderStartSearch"));
    QObject::connect(search, &FaderStartSearch::found, &mt, [&mt, search](const QString &port) {
        search->deleteLater();
        if (!port.isEmpty())
            openFoundBox(mt, port);
    });
    return nullptr;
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
