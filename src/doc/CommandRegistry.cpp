/*
 * Keeps the list of known commands, giving each an XML name, a display name and a way to create
 * it. commandRegistry() turns the built-in table into a fresh registry, where a row without a
 * class becomes a reserved place that a later registration can fill. The free functions at the end
 * forward to the process-wide registry, which cmdRegistry() creates on first use unless Globals
 * already holds one. Lookups for a command object go through a cache guarded by a mutex, while
 * lookups by type or by name scan the entries directly.
 */
#include "doc/CommandRegistry.h"

#include "basic/Globals.h"
#include "doc/Command.h"
#include "doc/CommandManager.h"
#include "doc/GroupCommands.h"
#include "doc/TrackCommands.h"
#include "doc/setDeviceStreamConfigCommand.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace {

// One row of the table. It stores a function pointer instead of a finished CommandInfo, so no
// CommandInfo exists until commandRegistry() walks the rows.
struct BuiltIn {
    const char *xmlName;
    const char *displayName;
    CommandInfo (*entry)(const char *, const char *); // null: the class comes later
};

// Gives every class a plain function with the same signature, so that its address fits the entry
// column.
template <class C>
CommandInfo entryOf(const char *xmlName, const char *displayName)
{
    return CommandInfo::of<C>(xmlName, displayName);
}

// The order is part of the program's behaviour (lookups stop at the first match).
const BuiltIn kBuiltIns[] = {
    {"StartGroup", "Start Group", &entryOf<StartGroupCommand>},
    {"EndGroup", "End Group", &entryOf<EndGroupCommand>},
    {"AddTrack", "Add Track", &entryOf<AddTrackCommand>},
    {"AddClip", "Add Clip", &entryOf<AddClipCommand>},
    {"MoveClip", "Move Clip", &entryOf<MoveClipCommand>},
    {"RemoveClip", "Remove Clip", &entryOf<RemoveClipCommand>},
    {"RemoveTrack", "Remove Track", &entryOf<RemoveTrackCommand>},
    {"MuteTrack", "Mute Track", &entryOf<MuteTrackCommand>},
    {"SetTrackSolo", "Set Track Solo", &entryOf<SetTrackSoloCommand>},
    {"SetTrackGain", "Set Track Gain", &entryOf<SetTrackGainCommand>},
    {"SetTrackPan", "Set Track Pan", &entryOf<SetTrackPanCommand>},
    {"SetTrackName", "Set Track Name", &entryOf<SetTrackNameCommand>},
    {"AddClipboardClip", "Add Clipboard Clip", nullptr},
    {"RemoveClipboardClip", "Remove Clipboard Clip", nullptr},
    {"MoveClipboardClip", "Move Clipboard Clip", nullptr},
    {"SetClipGain", "Set Clip Gain", nullptr},
    {"SetClipPan", "Set Clip Pan", nullptr},
    {"SetClipTitle", "Set Clip Title", nullptr},
    {"SetClipColor", "Set Clip Color", nullptr},
    {"SetClipText", "Set Clip Text", nullptr},
    {"SetClipTextBeforeAudio", "Set Clip Text before Audio", nullptr},
    {"SetClipIsTake", "Mark Clip as Take", nullptr},
    {"SetClipCreationTime", "Set Clip Creation Time", nullptr},
    {"SetSequenceFirstText", "Set Sequence First Text", nullptr},
    {"SetSequenceClipMicOn", "Set Sequence Clip Micro", nullptr},
    {"AddRegion", "Add Region", nullptr},
    {"RemoveRegion", "Remove Region", nullptr},
    {"AddMarker", "Add Marker", nullptr},
    {"RemoveMarker", "Remove Marker", nullptr},
    {"AddVolumeMarker", "Add VolumeMarker", nullptr},
    {"RemoveVolumeMarker", "Remove VolumeMarker", nullptr},
    {"SetFadeinPosition", "Set Fadein Position", nullptr},
    {"SetFadeinLength", "Set Fadein Length", nullptr},
    {"SetFadeinType", "Set Fadein Type", nullptr},
    {"SetFadeinStretchHor", "Set Fadein stretch horizontal", nullptr},
    {"SetFadeinStretchVer", "Set Fadein stretch vertical", nullptr},
    {"SetFadeoutPosition", "Set Fadeout Position", nullptr},
    {"SetFadeoutType", "Set Fadeout Type", nullptr},
    {"SetFadeoutLength", "Set Fadeout Length", nullptr},
    {"SetFadeoutStretchHor", "Set Fadeout stretch horizontal", nullptr},
    {"SetFadeoutStretchVer", "Set Fadeout stretch vertical", nullptr},
    {"SetVolumeMarkerType", "Set VolumeMarker Type", nullptr},
    {"SetVolumeMarkerGain", "Set VolumeMarker Gain", nullptr},
    {"SetVolumeMarkerLocator", "Set VolumeMarker Locator", nullptr},
    {"SetVolumeMarkerStretchHor", "Set VolumeMarker stretch horizontal", nullptr},
    {"SetVolumeMarkerStretchVer", "Set VolumeMarker stretch vertical", nullptr},
    {"SetMarkerLocator", "Set Marker Locator", nullptr},
    {"SetMarkerText", "Set Marker Text", nullptr},
    {"SetMarkerCommand", "Set Marker Command", nullptr},
    {"SetRegionLength", "Set Region Length", nullptr},
    {"SetRegionStart", "Set Region Start", nullptr},
    {"SetRegionFilename", "Set Region Filename", nullptr},
    {"SetRegionXFade", "Set Region XFade", nullptr},
    {"SetRegionGain", "Set Region Gain", nullptr},
    {"SetRegionPitch", "Set Region Pitch", nullptr},
    {"SetRegionReverse", "Set Region Reverse", nullptr},
    {"MoveMarkers", "Move Markers", nullptr},
    {"MoveVolumeMarkers", "Move VolumeMarkers", nullptr},
    {"SetTrackClipFadein", "Set Clip Crossfade fadein", &entryOf<SetTrackClipFadeinCommand>},
    {"SetTrackClipFadeout", "Set Clip Crossfade fadeout", &entryOf<SetTrackClipFadeoutCommand>},
    {"SetTrackFreezeClip", "Freeze/Unfreeze Clip position", &entryOf<SetTrackFreezeClipCommand>},
    {"SetTrackMuteClip", "Mute/Unmute Clip", &entryOf<SetTrackMuteClipCommand>},
    {"SetDuckingTrackClip", "Set Ducking Clip", &entryOf<SetDuckingTrackClipCommand>},
    {"SetDuckingTrack", "Set Ducking Track", &entryOf<SetDuckingTrackCommand>},
    {"Ducking", "Set Arranger Ducking", &entryOf<DuckingCommand>},
    {"SetTrackClipDuckin", "Set Clip ducking fadein", &entryOf<SetTrackClipDuckinCommand>},
    {"SetTrackClipDuckout", "Set Clip ducking fadeout", &entryOf<SetTrackClipDuckoutCommand>},
    {"SetTrackClipDuckDepth", "Set Clip ducking depth", &entryOf<SetTrackClipDuckDepthCommand>},
    {"SetTrackRecord", "Set Track Recording", &entryOf<SetTrackRecordCommand>},
    {"SetTrackInputDevice", "Set Track Input Device", &entryOf<SetTrackInputDeviceCommand>},
    {"SetTrackOutputDevice", "Set Track Output Device", &entryOf<SetTrackOutputDeviceCommand>},
    {"SetTrackInputGain", "Set Track Input Gain", &entryOf<SetTrackInputGainCommand>},
    {"setDeviceStreamConfig", "Set io setup", &entryOf<setDeviceStreamConfigCommand>},
};

} // namespace

