#pragma once
// The base of every undoable edit. A command is made by the edit code (or empty by the
// journal reader), executed once through a CommandManager, and afterwards undone and
// redone any number of times; each undo must restore exactly the state execute found.
//
// Commands hold ref_ptrs to their targets, so a target removed from its document stays
// alive as long as the undo history can bring it back. For the journal, a command names
// its targets by uid and resolves them again after it was read (resolveUids).

#include <QDateTime>
#include <QString>

namespace XML {
class Element;
}

class CommandLogWriter;
class CommandManager;

class Command {
public:
    Command() = default;
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    // The virtual operations keep this order; derived commands implement them in it.
    virtual ~Command();
    virtual int execute() = 0;
    virtual int undo() = 0;
    // Fills the command from its journal element.
    virtual int read(XML::Element &element) = 0;
    // Writes the command's children into the journal element the writer has opened.
    virtual int write(CommandLogWriter &writer) const = 0;
    // After a journal read: stored uids into references through the manager's uid map;
    // -954 when one does not resolve.
    virtual int resolveUids();
    // Takes over what it needs of an earlier command (as a rule its saved undo value) so
    // that the earlier one can be deleted. Implementations check the class and the target.
    virtual bool absorb(Command *previous);
    // False for additions and removals, which must never be merged.
    virtual bool mergeable() const;
    // True when this command does not depend on the earlier one, so the merge search may
    // look past it.
    virtual bool independentOf(const Command *previous) const;
    // The one object the command changes, for classes whose merge rules depend on nothing
    // else: independentOf(previous) holds exactly for a command of the same class with
    // another target, and absorb can succeed only for one with the same target. The
    // manager then merges long runs of such commands by target instead of comparing
    // every pair. Null: no such promise.
    virtual const void *mergeTarget() const { return nullptr; }
    // The display name of the class in the command registry, or "unknown command " and
    // the class name.
    virtual QString description() const;

    CommandManager *manager() const { return _manager; }
    void setManager(CommandManager *manager) { _manager = manager; }
    // Null until executed through CommandManager::executeCommand; kept in UTC (menus show
    // it with toLocalTime()).
    const QDateTime &time() const { return _time; }
    void setTime(const QDateTime &time) { _time = time; }

private:
    CommandManager *_manager = nullptr;
    QDateTime _time;
};

// The class name of a command as the compiler knows it ("SetTrackGainCommand").
QByteArray commandClassName(const Command &command);
