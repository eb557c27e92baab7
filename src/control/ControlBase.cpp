#include "control/ControlBase.h"

#include "doc/command/CommandManager.h"

ControlBase::~ControlBase()
{
    // A manager that still names this control as its own would hand a dangling pointer to
    // whoever asks it next.
    if (_cmdMgr && _cmdMgr->Control() == this)
        _cmdMgr->setControl(nullptr);
}