// Turns a name such as "15AddTrackCommand" into "AddTrackCommand". Input that cannot be demangled
// comes back unchanged.
QByteArray demangledTypeName(const char *mangled)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the deleter has to be free and not
    // delete.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? QByteArray(name.get()) : QByteArray(mangled);
}

// Takes no lock itself, which lets find() call it while holding the cache mutex.
const CommandInfo *CommandRegistry::findType(std::type_index type) const
{
    for (const CommandInfo &e : _entries) {
        if (e.type == type)
            return &e;
    }
    return nullptr;
}

// Remembers each answer under the address of the type_info, as an index into _entries or as -1 for
// a type without an entry. The returned pointer refers into _entries, so do not keep it across a
// registration, which may move them.
const CommandInfo *CommandRegistry::find(const std::type_info &type) const
{
    // The method is const but still writes to the cache, so plain lookups need the mutex too.
    std::lock_guard<std::mutex> lock(_cacheMutex);
    const auto it = _cache.find(&type);
    if (it != _cache.end())
        return it->second < 0 ? nullptr : &_entries[size_t(it->second)];
    // This compares types by value, so a second type_info object for the same class only costs
    // another cache slot.
    const CommandInfo *e = findType(type);
    _cache.emplace(&type, e ? int(e - _entries.data()) : -1);
    return e;
}

