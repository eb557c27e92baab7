#pragma once
// The markers that bracket a command group in the undo list and in the journal. Their
// execute and undo only move the manager's group depth; the manager's group logic reads
// them by type.

#include "doc/command/Command.h"

class StartGroupCommand final : public Command {
public:
    explicit StartGroupCommand(const QString &name = QString()) : _name(name) {}

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    QString description() const override { return _name; }

    const QString &name() const { return _name; }

private:
    QString _name; // the group's undo text
};

class EndGroupCommand final : public Command {
public:
    EndGroupCommand(bool cancel = false, bool invisible = false) : _cancel(cancel), _invisible(invisible) {}

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;

    // Written by a rolled-back group whose start had reached the journal.
    bool isCancel() const { return _cancel; }
    // The group is not listed in the undo menus and is undone with the step before it.
    bool isInvisible() const { return _invisible; }
    // The journal gets the end without the invisible flag: the step before the group never
    // reached the journal, and a replayed "undo" would otherwise take the journalled step
    // before that one along.
    void setWrittenVisible(bool on) { _writtenVisible = on; }

private:
    bool _cancel;
    bool _invisible;
    bool _writtenVisible = false;
};

// Commands that stand for journal markers only; they are never executed.
class PseudoCommand : public Command {
public:
    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
};

// The journal's "undo" and "redo" elements during a replay.
class UndoCommand : public PseudoCommand {};
class RedoCommand : public PseudoCommand {};
