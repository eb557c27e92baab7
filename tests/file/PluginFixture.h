#pragma once
// Loads a format plug-in from the program directory by absolute path, as start-up does,
// and hands out its formats by name.

#include "file/AudioFile.h"
#include "file/FormatLibrary.h"

#include "support/TestUtil.h"

#include <QLibrary>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace rmtest {

class LoadedPlugin {
public:
    explicit LoadedPlugin(const char *name)
    {
        GetAudioFormatFunc entry = nullptr;
        loadRc = loadFormatPlugin(binDir() + "/" + name, library, entry);
        if (loadRc == 0)
            collectAudioFormats(entry, formats);
    }
    // The library stays loaded (as in the program): files made by it may outlive us.
    const AudioFormat *format(const char *name) const
    {
        for (const auto &f : formats)
            if (f->sameName(name))
                return f.get();
        return nullptr;
    }

    int loadRc = -1;
    std::unique_ptr<QLibrary> library;
    std::vector<std::unique_ptr<AudioFormat>> formats;
};

// Opens an existing file through a format, or null with the result code in rc.
inline std::unique_ptr<AudioFile> openWith(const AudioFormat &fmt, const QString &path, int &rc, bool readOnly = true)
{
    std::unique_ptr<AudioFile> f(fmt.create(path.toUtf8().constData()));
    rc = f ? f->_openExisting(readOnly) : -984;
    if (rc != 0)
        f.reset();
    return f;
}

// Creates a new file in a format (rate, channels, sample format), or null with rc.
inline std::unique_ptr<AudioFile> createWith(const AudioFormat &fmt, const QString &path, int rate, int channels,
                                             int sampleFormat, int &rc)
{
    AudioFormat want(fmt);
    want.sampleRate = rate;
    want.channels = channels;
    want.sampleFormat = sampleFormat;
    std::unique_ptr<AudioFile> f(fmt.create(path.toUtf8().constData()));
    rc = f ? f->_create(want) : -984;
    if (rc != 0)
        f.reset();
    return f;
}

// Reads every frame of a file into one vector per channel.
inline std::vector<std::vector<float>> readAllFrames(AudioFile &f)
{
    std::vector<std::vector<float>> out(std::size_t(f.Channels()), std::vector<float>(std::size_t(f.Length())));
    std::vector<float *> ptrs;
    for (auto &c : out)
        ptrs.push_back(c.data());
    const int got = f.read(0, f.Length(), ptrs.data(), 0);
    EXPECT_EQ(got, f.Length());
    return out;
}

// The "Linear Wave" format of the "wavefile" plug-in, loaded once per program.
inline const AudioFormat &linearWave()
{
    static const LoadedPlugin p("wavefile");
    const AudioFormat *f = p.format("Linear Wave");
    if (!f)
        throw std::runtime_error("wavefile plug-in or its Linear Wave format missing");
    return *f;
}

} // namespace rmtest
