/*
 * Finds a fader-start box on the configured ports and keeps it polled. Opening starts a search and
 * returns at once; the search's answer opens the box, whose own timer then drives the polling. Box
 * and search are children of the window and are looked up by object name, so no pointer to them is
 * kept here.
 */
#include "app/shell/window/MTFaderStart.h"

#include "control/ControllerInterfaces.h"
#include "control/settings/MTSettings.h"
#include "recording/FaderStart.h"
#include "recording/FaderStartSearch.h"
#include "recording/RecordDialog.h"

#include <QTimer>

namespace {
const char *const kDefaultPorts = "/dev/ttyS0,/dev/ttyS1,/dev/ttyS2,/dev/ttyUSB0";
}

FaderStart *faderStartBox(const QObject &window)
{
    return window.findChild<FaderStart *>(QStringLiteral("faderStart"), Qt::FindDirectChildrenOnly);
}

namespace {

// Opens the box on the port a search found, polls it, and lets an open recording window
// hear its inputs.
FaderStart *openFoundBox(const FaderStartWindow &window, const QString &port)
{
    MTSettings *settings = window.settings ? window.settings() : nullptr;
    auto *box = new FaderStart(window.window);
    box->setObjectName(QStringLiteral("faderStart"));
    box->setPorts({port});
    // A box that fails to open is deleted at once, so the lookup by name cannot find it and a
    // later call can search again.
    if (!box->open()) {
        delete box;
        return nullptr;
    }
    auto *poll = new QTimer(box);
    // The timer is a child of the box and stops with it. The lambda holds its own copy of the
    // window's callbacks, as the caller's struct may be gone by then.
    QObject::connect(poll, &QTimer::timeout, box, [window] { pollFaderStartBox(window); });
    poll->start(settings && settings->timermsec > 0 ? settings->timermsec : 50);
    if (RecordDialog *dialog = window.recordDialog ? window.recordDialog() : nullptr)
        QObject::connect(box, &FaderStart::portChanged, dialog, &RecordDialog::faderChanged);
    return box;
}

} // namespace

FaderStart *openFaderStartBox(const FaderStartWindow &window)
{
    if (!window.window)
        return nullptr;
    if (FaderStart *box = faderStartBox(*window.window))
        return box;
    // A search still under way counts as the answer pending, so repeated calls do not probe the
    // same ports twice.
    if (window.window->findChild<FaderStartSearch *>(QStringLiteral("faderStartSearch"), Qt::FindDirectChildrenOnly))
        return nullptr;
    MTSettings *settings = window.settings ? window.settings() : nullptr;
    if (!settings)
        return nullptr;
    const QString setting = settings->getString(QStringLiteral("faderStartPorts"), QLatin1String(kDefaultPorts));
    const QStringList ports = FaderStart::portsFromSetting(setting);
    if (ports.isEmpty())
        return nullptr;
    // A port without a box answers nothing for a second: the search runs beside the
    // program's start, and the box is opened where it answered once the search is done.
    auto *search = new FaderStartSearch(ports, FaderStart::kDefaultByteTimeoutMs, window.window);
    search->setObjectName(QStringLiteral("faderStartSearch"));
    QObject::connect(search, &FaderStartSearch::found, window.window, [window, search](const QString &port) {
        // The search is the sender of this signal, so it is deleted later, from the event loop. An
        // empty port means nothing was found.
        search->deleteLater();
        if (!port.isEmpty())
            openFoundBox(window, port);
    });
    return nullptr;
}

void pollFaderStartBox(const FaderStartWindow &window)
{
    FaderStart *box = window.window ? faderStartBox(*window.window) : nullptr;
    if (!box || !box->isOpen())
        return;
    box->timer();
    IBoxControl *control = window.boxControl ? window.boxControl() : nullptr;
    // Without a control, or in a play state other than 1, the lamp goes dark.
    box->setLamp(control && control->playState() == 1);
}
