#pragma once
// Inserts a region into a clip. Never merged. A length of -1 (up to the end of the file)
// is replaced by the real length after the first execution, so the journal and every redo
// carry the region that was actually made, even if the file grows later.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"
#include "doc/clip/RegionExecInfo.h"

class AddRegionCommand final : public Command {
public:
    AddRegionCommand();
    AddRegionCommand(const ref_ptr<ClipDoc> &clip, int idx, const QString &filename, int32_t firstsample,
                     int32_t length);
    ~AddRegionCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool mergeable() const override { return false; }

    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    int index() const { return _idx; }
    const RegionExecInfo &execInfo() const { return _execInfo; }

private:
    ref_ptr<ClipDoc> _clip;
    Uid _clipUid;
    int _idx = 0;
    RegionExecInfo _execInfo;
};
