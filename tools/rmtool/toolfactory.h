#pragma once
// The audio file factory of an rmtool run: the program directory is rmtool's own, as the
// editor's is its binary's; the formats are registered once per run.

#include "Subcommand.h"

#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QCoreApplication>

namespace rmtool {

inline AudioFactory &audioFactory()
{
    static const int registered = registerAudioFormats(processAudioFactory(), QCoreApplication::applicationDirPath());
    if (registered != 0)
        throw Failure{"the wave plug-in cannot be loaded from " + QCoreApplication::applicationDirPath()};
    return processAudioFactory();
}

} // namespace rmtool
