#pragma once
// Gives a region of a clip another audio file (or another part of one). Never merged. As
// for an added region, a length of -1 is replaced by the real length after the first
// execution; undo gives the region back its earlier file, first sample and length.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"
#include "doc/clip/RegionExecInfo.h"

class SetRegionFilenameCommand final : public Command {
public:
    SetRegionFilenameCommand();
    SetRegionFilenameCommand(const ref_ptr<ClipDoc> &clip, int idx, const QString &filename, int32_t firstsample,
                             int32_t length);
    ~SetRegionFilenameCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int index() const { return _idx; }
    const RegionExecInfo &execInfo() const { return _execInfo; }
    const RegionExecInfo &undoInfo() const { return _undoInfo; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    int _idx = 0;
    RegionExecInfo _execInfo;
    RegionExecInfo _undoInfo;
};
