// rmtool midi-in EVENTS [--bind "TEXT=MODULE|COMMAND"]... [--no-actions]: one scripted
// input device opened as the editor opens its MIDI devices; each event of EVENTS (one per
// line, up to four hex bytes, "#" comments) goes through one tick of the MIDI clock's
// callback, then the controller input polls the queue.

#include "Subcommand.h"

#include "app/midi/MidiConnection.h"
#include "app/midi/MidiControllerInput.h"
#include "app/midi/ScriptedMidiBackend.h"
#include "basic/HotKey.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Feeds scripted MIDI events through the real connection and controller input and prints what
// comes out. The event file is parsed into packed 32-bit messages and the bindings into a hot key
// list; both are ready before the device opens. Each message is added to the scripted backend,
// moved on by one clock tick and polled, and a listener prints it along with any binding it
// matched.
const char *kMidiUsage = "midi-in EVENTS [--bind \"TEXT=MODULE|COMMAND\"]... [--no-actions]";

std::vector<uint32_t> readEvents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw rmtool::Failure{"cannot open " + path};
    std::vector<uint32_t> events;
    int lineNumber = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Counted before blank and comment lines are skipped, so error texts give the true
        // position in the file.
        ++lineNumber;
        QString line = in.readLine();
        const int hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        const QStringList bytes = line.split(' ', Qt::SkipEmptyParts);
        if (bytes.isEmpty())
            continue;
        if (bytes.size() > 4)
            throw rmtool::Failure{QString("line %1: more than four bytes").arg(lineNumber)};
        uint32_t message = 0;
        for (int i = 0; i < bytes.size(); ++i) {
            bool ok = false;
            const uint value = bytes[i].toUInt(&ok, 16);
            if (!ok || value > 0xFF)
                throw rmtool::Failure{QString("line %1: not a hex byte: %2").arg(lineNumber).arg(bytes[i])};
            // The first byte goes lowest: "90 3C 7F" becomes 0x007F3C90. The listener unpacks its
            // messages in the same order.
            message |= uint32_t(value) << (8 * i);
        }
        events.push_back(message);
    }
    return events;
}

int midiInCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    HotKeyList bindings(false);
    // takeOption removes the option it reads, which is what ends this loop.
    while (args.contains("--bind")) {
        const QString bind = rmtool::takeOption(args, "--bind");
        const int eq = bind.indexOf('=');
        // The bar is searched after the equals sign, so TEXT may contain one. For "F1=MOD|CMD" the
        // positions are 2 and 6, which gives F1, MOD and CMD.
        const int bar = bind.indexOf('|', eq + 1);
        if (eq <= 0 || bar < 0)
            throw rmtool::Failure{"--bind wants TEXT=MODULE|COMMAND: " + bind};
        bindings.add(bind.mid(eq + 1, bar - eq - 1), bind.mid(bar + 1), bind.left(eq));
    }
    const bool noActions = rmtool::takeFlag(args, "--no-actions");
    rmtool::expectArgs(args, 1, kMidiUsage);
    const std::vector<uint32_t> events = readEvents(args[0]);

    ScriptedMidiBackend backend;
    backend.setDevices({{QStringLiteral("rmtool"), true, false}});
    MidiConnection midi(backend);
    const int rc = midi.openMIDIDevices(QStringLiteral("rmtool"), QString(), nullptr);
    if (rc != 0 || !midi.ports().isInputOpen(0))
        throw rmtool::Failure{QString("the scripted input does not open (rc=%1)").arg(rc)};

    MidiControllerInput input(midi.ports(), &bindings, nullptr);
    input.setMIDIActionsEnabled(!noActions);
    int queued = 0;
    int dispatched = 0;
    input.setListener([&](uint32_t message, int binding, double value) {
        std::printf("msg: %02x %02x %02x %s\n", message & 0xFF, (message >> 8) & 0xFF, (message >> 16) & 0xFF,
                    qPrintable(input.midiMessageText(message, true)));
        // A negative index means that no binding matched; otherwise it is a position in the list
        // filled above.
        if (binding >= 0) {
            ++dispatched;
            const HotKey *b = bindings.at(binding);
            std::printf("action: %s|%s %.1f\n", qPrintable(b->Module()), qPrintable(b->Command()), value);
        }
    });
    for (uint32_t event : events) {
        // The order matters: the tick can only pass on what was added, and the poll reads what the
        // tick queued.
        backend.addInput(0, event);
        backend.tickClock();
        queued += input.pollMIDIInput();
    }
    std::printf("events: %d\nqueued: %d\ndispatched: %d\n", int(events.size()), queued, dispatched);
    midi.openMIDIDevices(QString(), QString(), nullptr);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("midi-in", kMidiUsage, midiInCommand);
