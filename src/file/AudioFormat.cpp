/*
 * Resolves format names to registered format records and keeps the library's default format. A
 * lookup function is installed through one atomic pointer; the by-name constructor asks it, and
 * the default is built with that constructor when it is first needed. The default lives behind a
 * mutex and is handed out as a copy, whose rate is read from the configuration at each call.
 */
#include "file/AudioFormat.h"

#include "basic/Globals.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<RegisteredFormatLookup> g_lookup{nullptr};

struct DefaultFormatState {
    std::mutex mutex;
    bool explicitlySet = false;
    AudioFormat format;
};

constexpr const char *kDefaultFormatName = "Linear Wave";

DefaultFormatState &defaultState()
{
    static DefaultFormatState s;
    return s;
}

} // namespace

void setRegisteredFormatLookup(RegisteredFormatLookup lookup)
{
    g_lookup.store(lookup);
}

const AudioFormat *lookupRegisteredFormat(const char *name)
{
    const RegisteredFormatLookup lookup = g_lookup.load();
    return lookup && name ? lookup(name) : nullptr;
}

// Delegating to the empty constructor makes both owned texts valid first, so that setName and
// setExtensions have something to free.
AudioFormat::AudioFormat(const char *name_, int32_t sampleRate_, int32_t channels_,
                         int32_t sampleFormat_, int32_t byteOrder_)
    : AudioFormat()
{
    setName(name_);
    if (const AudioFormat *reg = lookupRegisteredFormat(name_)) {
        create = reg->create;
        setExtensions(reg->extensions);
        flags = reg->flags;
        sampleRate = sampleRate_;
        channels = channels_;
        sampleFormat = sampleFormat_;
        byteOrder = byteOrder_;
    }
}

AudioFormat defaultAudioFormat()
{
    DefaultFormatState &s = defaultState();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Made by name until the wave plug-in is registered: a default taken before start-up
    // registration would otherwise stay without a create function for the whole run.
    if (!s.explicitlySet && !s.format.create)
        s.format = AudioFormat(kDefaultFormatName, 48000, 2, SampleFormatCode::Int16, 0);
    AudioFormat copy(s.format);
    copy.sampleRate = sampleRate();
    return copy;
}

void setDefaultAudioFormat(const AudioFormat &format)
{
    DefaultFormatState &s = defaultState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.format = format;
    // From here on the stored record is kept even when it has no create function, instead of being
    // rebuilt as the wave default.
    s.explicitlySet = true;
}
