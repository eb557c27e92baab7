/*
 * Reads one CD audio track as stereo float frames through libcdio-paranoia. Opening turns the path
 * into a track number and an optional drive, checks both against the disc, and stores the track's
 * first sector, on which read() bases its frame-to-sector arithmetic. _drive and _paranoia are the
 * open state: read() refuses to work without _paranoia, and _close() releases both, also when an
 * open fails halfway.
 */
#include "CdaFile.h"

#include "../common/PluginArgs.h"
#include "../common/PluginLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>

namespace {

using plugin::kNotSupported;
using plugin::kInvalid;
using plugin::kOpenFailed;
using plugin::kOutOfRange;
using plugin::kAlreadyOpen;
constexpr int kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4; // 588 stereo 16-bit frames

// The 44-byte file a CD file system shows for each track: "RIFF" .. "CDDAfmt " with the
// track number at byte 22.
int trackOfStub(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    unsigned char b[44];
    const std::size_t n = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    // 24 bytes are enough, since byte 23 is the last one used.
    if (n < 24 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "CDDAfmt ", 8) != 0)
        return 0;
    // Low byte first: 07 00 gives 7. The range is not checked here; _openExisting() compares the
    // number with the disc's track count.
    return b[22] | (b[23] << 8);
}

} // namespace

CdaFile::CdaFile(const char *pathUtf8, const AudioFormat &registered)
    : AudioFile(pathUtf8), _registered(registered)
{
    _format = registered;
}

CdaFile::~CdaFile()
{
    _close();
}

int CdaFile::trackOfPath(const std::string &path, std::string &device)
{
    device.clear();
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat st;
    if (!dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
        device = dir;
    if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".cda") != 0)
        return 0;
    // A number stored in the file wins over the one in its name.
    if (const int t = trackOfStub(path))
        return t;
    // "Track07.cda", "track7.cda": the digits before the extension.
    const std::string stem = name.substr(0, name.size() - 4);
    std::size_t i = stem.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(stem[i - 1])))
        --i;
    // Only the start of the name and its last digits count, so "Track 07" works as well as
    // "track7".
    if (i == stem.size() || strncasecmp(stem.c_str(), "track", 5) != 0)
        return 0;
    int track = 0;
    if (!plugin::parseNumber(std::string_view(stem).substr(i), track) || track < 1 || track > 99)
        return 0;
    return track;
}

int CdaFile::_openExisting(bool readOnly)
{
    if (_drive)
        return kAlreadyOpen;
    if (!readOnly)
        return kNotSupported;
    std::string device;
    const int track = trackOfPath(Filename(), device);
    if (track == 0)
        return kNotSupported;
    char *message = nullptr;
    _drive = cdio_cddap_identify(device.empty() ? nullptr : device.c_str(), CDDA_MESSAGE_FORGETIT, &message);
    if (message)
        cdio_cddap_free_messages(message);
    if (!_drive) {
        pluginLog("cdafile: %s: no CD drive with an audio CD", Filename());
        return kOpenFailed;
    }
    // The count is compared before the number is narrowed to the 8-bit track_t, where 263 would
    // turn into 7.
    if (cdio_cddap_open(_drive) != 0 || track > int(cdio_cddap_tracks(_drive))
        || !cdio_cddap_track_audiop(_drive, track_t(track))) {
        pluginLog("cdafile: %s: track %d is no audio track of the CD", Filename(), track);
        // Resets _drive, otherwise the next attempt would answer kAlreadyOpen.
        _close();
        return kOpenFailed;
    }
    _track = track;
    _firstSector = cdio_cddap_track_firstsector(_drive, track_t(track));
    const lsn_t last = cdio_cddap_track_lastsector(_drive, track_t(track));
    _paranoia = cdio_paranoia_init(_drive);
    if (!_paranoia || last < _firstSector) {
        _close();
        return kOpenFailed;
    }
    // Full checking but without NEVERSKIP, so an unreadable spot is given up instead of being
    // retried forever.
    cdio_paranoia_modeset(_paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    // Matches no sector of the track, which makes the first read seek.
    _nextSector = -1;
    AudioFormat fmt(_registered);
    fmt.sampleRate = 44100;
    fmt.channels = 2;
    fmt.sampleFormat = 1;
    fmt.byteOrder = 0;
    _format = fmt;
    // Both sectors belong to the track, hence + 1: sectors 0 to 99 give 100 * 588 = 58800 frames.
    setLength(LocatorDiff(int64_t(last - _firstSector + 1) * kFramesPerSector));
    return 0;
}

int CdaFile::read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset)
{
    if (!_paranoia)
        return kOpenFailed;
    count = plugin::readableFrames(first, count, offset, Length());
    if (count <= 0)
        return count;
    LocatorDiff done = 0;
    while (done < count) {
        const LocatorPos at = first + done;
        // Frame 1000 lies in the track's second sector at within = 412, so this pass copies at
        // most 588 - 412 = 176 frames.
        const lsn_t sector = _firstSector + lsn_t(at / kFramesPerSector);
        // Paranoia delivers sectors in sequence, so only a jump needs a seek. Going on in the
        // middle of a sector is one too, because that sector was already delivered.
        if (sector != _nextSector)
            cdio_paranoia_seek(_paranoia, sector, SEEK_SET);
        const int16_t *data = cdio_paranoia_read_limited(_paranoia, nullptr, 20);
        // Frames already copied are still reported; -974 comes only when the first sector of a
        // call fails.
        if (!data)
            return done > 0 ? done : -974;
        _nextSector = sector + 1;
        const int within = at % kFramesPerSector;
        const int n = int(std::min<LocatorDiff>(kFramesPerSector - within, count - done));
        for (int i = 0; i < n; ++i) {
            channels[0][offset + done + i] = float(data[2 * (within + i)]) / 32768.0f;
            channels[1][offset + done + i] = float(data[2 * (within + i) + 1]) / 32768.0f;
        }
        done += n;
    }
    return done;
}

int CdaFile::write(LocatorPos, LocatorDiff, float **, int32_t)
{
    return kNotSupported;
}

int CdaFile::_create(const AudioFormat &)
{
    return kNotSupported; // a CD track is never written through a file
}

int CdaFile::_close()
{
    // Paranoia works on the drive, so it goes first. Nulling both pointers lets the destructor
    // call this again after an explicit close.
    if (_paranoia) {
        cdio_paranoia_free(_paranoia);
        _paranoia = nullptr;
    }
    if (_drive) {
        cdio_cddap_close(_drive);
        _drive = nullptr;
    }
    return 0;
}

int CdaFile::getParam(const char *name, char *buffer, int bufferSize)
{
    if (_track <= 0)
        return kNotSupported;
    return plugin::getNumberParam(name, "Track", _track, buffer, bufferSize);
}

int CdaFile::setParam(const char *name, const char *value)
{
    if (!name || !value)
        return kInvalid;
    return kNotSupported;
}
