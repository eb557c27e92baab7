#pragma once
// Start-up registration of the audio formats and the process's one audio file factory.

#include <QString>

class AudioFactory;

// The process's factory: made on first use and installed as Globals::AudioFab(), together
// with the empty-WAV writer of the single-file projects.
AudioFactory &processAudioFactory();

// Registers the built-in placeholder format ".alg", then the plug-ins of programDir:
// "wavefile" is required (its failure is returned), "mpegfile", "cdafile" and "tdxfile"
// are optional. Plug-ins are loaded by absolute path only.
int registerAudioFormats(AudioFactory &factory, const QString &programDir);

// Writes an empty one-channel 16-bit "Linear Wave" file at the configured rate: the 44-byte
// head of a single-file project.
int writeEmptyWave(const QString &path);

// The format part of the program's start-up registration: registerAudioFormats on the
// process's factory, and when "wavefile" cannot be loaded the user is told under "Fehler"
// before the start-up ends with that code.
int registerAudioFormatsAtStartup(const QString &programDir);
// Adds that step to the start-up hooks (registerClipTypesAndCodecs runs it).
void addAudioFormatStartupHook(const QString &programDir);
