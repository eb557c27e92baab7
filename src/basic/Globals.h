#pragma once
// The support library's context: the shared services every layer reaches without having
// them passed around. It exists from first use until the process ends.
//
// The services of higher layers (the audio file factory of src/file, the command registry
// and the library-level command manager of src/doc) are only named here: those layers
// install their instances at start-up, so this folder keeps knowing nothing of them. An
// installed service is not owned by Globals; the installer keeps it alive for as long as
// anything may ask for it (a static of the installing layer does).
//
// There is no network-library start-up here: sockets need no per-process initialisation
// on Linux.

#include "basic/AudioConfiguration.h"

#include <QString>

class AudioFactory;
class CommandManager;
class CommandRegistry;

// The default crossfade between two regions as plain values; the document layer turns it
// into its crossfade document.
struct XFadeSettings {
    int right = 128; // frames
    int left = 128;  // frames
    double equalPower = 0.0; // 0 none, 1 the full equal-power bulge; values between shape it
    double steepness = 0.0;
    double offCentre = 0.0;

    bool operator==(const XFadeSettings &) const = default;
};

// Edit defaults.
class CommandConfig {
public:
    // The application replaces it at start-up by its saved default crossfade template.
    XFadeSettings DefaultRegionXFade() const;
    void setDefaultRegionXFade(const XFadeSettings &xfade);

private:
    XFadeSettings _defaultRegionXFade;
};

class Globals {
public:
    // Null until the file layer installed its factory.
    static AudioFactory *AudioFab();
    static void setAudioFab(AudioFactory *factory);

    static CommandConfig &CmdCfg();

    // The registry of journalled command kinds. The command layer installs it before main
    // runs in every program that has commands; null only in one without any.
    static CommandRegistry *CmdRegistry();
    static void setCmdRegistry(CommandRegistry *registry);

    // A command manager outside every project's undo history (the recording window runs
    // its marker commands on the clip being recorded through it). Installed with the
    // registry, before main runs; a tool may put its own in for a while.
    static CommandManager *CmdMgr();
    static void setCmdMgr(CommandManager *manager);

    static AudioConfiguration &AudioConfig();

private:
    Globals() = delete;
};

// The configured sample rate.
int sampleRate();

// The longest position or length in frames that edits accept at the configured rate, or at
// the given rate: rate*3600*h for the first h of 10, 5, 2 with h <= 596523/rate, else
// rate*3600. It always fits a signed 32-bit frame count.
int maxTimeLength();
int maxTimeLength(int rate);

// The open project's directory, absolute with "/" separators and a trailing "/"; empty when
// no project is open. The document writers make audio paths relative to it.
QString currentProjectDir();
void setCurrentProjectDir(const QString &dir);

// The job file of renders to delete later; empty until the application sets it.
QString jobFilePath();
void setJobFilePath(const QString &path);
