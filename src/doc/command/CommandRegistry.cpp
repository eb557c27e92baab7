/*
 * Maps command classes to their XML and display names, and XML names back to commands made by the
 * matching factory. The built-in table is turned into registry entries in table order, and lookups
 * scan those entries, with a cache in front for the ones that start from a live command object.
 * The registry and the command manager are created on first request, unless Globals already holds
 * one, and are then installed there. A static initialiser near the end makes that first request
 * for both. The free functions at the bottom forward to whichever registry Globals holds at that
 * moment.
 */
#include "doc/command/CommandRegistry.h"

#include "basic/Globals.h"
#include "doc/command/Command.h"
#include "doc/command/CommandManager.h"
#include "doc/command/GroupCommands.h"
#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/commands/pool/MoveClipboardClipCommand.h"
#include "doc/commands/markers/MoveMarkersCommand.h"
#include "doc/commands/markers/MoveVolumeMarkersCommand.h"
#include "doc/commands/pool/RemoveClipboardClipCommand.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"
#include "doc/commands/clip/SetClipColorCommand.h"
#include "doc/commands/clip/SetClipCreationTimeCommand.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipIsTakeCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/clip/SetClipTextCommand.h"
#include "doc/commands/clip/SetClipTextBeforeAudioCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeinPositionCommand.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"
#include "doc/commands/clip/SetFadeinTypeCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/clip/SetFadeoutPositionCommand.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"
#include "doc/commands/clip/SetFadeoutTypeCommand.h"
#include "doc/commands/markers/SetMarkerCommandCommand.h"
#include "doc/commands/markers/SetMarkerLocatorCommand.h"
#include "doc/commands/markers/SetMarkerTextCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/commands/region/SetRegionGainCommand.h"
#include "doc/commands/region/SetRegionLengthCommand.h"
#include "doc/commands/region/SetRegionPitchCommand.h"
#include "doc/commands/region/SetRegionReverseCommand.h"
#include "doc/commands/region/SetRegionStartCommand.h"
#include "doc/commands/region/SetRegionXFadeCommand.h"
#include "doc/commands/clip/SetSequenceClipMicOnCommand.h"
#include "doc/commands/clip/SetSequenceFirstTextCommand.h"
#include "doc/commands/markers/SetVolumeMarkerGainCommand.h"
#include "doc/commands/markers/SetVolumeMarkerLocatorCommand.h"
#include "doc/commands/markers/SetVolumeMarkerStretchHorCommand.h"
#include "doc/commands/markers/SetVolumeMarkerStretchVerCommand.h"
#include "doc/commands/markers/SetVolumeMarkerTypeCommand.h"
#include "doc/commands/track/TrackCommands.h"
#include "doc/setup/setDeviceStreamConfigCommand.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace {

// One row of the built-in table. With only literals and function addresses in it, the table is
// constant-initialised, so it is already filled when a static object in another file reaches
// cmdRegistry during start-up. A std::function member would give that up.
struct BuiltIn {
    // The key for createCommandByXmlName, compared byte for byte. After a rename here, the old
    // name finds nothing.
    const char *xmlName;
    // Text for people only: no lookup or duplicate check compares it, so two rows could share one.
    const char *displayName;
    CommandInfo (*entry)(const char *, const char *); // null: the class comes later
};

