// A minimal format plug-in offering two records, for the loader's tests.
#include "file/AudioFile.h"
#include "file/FormatPlugin.h"

namespace {

AudioFile *makeNothing(const char *)
{
    return nullptr;
}

AudioFormat g_formats[] = {
    AudioFormat(&makeNothing, "Test One", ".one", 0, 0, -1, -1, 0),
    AudioFormat(&makeNothing, "Test Two", ".two.zwei", 0, 0, -1, -1, AudioFormatFlags::NotInSaveDialog),
};

// Stays null until setAudioFormatLog is called, so getAudioFormat checks it first.
FormatLogFunc g_log = nullptr;

} // namespace

RM_FORMAT_PLUGIN_EXPORT AudioFormat *getAudioFormat(int index)
{
    // Logged for index 0 only, giving one message per pass over the formats.
    if (g_log && index == 0)
        g_log("twoformats: asked for its formats");
    // Indexes 0 and 1 give the records; null at 2 marks the end.
    return index >= 0 && index < 2 ? &g_formats[index] : nullptr;
}

RM_FORMAT_PLUGIN_EXPORT void setAudioFormatLog(FormatLogFunc log)
{
    g_log = log;
}
