#pragma once
// Transactions over a CommandManager: a group is opened, the commands run, and the group
// is ended on success or rolled back when the guard goes out of scope without end().
//
//     CommandGroup grp(mgr, tr("Clips verschieben"));
//     if (grp.ended()) return ...;          // the group could not be opened
//     RM_CHECK(grp.execute(new MoveClipCommand(...)));
//     return grp.end();

#include <QString>

class Command;
class CommandManager;

class CommandGroup {
public:
    // autoGroup: a group opened at depth 0 that stays open after this statement until its
    // owner ends it or the next command executed with closeAutoGroup closes it. Such a
    // guard lives on the heap.
    CommandGroup(CommandManager &manager, const QString &name, bool closeAutoGroup = true, bool autoGroup = false);
    ~CommandGroup();
    CommandGroup(const CommandGroup &) = delete;
    CommandGroup &operator=(const CommandGroup &) = delete;

    // -958 once the guard has ended.
    int execute(Command *cmd);
    int end(bool invisible = false);
    bool ended() const { return _ended; }
    CommandManager &manager() const { return _manager; }

private:
    friend class CommandManager;

    CommandManager &_manager;
    bool _ended = false;
    bool _autoGroup;
    // The manager let go of the group (it was cleared); nothing may be closed through it.
    bool _detached = false;
};

// A group that is opened only by the first command, so that an action that ends up
// changing nothing leaves no empty step behind. Without a name, the group is named after
// its first command.
class OptionalCommandGroup {
public:
    OptionalCommandGroup(CommandManager &manager, const QString &name = QString(), bool closeAutoGroup = true,
                         bool autoGroup = false);
    ~OptionalCommandGroup();
    OptionalCommandGroup(const OptionalCommandGroup &) = delete;
    OptionalCommandGroup &operator=(const OptionalCommandGroup &) = delete;

    int execute(Command *cmd);
    // 0 when no group was started.
    int end(bool invisible = false);
    bool started() const { return _grp != nullptr; }
    const QString &name() const { return _name; }

private:
    CommandManager &_manager;
    CommandGroup *_grp = nullptr;
    QString _name;
    bool _closeAutoGroup;
    bool _autoGroup;
};
