#pragma once
// Sets the arrangement's three ducking settings (on, level, length) at once. Journals of
// older projects carry it; it replays as any other edit.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"

class ArrangerDoc;

class DuckingCommand : public Command {
public:
    struct Settings {
        bool on = false;
        float level = 0.0f;
        float length = 0.0f;
    };

    DuckingCommand();
    DuckingCommand(const ref_ptr<ArrangerDoc> &arrangement, bool on, float level, float length);
    ~DuckingCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<ArrangerDoc> &arrangement() const { return _arr; }
    const Settings &settings() const { return _new; }
    const Settings &oldSettings() const { return _old; }

private:
    ref_ptr<ArrangerDoc> _arr;
    Settings _new;
    Settings _old;
    Uid _arrUid;
};
