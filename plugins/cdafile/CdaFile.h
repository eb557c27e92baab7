#pragma once
// One audio track of a CD, read with libcdio-paranoia. The path names the track the way
// file managers show a CD: "Track03.cda" (in the drive's directory, e.g. "/dev/sr0/Track03.cda",
// or anywhere for the default drive), or a ".cda" track file that holds the track number.
// Tracks are read-only.

#include "file/AudioFile.h"

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>
#include <string>

class CdaFile : public AudioFile {
public:
    CdaFile(const char *pathUtf8, const AudioFormat &registered);
    ~CdaFile() override;

    int getParam(const char *name, char *buffer, int bufferSize) override;
    int setParam(const char *name, const char *value) override;
    int read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int _openExisting(bool readOnly) override;
    int _create(const AudioFormat &format) override;
    int _close() override;

    // Track number and drive a path names; 0 when it names no track.
    static int trackOfPath(const std::string &path, std::string &device);

private:
    AudioFormat _registered;
    cdrom_drive_t *_drive = nullptr;
    cdrom_paranoia_t *_paranoia = nullptr;
    int _track = 0;
    lsn_t _firstSector = 0;
    lsn_t _nextSector = -1; // sector paranoia delivers next
};
