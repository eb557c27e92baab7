/*
 * Swaps a pane between two view snapshots: the constructor captures the one to apply, execute the
 * one it replaces. Without a pane, execute and undo do nothing and still succeed.
 */
#include "doc/setup/MTBoxControlSetupCommand.h"

#include "basic/resultcodes.h"
#include "doc/setup/IEditorSetup.h"

MTBoxControlSetupCommand::MTBoxControlSetupCommand(IEditorSetup *editor) : _editor(editor)
{
    if (_editor)
        _editor->storeSetup(_newSetup);
}

int MTBoxControlSetupCommand::execute()
{
    if (_editor) {
        // Captured before applying; afterwards the replaced view is gone.
        _editor->storeSetup(_oldSetup);
        _editor->applySetup(_newSetup);
    }
    return rc::OK;
}

int MTBoxControlSetupCommand::undo()
{
    if (_editor)
        _editor->applySetup(_oldSetup);
    return rc::OK;
}

int MTBoxControlSetupCommand::read(XML::Element &) { return rc::OK; }

int MTBoxControlSetupCommand::write(CommandLogWriter &) const { return rc::OK; }

bool MTBoxControlSetupCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<MTBoxControlSetupCommand *>(previous);
    if (!p || p->_editor != _editor)
        return false;
    // Takes the earlier starting view, so one undo reverts both commands.
    _oldSetup.assign(p->_oldSetup);
    return true;
}