// Returns false and leaves the entries alone if the class is already there or the name already
// belongs to another class. A name that is only reserved is filled in place, and a new name goes
// to the end.
bool CommandRegistry::registerCommand(const CommandInfo &entry)
{
    {
        // A cached -1 would hide a class registered after its first lookup, so the cache is
        // emptied before the entries change. The inner block releases the mutex before the scans
        // below.
        std::lock_guard<std::mutex> lock(_cacheMutex);
        _cache.clear();
    }
    // The reserved places made by commandRegistry() share typeid(void), so they are compared by
    // name alone. The type check further down would turn away every one after the first.
    if (entry.isReserved()) {
        // A place without a class: only the built-in list makes those.
        for (const CommandInfo &e : _entries) {
            if (e.xmlName == entry.xmlName)
                return false;
        }
        _entries.push_back(entry);
        return true;
    }
    // A class gets one entry at most, since a lookup by type would stop at the first one anyway.
    if (findType(entry.type))
        return false;
    for (CommandInfo &e : _entries) {
        if (e.xmlName != entry.xmlName)
            continue;
        if (!e.isReserved())
            return false;
        // Overwriting the slot keeps its place in the lookup order: a class registered as
        // "AddClipboardClip" stays between "SetTrackName" and "RemoveClipboardClip" instead of
        // going to the end. The caller's display name replaces the one from the table.
        e.factory = entry.factory;
        e.type = entry.type;
        e.displayName = entry.displayName;
        return true;
    }
    _entries.push_back(entry);
    return true;
}

bool CommandRegistry::isTypeRegistered(std::type_index type) const { return findType(type) != nullptr; }

// typeid on a reference to a polymorphic object yields its most derived class, so the concrete
// command is looked up and not the base.
bool CommandRegistry::isCommandRegistered(const Command &command) const { return find(typeid(command)) != nullptr; }

QByteArray CommandRegistry::commandXmlName(const Command &command) const
{
    if (const CommandInfo *e = find(typeid(command)))
        return e->xmlName;
    // A command without an entry still gets a name this way, so callers need no separate error
    // path.
    return commandClassName(command);
}

QByteArray CommandRegistry::commandDisplayName(std::type_index type) const
{
    if (const CommandInfo *e = findType(type))
        return e->displayName;
    return QByteArray("unknown command ") + demangledTypeName(type.name());
}

// Null means either an unknown name or a reserved place that has no factory yet. The result does
// not tell the two apart.
Command *CommandRegistry::createCommandByXmlName(QByteArrayView name) const
{
    for (const CommandInfo &e : _entries) {
        if (e.xmlName == name)
            return e.factory ? e.factory() : nullptr;
    }
    return nullptr;
}

// Builds a new registry on every call and leaves its ownership to the caller; cmdRegistry() puts
// it into a unique_ptr.
CommandRegistry *commandRegistry()
{
    auto *registry = new CommandRegistry;
    // Registering in table order fixes the order of the entries. The results are not looked at, so
    // a row needs a name and a class of its own to get an entry.
    for (const BuiltIn &b : kBuiltIns) {
        if (b.entry)
            registry->registerCommand(b.entry(b.xmlName, b.displayName));
        else
            registry->registerCommand(CommandInfo{nullptr, b.xmlName, b.displayName, typeid(void)});
    }
    return registry;
}

// An instance set in Globals wins. Otherwise the local static is built once, even if several
// threads arrive together, and published so that later calls find it in Globals.
CommandRegistry &cmdRegistry()
{
    if (CommandRegistry *r = Globals::CmdRegistry())
        return *r;
    // Lives until the process ends, like every command that may still ask for it.
    static std::unique_ptr<CommandRegistry> own(commandRegistry());
    Globals::setCmdRegistry(own.get());
    return *own;
}

// Follows the same pattern as cmdRegistry(): the local manager is built only when Globals has
// none.
CommandManager &libraryCmdMgr()
{
    if (CommandManager *m = Globals::CmdMgr())
        return *m;
    static CommandManager own;
    Globals::setCmdMgr(&own);
    return own;
}

// Local statics are destroyed in reverse order of construction, so when both are built here, the
// registry outlives the manager.
void installCommandSystem()
{
    cmdRegistry();
    libraryCmdMgr();
}

// Shorthands for the process-wide registry; the first call to one of them may create it.
bool registerCommand(const CommandInfo &entry) { return cmdRegistry().registerCommand(entry); }
bool isCommandRegistered(const Command &command) { return cmdRegistry().isCommandRegistered(command); }
QByteArray commandXmlName(const Command &command) { return cmdRegistry().commandXmlName(command); }
QByteArray commandDisplayName(std::type_index type) { return cmdRegistry().commandDisplayName(type); }
Command *createCommandByXmlName(QByteArrayView name) { return cmdRegistry().createCommandByXmlName(name); }
