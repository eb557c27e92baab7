#pragma once
// The format record shared by the program and its format plug-ins. Plug-ins build these
// records and the program copies them, so the field order and widths are the contract:
// keep them fixed-width and in this order, and keep every member function inline (a
// plug-in compiles this header without linking the program's libraries).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

class AudioFile;

// Makes an unopened file of a format for a path given as UTF-8 text.
using AudioFileCreateFunc = AudioFile *(*)(const char *pathUtf8);

// Parameters handed to a new file before it is created, applied in key order.
using AudioFormatParameters = std::map<std::string, std::string>;

namespace AudioFormatFlags {
constexpr uint32_t NotInOpenDialog = 1;
constexpr uint32_t NotInSaveDialog = 2;
constexpr uint32_t NeverInDialog = 8;
}

// Sample width codes of AudioFormat::sampleFormat.
namespace SampleFormatCode {
constexpr int32_t Int8 = 0;
constexpr int32_t Int16 = 1;
constexpr int32_t Int24 = 2;
constexpr int32_t Int32 = 3;
constexpr int32_t Placeholder = 4;
constexpr int32_t Float32 = 5; // 32-bit floating point, 4 bytes like Int32
}

struct AudioFormat {
    AudioFileCreateFunc create = nullptr;
    char *name = nullptr;       // owned, never null after construction
    char *extensions = nullptr; // owned, e.g. ".wav" or ".tds.tdm"
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t sampleFormat = -1;
    int32_t byteOrder = -1;
    uint32_t flags = 0;
    const AudioFormatParameters *parameters = nullptr; // not owned

    AudioFormat() : name(dupText("")), extensions(dupText("")) {}

    AudioFormat(AudioFileCreateFunc create_, const char *name_, const char *extensions_,
                int32_t sampleRate_, int32_t channels_, int32_t sampleFormat_,
                int32_t byteOrder_, uint32_t flags_)
        : create(create_), name(dupText(name_)), extensions(dupText(extensions_)),
          sampleRate(sampleRate_), channels(channels_), sampleFormat(sampleFormat_),
          byteOrder(byteOrder_), flags(flags_)
    {
    }

    // By name: create, extensions and flags come from the registered format of that name;
    // an unregistered name leaves every other field as in the empty record. Defined in
    // AudioFormat.cpp (the program side only: it needs the registered format list).
    AudioFormat(const char *name_, int32_t sampleRate_, int32_t channels_,
                int32_t sampleFormat_, int32_t byteOrder_);

    AudioFormat(const AudioFormat &o)
        : create(o.create), name(dupText(o.name)), extensions(dupText(o.extensions)),
          sampleRate(o.sampleRate), channels(o.channels), sampleFormat(o.sampleFormat),
          byteOrder(o.byteOrder), flags(o.flags), parameters(o.parameters)
    {
    }

    AudioFormat &operator=(const AudioFormat &o)
    {
        if (this != &o) {
            char *n = dupText(o.name);
            char *e = dupText(o.extensions);
            std::free(name);
            std::free(extensions);
            name = n;
            extensions = e;
            create = o.create;
            sampleRate = o.sampleRate;
            channels = o.channels;
            sampleFormat = o.sampleFormat;
            byteOrder = o.byteOrder;
            flags = o.flags;
            parameters = o.parameters;
        }
        return *this;
    }

    ~AudioFormat()
    {
        std::free(name);
        std::free(extensions);
    }

    void setName(const char *n)
    {
        char *d = dupText(n);
        std::free(name);
        name = d;
    }
    void setExtensions(const char *e)
    {
        char *d = dupText(e);
        std::free(extensions);
        extensions = d;
    }

    // The last "." and what follows it in the extension list; the whole list without ".".
    std::string extension() const
    {
        const char *dot = std::strrchr(extensions, '.');
        return dot ? std::string(dot) : std::string(extensions);
    }

    // ext is given without "."; matched without regard to case against each element.
    bool hasExtension(const char *ext) const
    {
        if (!ext || !*ext)
            return false;
        const std::size_t n = std::strlen(ext);
        for (const char *p = std::strchr(extensions, '.'); p; p = std::strchr(p + 1, '.')) {
            const char *start = p + 1;
            if (strncasecmp(start, ext, n) == 0
                && (start[n] == '.' || start[n] == '\0'))
                return true;
        }
        return false;
    }

    // "Linear Wave ( *.wav )": the name, " (", every "." of the list as " *.", " )".
    std::string filterText() const
    {
        std::string out = std::string(name) + " (";
        for (const char *p = extensions; *p; ++p) {
            if (*p == '.')
                out += " *.";
            else
                out += *p;
        }
        out += " )";
        return out;
    }

    bool sameName(const char *other) const { return other && std::strcmp(name, other) == 0; }

private:
    static char *dupText(const char *s)
    {
        const char *src = s ? s : "";
        const std::size_t n = std::strlen(src) + 1;
        char *d = static_cast<char *>(std::malloc(n));
        if (d)
            std::memcpy(d, src, n);
        return d;
    }
};

// The program side of the by-name constructor: the lookup of a registered format by its
// exact name. The audio file factory installs it when it is made; until then no name is
// registered.
using RegisteredFormatLookup = const AudioFormat *(*)(const char *name);
void setRegisteredFormatLookup(RegisteredFormatLookup lookup);
const AudioFormat *lookupRegisteredFormat(const char *name);

// The library's default format: "Linear Wave", 2 channels, 16 bit, byte order 0, with the
// configured sample rate at the time of the call. Returned as a copy: callers change it.
AudioFormat defaultAudioFormat();
// Replaces the default by a copy of the record (its rate still follows the configuration).
void setDefaultAudioFormat(const AudioFormat &format);
