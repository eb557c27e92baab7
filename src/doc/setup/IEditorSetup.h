#pragma once
// What an editor pane (the arranger, each cutter) offers the setup command: its view state
// out and in, and a way to record that state as an undo step on its own command manager.

struct EditorSetup;

class IEditorSetup {
public:
    // Puts the pane into the setup (view range, selection, locator and its own fields).
    virtual void applySetup(const EditorSetup &setup) = 0;
    // Fills setup with the pane's current view state; true when anything changed.
    virtual bool storeSetup(EditorSetup &setup) = 0;
    // Executes a new MTBoxControlSetupCommand for the pane on the pane's command manager
    // (closeAutoGroup true); a failure is logged and returned.
    virtual int executeEditorSetupCommand() = 0;

protected:
    ~IEditorSetup() = default;
};
