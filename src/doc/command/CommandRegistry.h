#pragma once
// The registry of journalled command kinds: each class's journal element name and the
// English text the undo menus show for a single command outside a group. Only registered
// commands reach a journal; the replay makes commands from element names through it.
//
// The built-in list keeps a fixed order. A built-in kind whose class is not linked into
// this program yet keeps its place and its names without a factory (it is not registered,
// and its element cannot be replayed) until registerCommand fills it in.

#include <QByteArray>
#include <QByteArrayView>
#include <typeindex>
#include <typeinfo>
#include <mutex>
#include <unordered_map>
#include <vector>

class Command;
class CommandManager;

struct CommandInfo {
    using Factory = Command *(*)();

    // A new command made with the class's empty constructor, ready for Command::read.
    Factory factory = nullptr;
    QByteArray xmlName;
    QByteArray displayName;
    // The class; typeid(void) for a reserved built-in place that no class has filled yet.
    std::type_index type = typeid(void);

    bool isReserved() const { return type == typeid(void); }

    template <class C>
    static CommandInfo of(const char *xmlName, const char *displayName)
    {
        return CommandInfo{[]() -> Command * { return new C(); }, xmlName, displayName, typeid(C)};
    }
};

class CommandRegistry {
public:
    CommandRegistry() = default;
    CommandRegistry(const CommandRegistry &) = delete;
    CommandRegistry &operator=(const CommandRegistry &) = delete;

    // False when the class is registered already, or when another class holds the XML
    // name (two classes under one element name would make journals ambiguous). An entry
    // for a reserved built-in name takes that place; any other is appended.
    bool registerCommand(const CommandInfo &entry);
    bool isCommandRegistered(const Command &command) const;
    bool isTypeRegistered(std::type_index type) const;
    // The class name itself when the class is not registered.
    QByteArray commandXmlName(const Command &command) const;
    // "unknown command " and the class name when the class is not registered.
    QByteArray commandDisplayName(std::type_index type) const;
    // The first entry whose XML name equals the name byte for byte; null when none does
    // (or its class is not linked in). The caller owns the command.
    Command *createCommandByXmlName(QByteArrayView name) const;

    int count() const { return int(_entries.size()); }
    const CommandInfo &at(int index) const { return _entries[size_t(index)]; }

    // The entry of a class, or null.
    const CommandInfo *find(const std::type_info &type) const;

private:
    const CommandInfo *findType(std::type_index type) const;

    std::vector<CommandInfo> _entries;
    // Type identities compare by name; every journalled command asks, so the answer for
    // each type_info object is remembered (-1: not registered).
    mutable std::mutex _cacheMutex;
    mutable std::unordered_map<const std::type_info *, int> _cache;
};

// A new registry holding the built-in entries in their fixed order.
CommandRegistry *commandRegistry();

// The program's registry (Globals::CmdRegistry), made from commandRegistry and installed
// before main runs unless one was installed before.
CommandRegistry &cmdRegistry();

// The program's library-level command manager (Globals::CmdMgr), installed before main
// runs unless one was installed before. Its commands stay out of every project's history.
CommandManager &libraryCmdMgr();

// The readable name of a class ("SetTrackGainCommand").
QByteArray demangledTypeName(const char *mangledName);

// The same on the program's registry.
bool registerCommand(const CommandInfo &entry);
bool isCommandRegistered(const Command &command);
QByteArray commandXmlName(const Command &command);
QByteArray commandDisplayName(std::type_index type);
Command *createCommandByXmlName(QByteArrayView name);
