// rmtool faderbox: finds the serial fader-start box on the listed ports, switches its lamp
// and polls its inputs, printing what it found and every change.

#include "Subcommand.h"

#include "recording/FaderStart.h"

#include <QObject>
#include <QThread>

#include <cstdio>

namespace {

const char *const kUsage = "faderbox --ports P1,P2 [--poll N] [--lamp on|off]...";

int runFaderBox(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString ports = rmtool::takeOption(args, "--ports");
    const int polls = rmtool::wholeArg(rmtool::takeOption(args, "--poll", "0"), "--poll");
    QList<bool> lamps;
    for (QString lamp; !(lamp = rmtool::takeOption(args, "--lamp")).isEmpty();) {
        if (lamp != "on" && lamp != "off")
            throw rmtool::Failure{QStringLiteral("--lamp: on or off, not %1").arg(lamp)};
        lamps << (lamp == "on");
    }
    rmtool::expectArgs(args, 0, kUsage);
    if (ports.isEmpty())
        throw rmtool::Failure{QStringLiteral("usage: %1").arg(kUsage)};

    FaderStart box;
    box.setPorts(FaderStart::portsFromSetting(ports));
    const bool open = box.open();
    std::printf("open: %d\n", open ? 1 : 0);
    if (open)
        std::printf("port: %s\n", qPrintable(box.portName()));
    QObject::connect(&box, &FaderStart::portChanged,
                     [](int input, int state) { std::printf("input: %d %d\n", input, state); });
    for (bool on : lamps) {
        // The box gets a byte only when the lamp changes and a port is open.
        const bool writes = box.isOpen() && box.lamp() != on;
        box.setLamp(on);
        if (writes)
            std::printf("lamp: 0x%02X\n", on ? 0xD0 : 0xC0);
    }
    for (int i = 0; i < polls; ++i) {
        if (i > 0)
            QThread::msleep(50);
        box.timer();
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("faderbox", kUsage, runFaderBox);
