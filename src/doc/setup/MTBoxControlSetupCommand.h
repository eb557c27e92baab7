#pragma once
// Makes an editor pane's view part of the undo history: run before and after an edit
// inside the edit's group, undoing the group brings back the view the user had before it.
// It is deliberately not registered, so it never reaches a journal: a view is no part of
// the document that a replay rebuilds.

#include "doc/command/Command.h"
#include "doc/setup/EditorSetup.h"

class IEditorSetup;

class MTBoxControlSetupCommand : public Command {
public:
    // Records the pane's view at this moment as the view to apply.
    explicit MTBoxControlSetupCommand(IEditorSetup *editor = nullptr);

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    bool absorb(Command *previous) override;

    IEditorSetup *editor() const { return _editor; }
    const EditorSetup &newSetup() const { return _newSetup; }
    const EditorSetup &oldSetup() const { return _oldSetup; }

private:
    IEditorSetup *_editor;
    EditorSetup _newSetup;
    EditorSetup _oldSetup;
};
