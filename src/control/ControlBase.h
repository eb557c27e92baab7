#pragma once
// The base of the controllers that execute undoable commands: an observer that knows the
// command manager its commands go through. The main controller hands every control its
// manager when a project is attached.

#include "basic/Observer.h"

class CommandManager;

class ControlBase : public Observer {
public:
    ControlBase() = default;
    ControlBase(const ControlBase &) = delete;
    ControlBase &operator=(const ControlBase &) = delete;
    virtual ~ControlBase();

    virtual CommandManager *CmdMgr() { return _cmdMgr; }
    void setCmdMgr(CommandManager *mgr) { _cmdMgr = mgr; }

protected:
    CommandManager *_cmdMgr = nullptr;
};
