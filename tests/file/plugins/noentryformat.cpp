// A library that looks like a format plug-in but lacks "getAudioFormat".
extern "C" __attribute__((visibility("default"))) int getAudioFormats(int index)
{
    return index;
}
