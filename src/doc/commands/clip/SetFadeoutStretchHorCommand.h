#pragma once
// Sets the horizontal stretch of a clip's fade-out. A drag of the fade's curve handle sets both
// stretches of one or several clips at every step; the merge search passes over the
// other stretch and over this stretch of other clips, so the drag collapses into one
// command per clip and stretch, each restoring the value from before the drag.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"

class SetFadeoutStretchHorCommand final : public Command {
public:
    SetFadeoutStretchHorCommand();
    SetFadeoutStretchHorCommand(const ref_ptr<ClipDoc> &clip, float stretch);
    ~SetFadeoutStretchHorCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;
    bool independentOf(const Command *previous) const override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    float value() const { return _value; }
    float oldValue() const { return _old; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    float _value = 0.0f;
    float _old = 0.0f;
};
