// The "tdxfile" plug-in: headerless 16-bit files of the older product.

#include "TdxFile.h"

#include "file/FormatPlugin.h"

namespace {

AudioFile *createTdx(const char *path);

AudioFormat g_formats[] = {
    AudioFormat(&createTdx, "TDX Audio", ".tds.tdm", 0, 0, 1, 0, 0),
};

AudioFile *createTdx(const char *path)
{
    return new TdxFile(path, g_formats[0]);
}

} // namespace

RM_FORMAT_PLUGIN_EXPORT AudioFormat *getAudioFormat(int index)
{
    return index == 0 ? &g_formats[0] : nullptr;
}
