#pragma once
// The silent placeholder format ".alg": stands in for an audio file that cannot be opened
// while a project loads, so its regions survive. It reads no file, delivers silence of any
// length, takes writes without storing them, and is described by a few text parameters.

#include "file/AudioFile.h"
#include "file/DisplayFile.h"

class AlgFile : public AudioFile {
public:
    explicit AlgFile(const char *pathUtf8) : AudioFile(pathUtf8) {}
    // The format's create function.
    static AudioFile *create(const char *pathUtf8);

    int getParam(const char *name, char *buffer, int bufferSize) override;
    int setParam(const char *name, const char *value) override;
    int read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    DisplayFile *createDisplayFile() override;
    int _openExisting(bool readOnly) override;
    int _create(const AudioFormat &format) override;
    int _close() override;

    void growLength(LocatorDiff n);
};

// Flat display data of a placeholder: nothing is built or stored.
class AlgDisplayFile : public DisplayFile {
public:
    explicit AlgDisplayFile(AlgFile *file) : _alg(file) {}

    int read(int level, int32_t first, int32_t count, int16_t *const *arrays, int offset) override;
    int reopen() override { return 0; }
    int close() override;
    int open(AudioFile *file, progressFileCallBack *progress, const QString &outputName, int mode,
             bool removeAndCreateIfInvalid) override;

private:
    AlgFile *_alg;
};

// The built-in entry point: the ".alg" record for index 0, null for any other.
AudioFormat *algGetAudioFormat(int index);
