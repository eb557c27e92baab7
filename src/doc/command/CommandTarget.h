#pragma once
// How a command read from a journal finds its documents again: the uid it read is looked
// up in the uid map of the manager that replays the journal and cast to the class the
// command works on. A uid of another kind of object counts as not found, so a damaged or
// hand-edited journal cannot make a command act on the wrong type.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/command/CommandManager.h"

template <class T> ref_ptr<T> resolveCommandTarget(const Command &command, const Uid &uid)
{
    const CommandManager *manager = command.manager();
    if (!manager || uid.isNull())
        return nullptr;
    return ref_ptr_cast<T>(manager->findObject(uid));
}
