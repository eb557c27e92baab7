#pragma once
// An undoable replacement of the global input or output routing. The configuration dialogs
// change the routing directly; journals that hold this command replay it all the same.

#include "basic/DeviceIOConfig.h"
#include "doc/command/Command.h"

class setDeviceStreamConfigCommand : public Command {
public:
    // An empty input configuration, for the journal reader.
    setDeviceStreamConfigCommand();
    // Installs a copy of config for config's direction.
    explicit setDeviceStreamConfigCommand(const DeviceStreamConfig &config);

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    bool absorb(Command *previous) override;

    const DeviceStreamConfig &ExecInfo() const { return _exec; }
    const DeviceStreamConfig &UndoInfo() const { return _undo; }

private:
    DeviceStreamConfig _exec{true};
    DeviceStreamConfig _undo{true};
    // Whether a routing of that direction was installed before execute: undo then removes
    // the one execute installed instead of installing an empty one.
    bool _hadConfig = false;
};