// A table row cannot hold a type, so the class goes in as the template argument and the row keeps
// the address of the resulting function. All these functions have the same signature, and
// commandRegistry calls each with the two names of its own row.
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
    {"AddClipboardClip", "Add Clipboard Clip", &entryOf<AddClipboardClipCommand>},
    {"RemoveClipboardClip", "Remove Clipboard Clip", &entryOf<RemoveClipboardClipCommand>},
    {"MoveClipboardClip", "Move Clipboard Clip", &entryOf<MoveClipboardClipCommand>},
    {"SetClipGain", "Set Clip Gain", &entryOf<SetClipGainCommand>},
    {"SetClipPan", "Set Clip Pan", &entryOf<SetClipPanCommand>},
    {"SetClipTitle", "Set Clip Title", &entryOf<SetClipTitleCommand>},
    {"SetClipColor", "Set Clip Color", &entryOf<SetClipColorCommand>},
    {"SetClipText", "Set Clip Text", &entryOf<SetClipTextCommand>},
    {"SetClipTextBeforeAudio", "Set Clip Text before Audio", &entryOf<SetClipTextBeforeAudioCommand>},
    {"SetClipIsTake", "Mark Clip as Take", &entryOf<SetClipIsTakeCommand>},
    {"SetClipCreationTime", "Set Clip Creation Time", &entryOf<SetClipCreationTimeCommand>},
    {"SetSequenceFirstText", "Set Sequence First Text", &entryOf<SetSequenceFirstTextCommand>},
    {"SetSequenceClipMicOn", "Set Sequence Clip Micro", &entryOf<SetSequenceClipMicOnCommand>},
    {"AddRegion", "Add Region", &entryOf<AddRegionCommand>},
    {"RemoveRegion", "Remove Region", &entryOf<RemoveRegionCommand>},
    {"AddMarker", "Add Marker", &entryOf<AddMarkerCommand>},
    {"RemoveMarker", "Remove Marker", &entryOf<RemoveMarkerCommand>},
    {"AddVolumeMarker", "Add VolumeMarker", &entryOf<AddVolumeMarkerCommand>},
    {"RemoveVolumeMarker", "Remove VolumeMarker", &entryOf<RemoveVolumeMarkerCommand>},
    {"SetFadeinPosition", "Set Fadein Position", &entryOf<SetFadeinPositionCommand>},
    {"SetFadeinLength", "Set Fadein Length", &entryOf<SetFadeinLengthCommand>},
    {"SetFadeinType", "Set Fadein Type", &entryOf<SetFadeinTypeCommand>},
    {"SetFadeinStretchHor", "Set Fadein stretch horizontal", &entryOf<SetFadeinStretchHorCommand>},
    {"SetFadeinStretchVer", "Set Fadein stretch vertical", &entryOf<SetFadeinStretchVerCommand>},
    {"SetFadeoutPosition", "Set Fadeout Position", &entryOf<SetFadeoutPositionCommand>},
    {"SetFadeoutType", "Set Fadeout Type", &entryOf<SetFadeoutTypeCommand>},
    {"SetFadeoutLength", "Set Fadeout Length", &entryOf<SetFadeoutLengthCommand>},
    {"SetFadeoutStretchHor", "Set Fadeout stretch horizontal", &entryOf<SetFadeoutStretchHorCommand>},
    {"SetFadeoutStretchVer", "Set Fadeout stretch vertical", &entryOf<SetFadeoutStretchVerCommand>},
    {"SetVolumeMarkerType", "Set VolumeMarker Type", &entryOf<SetVolumeMarkerTypeCommand>},
    {"SetVolumeMarkerGain", "Set VolumeMarker Gain", &entryOf<SetVolumeMarkerGainCommand>},
    {"SetVolumeMarkerLocator", "Set VolumeMarker Locator", &entryOf<SetVolumeMarkerLocatorCommand>},
    {"SetVolumeMarkerStretchHor", "Set VolumeMarker stretch horizontal", &entryOf<SetVolumeMarkerStretchHorCommand>},
    {"SetVolumeMarkerStretchVer", "Set VolumeMarker stretch vertical", &entryOf<SetVolumeMarkerStretchVerCommand>},
    {"SetMarkerLocator", "Set Marker Locator", &entryOf<SetMarkerLocatorCommand>},
    {"SetMarkerText", "Set Marker Text", &entryOf<SetMarkerTextCommand>},
    {"SetMarkerCommand", "Set Marker Command", &entryOf<SetMarkerCommandCommand>},
    {"SetRegionLength", "Set Region Length", &entryOf<SetRegionLengthCommand>},
    {"SetRegionStart", "Set Region Start", &entryOf<SetRegionStartCommand>},
    {"SetRegionFilename", "Set Region Filename", &entryOf<SetRegionFilenameCommand>},
    {"SetRegionXFade", "Set Region XFade", &entryOf<SetRegionXFadeCommand>},
    {"SetRegionGain", "Set Region Gain", &entryOf<SetRegionGainCommand>},
    {"SetRegionPitch", "Set Region Pitch", &entryOf<SetRegionPitchCommand>},
    {"SetRegionReverse", "Set Region Reverse", &entryOf<SetRegionReverseCommand>},
    {"MoveMarkers", "Move Markers", &entryOf<MoveMarkersCommand>},
    {"MoveVolumeMarkers", "Move VolumeMarkers", &entryOf<MoveVolumeMarkersCommand>},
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

