#pragma once
// The RIFF chunk level of a WAV file: what lies where, and the metadata chunks the program
// keeps itself (cue points with their labels, and the BWF origination time). libsndfile
// handles the samples; it keeps cue positions but drops their names and it cannot read a
// file whose size fields a crashed recorder left at 0, so the chunk walk is ours.

#include <cstdint>
#include <string>
#include <vector>

namespace wave {

struct Marker {
    int64_t position = 0; // frames
    std::string name;
};

struct Metadata {
    std::vector<Marker> markers;
    std::string originationDate; // "yyyy-mm-dd" as the bext chunk holds it, empty when unset
    std::string originationTime; // "hh:mm:ss"
};

// A byte range of the header that is rewritten (only in memory) before libsndfile sees it.
struct Patch {
    int64_t offset = 0;
    std::vector<unsigned char> bytes;
};

// A chunk found behind the audio data that we do not interpret; kept as it is. Its body
// stays in the file until a writer needs it.
struct RawChunk {
    char id[4];
    int64_t offset = 0; // first byte of the body
    uint32_t size = 0;
};

struct Layout {
    bool riff = false;  // "RIFF....WAVE", or "RIFX....WAVE" with bigEndian set
    bool rf64 = false;  // "RF64....WAVE" / "BW64....WAVE"
    bool bigEndian = false;
    bool packedProject = false; // "DAVD" at offset 44: no audio
    bool haveFmt = false;
    uint16_t formatTag = 0;
    uint16_t subFormat = 0; // the first two bytes of an extensible format's sub-format
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    int64_t fileSize = 0;
    int64_t dataOffset = -1;     // first byte of the audio
    int64_t dataSizePos = -1;    // the data chunk's 32-bit size field (-1: the size is in ds64)
    int64_t factOffset = -1;     // sample count of a fact chunk before the data, when there is one
    uint64_t dataSizeField = 0;  // what the header announces
    int64_t dataSize = 0;        // what is present (whole frames)
    int64_t dataEnd = 0;         // behind the data chunk including its pad byte
    bool repaired = false;       // dataSize differs from the announced size
    std::vector<Patch> patches;  // header fixes that make libsndfile see dataSize
    int64_t bextOffset = -1;     // body of a bext chunk before the data, when there is one
    uint32_t bextSize = 0;
    Metadata meta;
    std::vector<RawChunk> trailing; // foreign chunks behind the data
    bool cueOrLabelsBehindData = false;
    bool cueBeforeData = false;
    bool bextBehindData = false;
};

// Reads the chunk structure of the file. Returns 0, -996 when the file is no RIFF/RIFX/RF64
// WAVE file at all (another format may take it), -982 when it cannot be read, its header is
// cut off before the audio starts or its format cannot hold audio (no channels, no rate).
// Every step of the walk moves forward, so the walk ends on any file.
int scan(int fd, Layout &layout);

// The chunks we write behind the audio: "cue " and "LIST"/"adtl" with one "labl" per named
// marker when there are markers, "bext" when an origination time is set. Empty when there
// is nothing to write, so an empty file keeps its 44-byte header.
std::vector<unsigned char> encodeMetadata(const Metadata &meta, bool withBext);

// A bext body of 602 bytes with only the origination date and time set.
std::vector<unsigned char> encodeBext(const Metadata &meta);

} // namespace wave
