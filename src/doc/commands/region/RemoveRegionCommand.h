#pragma once
// Removes a region from a clip. Undo puts back everything the region had: its file, first
// sample and length, its whole crossfade (the equal-power amount as it was, not rounded to
// on or off), its gain, pitch and reverse flag. None of that goes to the journal, which
// names only the clip and the index; a replay removes the region it finds there.
//
// Mergeable (a removal inside a group does not force the group's commands out), but it
// absorbs nothing.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"
#include "doc/clip/XFadeDoc.h"

class RemoveRegionCommand final : public Command {
public:
    RemoveRegionCommand();
    RemoveRegionCommand(const ref_ptr<ClipDoc> &clip, int idx);
    ~RemoveRegionCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int index() const { return _idx; }
    // The file the removed region played, which undo gives back to it.
    const QString &filename() const { return _filename; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    int _idx = 0;
    // The removed region.
    QString _filename;
    int32_t _firstsample = 0;
    int32_t _length = 0;
    XFadeDoc _xfade;
    float _gain = 1.0f;
    float _pitch = 1.0f;
    bool _reverse = false;
};