// Turns the compiler's type name into a readable one, for instance "3Foo" into "Foo". A string
// that cannot be demangled comes back unchanged, so the caller still has something to show.
QByteArray demangledTypeName(const char *mangled)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter instead of
    // delete. The QByteArray below copies the text before the buffer goes.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? QByteArray(name.get()) : QByteArray(mangled);
}

// Plain scan for an exact type: a class derived from a registered one does not match. It takes no
// lock, which lets find call it while holding the cache mutex. The result points into _entries, so
// it must not be kept across a registration, which may move the entries.
const CommandInfo *CommandRegistry::findType(std::type_index type) const
{
    for (const CommandInfo &e : _entries) {
        if (e.type == type)
            return &e;
    }
    return nullptr;
}

const CommandInfo *CommandRegistry::find(const std::type_info &type) const
{
    // Although const, this method fills the cache, so even two simultaneous lookups would both
    // modify the map without the lock.
    std::lock_guard<std::mutex> lock(_cacheMutex);
    // The key is the address of the type_info. Should one class have two such objects, as can
    // happen across shared libraries, each gets its own slot, and both lead to the same entry
    // because findType compares the types themselves.
    const auto it = _cache.find(&type);
    if (it != _cache.end())
        return it->second < 0 ? nullptr : &_entries[size_t(it->second)];
    const CommandInfo *e = findType(type);
    // Misses are stored too, as -1, so an unregistered class is scanned for only once. A hit
    // stores the position: with the built-in table, AddTrackCommand is the third row and gets 2.
    _cache.emplace(&type, e ? int(e - _entries.data()) : -1);
    return e;
}

// Adds an entry, or gives a reserved place its class. False means that the name or the class is
// already taken and the entries are unchanged: AddTrackCommand under a second name is refused by
// its type, another class under "AddTrack" by its name.
bool CommandRegistry::registerCommand(const CommandInfo &entry)
{
    {
        std::lock_guard<std::mutex> lock(_cacheMutex);
        // A class looked up before its registration has -1 in the cache and would stay unknown if
        // that survived. The mutex is released at the end of this block, before the entries are
        // touched.
        _cache.clear();
    }
    if (entry.isReserved()) {
        // A place without a class: only the built-in list makes those.
        for (const CommandInfo &e : _entries) {
            // Any entry with this name blocks the reservation, whether it has a class or is itself
            // only reserved, so a reservation never replaces a registered class.
            if (e.xmlName == entry.xmlName)
                return false;
        }
        _entries.push_back(entry);
        return true;
    }
    // Checked before the names, so a class that is already registered cannot also fill a place
    // reserved under another name.
    if (findType(entry.type))
        return false;
    for (CommandInfo &e : _entries) {
        if (e.xmlName != entry.xmlName)
            continue;
        // Only a reserved place may be taken over; a name that already has a class keeps it.
        if (!e.isReserved())
            return false;
        // Filled in where it stands instead of being appended, so the entry keeps the position its
        // reservation had in the lookup order.
        e.factory = entry.factory;
        e.type = entry.type;
        e.displayName = entry.displayName;
        return true;
    }
    _entries.push_back(entry);
    return true;
}

