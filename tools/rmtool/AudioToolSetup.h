#pragma once
// The audio file factory of the dsp subcommands: the process's factory when start-up
// installed one with its formats, otherwise one made here with the format plug-ins of the
// program directory (the directory of this binary), loaded by absolute path.

#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"

#include "Subcommand.h"

#include "basic/Globals.h"

#include <QCoreApplication>

namespace rmtool {

inline AudioFactory &audioFactoryWithFormats()
{
    if (AudioFactory *fab = Globals::AudioFab(); fab && fab->formatByName("Linear Wave"))
        return *fab;
    static AudioFactory own;
    static const bool loaded = [] {
        const QString dir = QCoreApplication::applicationDirPath();
        own.addFormats(&algGetAudioFormat);
        if (own.loadFormatLibrary(dir + "/wavefile") != 0)
            return false;
        for (const char *optional : {"/mpegfile", "/tdxfile"})
            own.loadFormatLibrary(dir + optional);
        if (!Globals::AudioFab())
            Globals::setAudioFab(&own);
        return true;
    }();
    if (!loaded)
        throw Failure{"the wave plug-in cannot be loaded from " + QCoreApplication::applicationDirPath()};
    return own;
}

// A "Linear Wave" record with the given layout.
inline AudioFormat waveFormat(AudioFactory &fab, int rate, int channels, int sampleFormat)
{
    AudioFormat f(*fab.formatByName("Linear Wave"));
    f.sampleRate = rate;
    f.channels = channels;
    f.sampleFormat = sampleFormat;
    f.byteOrder = 0;
    return f;
}

} // namespace rmtool
