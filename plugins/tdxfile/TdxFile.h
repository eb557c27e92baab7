#pragma once
// The older product's audio files: headerless 16-bit little-endian PCM, two channels in
// ".tds" files and one in ".tdm" files. Nothing in the file tells its rate, so whoever
// opens one hands it over as the parameter "samplerate".

#include "file/AudioFile.h"

#include <sndfile.h>
#include <vector>

class TdxFile : public AudioFile {
public:
    TdxFile(const char *pathUtf8, const AudioFormat &registered);
    ~TdxFile() override;

    int getParam(const char *name, char *buffer, int bufferSize) override;
    int setParam(const char *name, const char *value) override;
    int read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int _openExisting(bool readOnly) override;
    int _create(const AudioFormat &format) override;
    int _close() override;

    // Until a rate is handed over, the files are taken as this rate.
    static constexpr int32_t kAssumedRate = 48000;

private:
    int channelsFromName() const;
    int open(int mode, int channels);

    AudioFormat _registered;
    SNDFILE *_snd = nullptr;
    bool _writable = false;
    std::vector<float> _interleaved;
};
