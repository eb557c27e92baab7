/*
 * Serves registration and execution through the same two calls: a negative index registers
 * commands in the settings' key or MIDI list, an index from 0 up records the call in calls and in
 * the trace. Registration needs setSettings() first; without settings it does nothing.
 */
#include "app/shell/window/BoxActions.h"

#include "control/settings/MTSettings.h"
#include "basic/HotKey.h"

namespace {

const char *kMainWindowModule = "Hauptfenster";

void keepForeignModules(HotKeyList &list)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i)->Module() != QLatin1String(kMainWindowModule))
            list.at(i)->setUsed(true);
}

} // namespace

void BoxActionsHolder::note(const QString &line)
{
    if (_trace)
        _trace->append(line);
}

bool BoxActionsHolder::keyAction(int index)
{
    if (index >= 0) {
        calls.push_back({false, index, 0.0});
        note(QStringLiteral("box.keyAction %1").arg(index));
        return true;
    }
    if (!_settings)
        return false;
    for (const Command &c : keyCommands)
        _settings->applyShortcut(-1, c.module, c.command, c.defaultKey);
    if (keepOtherModules)
        keepForeignModules(_settings->ShortCuts());
    return false;
}

void BoxActionsHolder::midiAction(int index, double value)
{
    if (index >= 0) {
        calls.push_back({true, index, value});
        note(QStringLiteral("box.midiAction %1 %2").arg(index).arg(value, 0, 'f', 1));
        return;
    }
    if (!_settings)
        return;
    HotKeyList &midi = _settings->MidiShortCuts();
    for (const Command &c : midiCommands) {
        // Only a missing entry is created, with an empty binding, so registering again keeps what
        // an existing entry holds; both kinds are marked used.
        HotKey *k = midi.find(c.module, c.command);
        if (!k)
            k = midi.set(c.module, c.command, QString());
        k->setUsed(true);
    }
    if (keepOtherModules)
        keepForeignModules(midi);
}
