// The "mpegfile" plug-in: MPEG audio Layer 3 and Layer 2. The "Bitrate" parameter is the
// bit rate per channel in kbit/s, as the export dialogs offer it.

#include "MpegFile.h"

#include "file/FormatPlugin.h"

namespace {

AudioFile *createLayer3(const char *path);
AudioFile *createLayer2(const char *path);

// 0x10: the encoders take at most 48000 Hz.
constexpr uint32_t kAtMost48k = 0x10;

AudioFormat g_formats[] = {
    AudioFormat(&createLayer3, "MPEG Layer3", ".mp3", 0, 0, 1, 0, kAtMost48k),
    AudioFormat(&createLayer2, "MPEG Layer2", ".mp2", 0, 0, 1, 0, kAtMost48k),
};

AudioFile *createLayer3(const char *path)
{
    return new MpegFile(path, 3, &g_formats[0], &g_formats[1]);
}

AudioFile *createLayer2(const char *path)
{
    return new MpegFile(path, 2, &g_formats[0], &g_formats[1]);
}

} // namespace

RM_FORMAT_PLUGIN_EXPORT AudioFormat *getAudioFormat(int index)
{
    return index >= 0 && index < 2 ? &g_formats[index] : nullptr;
}
