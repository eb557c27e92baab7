// The "wavefile" plug-in: "Linear Wave", the program's default format, in 8, 16, 24 or 32
// bit as the record asks, and "PCM 16-bit", which always writes 16 bit.

#include "WaveFile.h"

#include "file/FormatPlugin.h"

namespace {

AudioFile *createLinearWave(const char *path);
AudioFile *createPcm16(const char *path);

AudioFormat g_formats[] = {
    AudioFormat(&createLinearWave, "Linear Wave", ".wav", 0, 0, -1, 0, 0),
    // Same extension as the default: open dialogs offer "Linear Wave" for it.
    AudioFormat(&createPcm16, "PCM 16-bit", ".wav", 0, 0, 1, 0, AudioFormatFlags::NotInOpenDialog),
};

AudioFile *createLinearWave(const char *path)
{
    return new WaveFile(path, g_formats[0], false);
}

AudioFile *createPcm16(const char *path)
{
    return new WaveFile(path, g_formats[1], true);
}

} // namespace

RM_FORMAT_PLUGIN_EXPORT AudioFormat *getAudioFormat(int index)
{
    return index >= 0 && index < 2 ? &g_formats[index] : nullptr;
}