bool CommandRegistry::isTypeRegistered(std::type_index type) const { return findType(type) != nullptr; }

// typeid on the reference gives the class of the actual object, not Command, provided Command has
// virtual functions. The other lookups that take a command rely on this too.
bool CommandRegistry::isCommandRegistered(const Command &command) const { return find(typeid(command)) != nullptr; }

// An unregistered command still gets a name, taken from its class, so a result here does not prove
// that createCommandByXmlName knows it; isCommandRegistered tells the two cases apart.
QByteArray CommandRegistry::commandXmlName(const Command &command) const
{
    if (const CommandInfo *e = find(typeid(command)))
        return e->xmlName;
    return commandClassName(command);
}

// Starts from a type_index, which offers no type_info address to use as a cache key, so it scans
// the entries directly.
QByteArray CommandRegistry::commandDisplayName(std::type_index type) const
{
    if (const CommandInfo *e = findType(type))
        return e->displayName;
    return QByteArray("unknown command ") + demangledTypeName(type.name());
}

// Null has two causes: no entry has this name, or the entry is a reserved place without a factory.
// The scan ends at the matching name either way.
Command *CommandRegistry::createCommandByXmlName(QByteArrayView name) const
{
    for (const CommandInfo &e : _entries) {
        if (e.xmlName == name)
            return e.factory ? e.factory() : nullptr;
    }
    return nullptr;
}

// Builds a separate registry on each call and installs it nowhere; the caller owns it. Rows are
// entered from the top, so the earlier one wins: a later row is refused if its class is already
// entered, or if its name already belongs to a class.
CommandRegistry *commandRegistry()
{
    auto *registry = new CommandRegistry;
    for (const BuiltIn &b : kBuiltIns) {
        if (b.entry)
            registry->registerCommand(b.entry(b.xmlName, b.displayName));
        else
            registry->registerCommand(CommandInfo{nullptr, b.xmlName, b.displayName, typeid(void)});
    }
    return registry;
}

// A registry already installed in Globals takes precedence, and then the built-in one is not even
// created. commandRegistry must not call back into this function, since re-entering the
// initialisation of a static local is undefined behaviour.
CommandRegistry &cmdRegistry()
{
    if (CommandRegistry *r = Globals::CmdRegistry())
        return *r;
    // Lives until the process ends, like every command that may still ask for it.
    static std::unique_ptr<CommandRegistry> own(commandRegistry());
    Globals::setCmdRegistry(own.get());
    return *own;
}

CommandManager &libraryCmdMgr()
{
    if (CommandManager *m = Globals::CmdMgr())
        return *m;
    // A static object, not a heap one: code that gets its address from Globals must not delete it.
    static CommandManager own;
    Globals::setCmdMgr(&own);
    return own;
}

namespace {

// The context holds its registry and its command manager before main runs, in every
// program that has commands at all (each command and manager reaches this file): the
// recording window asks Globals for the manager and finds it there without anyone having
// installed it first.
[[maybe_unused]] const bool commandSystemAtStart = [] {
    // The registry comes first because function-local statics are destroyed in reverse order of
    // construction. When both are created here, the manager goes before the registry, and commands
    // it still holds can look up their names until then.
    cmdRegistry();
    libraryCmdMgr();
    return true;
}();

} // namespace

// These wrappers ask cmdRegistry on every call, so installing another registry in Globals takes
// effect at the next call. Commands registered through them before that stay in the earlier
// registry.
bool registerCommand(const CommandInfo &entry) { return cmdRegistry().registerCommand(entry); }
bool isCommandRegistered(const Command &command) { return cmdRegistry().isCommandRegistered(command); }
QByteArray commandXmlName(const Command &command) { return cmdRegistry().commandXmlName(command); }
QByteArray commandDisplayName(std::type_index type) { return cmdRegistry().commandDisplayName(type); }
Command *createCommandByXmlName(QByteArrayView name) { return cmdRegistry().createCommandByXmlName(name); }
