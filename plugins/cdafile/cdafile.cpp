// The "cdafile" plug-in: audio tracks of a CD in the drive, read-only.

#include "CdaFile.h"

#include "file/FormatPlugin.h"

namespace {

AudioFile *createCda(const char *path);

// Tracks are opened, never saved.
AudioFormat g_formats[] = {
    AudioFormat(&createCda, "cda File", ".cda", 44100, 2, 1, 0, AudioFormatFlags::NotInSaveDialog),
};

AudioFile *createCda(const char *path)
{
    return new CdaFile(path, g_formats[0]);
}

} // namespace

RM_FORMAT_PLUGIN_EXPORT AudioFormat *getAudioFormat(int index)
{
    return index == 0 ? &g_formats[0] : nullptr;
}
