#pragma once
// Loading a format plug-in. Only by absolute path: a plug-in name is never resolved
// through the dynamic loader's search path or the working directory, so a library planted
// there cannot be picked up in place of ours.

#include "file/AudioFormat.h"
#include "file/FormatPlugin.h"

#include <QString>
#include <memory>
#include <vector>

class QLibrary;

// Loads the library at path (absolute; the platform suffix ".so" may be left out) and
// resolves "getAudioFormat"; hands the plug-in the program's log when it asks for it.
// 0 with library and entry set; -982 for a relative path or a library that cannot be
// loaded; -986 when the entry point is missing (the library is unloaded again).
int loadFormatPlugin(const QString &path, std::unique_ptr<QLibrary> &library, GetAudioFormatFunc &entry);

// Copies every record an entry point offers (index 0, 1, ... until null), appending them
// to out in the plug-in's order. Returns the number of records copied.
int collectAudioFormats(GetAudioFormatFunc entry, std::vector<std::unique_ptr<AudioFormat>> &out);
