#pragma once
// The box's key and MIDI actions for a main controller without the real box (the sets of
// controllers tests install): BoxActionsHolder registers the commands it is given and
// notes every call, so the main controller's hot keys and MIDI input work on real lists.

#include "control/IBoxActions.h"

#include <QString>
#include <QStringList>

#include <vector>

class BoxActionsHolder : public IBoxActions {
public:
    struct Command {
        QString module;
        QString command;
        QString defaultKey; // key list only
    };
    struct Call {
        bool midi = false;
        int index = 0;
        double value = 0.0;
    };

    explicit BoxActionsHolder(QStringList *trace = nullptr) : _trace(trace) {}

    void setSettings(MTSettings *settings) override { _settings = settings; }
    bool keyAction(int index) override;
    void midiAction(int index, double value) override;

    // What registration puts into the key list and into the MIDI list.
    std::vector<Command> keyCommands;
    std::vector<Command> midiCommands;
    // The box and the recording window are not built yet: while this is on, their
    // bindings (every module but the main window's) count as registered, so applying the
    // settings does not drop what the user bound to them.
    bool keepOtherModules = true;
    // The actions run, in order (registrations are not noted here).
    std::vector<Call> calls;

private:
    void note(const QString &line);

    MTSettings *_settings = nullptr;
    QStringList *_trace;
};
