#pragma once
// An effect rack controller without a widget: it keeps the stack and the command manager it
// is given. The box uses it where no rack widget can be made (no factory installed, or a
// cutter pane without a rack of its own).

#include "control/ControllerInterfaces.h"

class RackKeeper : public IFXRackControl {
public:
    void setCmdMgr(CommandManager *manager) override { _mgr = manager; }
    CommandManager *CmdMgr() const override { return _mgr; }
    void setFXStack(const ref_ptr<FXStackDoc> &stack) override { _stack = stack; }
    const ref_ptr<FXStackDoc> &FXStack() const { return _stack; }

private:
    CommandManager *_mgr = nullptr;
    ref_ptr<FXStackDoc> _stack;
};
