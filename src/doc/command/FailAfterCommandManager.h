#pragma once
// A command manager that refuses the n-th edit it is asked to execute (group markers do
// not count), as a failing command would. Rollback drills use it: an action that fails
// part-way must leave its document exactly as it found it.

#include "basic/resultcodes.h"
#include "doc/command/CommandManager.h"

class FailAfterCommandManager : public CommandManager {
public:
    // failAt: the 1-based edit to refuse; 0 refuses nothing. code: what the refusal returns.
    explicit FailAfterCommandManager(int failAt = 0, int code = rc::NOT_SUPPORTED) : _failAt(failAt), _code(code)
    {
    }

    int executeCommand(Command *cmd, bool closeAutoGroup = true) override;

    void setFailAt(int failAt)
    {
        _failAt = failAt;
        _edits = 0;
    }
    // The edits asked for so far, the refused one included.
    int edits() const { return _edits; }
    bool refused() const { return _failAt > 0 && _edits >= _failAt; }

private:
    int _failAt;
    int _code;
    int _edits = 0;
};
