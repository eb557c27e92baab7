#pragma once
// MPEG audio files: decoded with mpg123 (gapless, so the encoder's delay and padding are
// not part of the audio), Layer 3 encoded with LAME, Layer 2 with TwoLAME. A file is
// either read (random access) or written (appended to, from frame 0 on); encoders cannot
// go back.

#include "file/AudioFile.h"

#include <cstdio>
#include <vector>

struct mpg123_handle_struct;
struct lame_global_struct;
struct twolame_options_struct;

class MpegFile : public AudioFile {
public:
    // layer: 3 or 2; formats: the plug-in's records for Layer 3 and Layer 2 (a file takes
    // the record of the layer it really holds).
    MpegFile(const char *pathUtf8, int layer, const AudioFormat *layer3, const AudioFormat *layer2);
    ~MpegFile() override;

    int getParam(const char *name, char *buffer, int bufferSize) override;
    int setParam(const char *name, const char *value) override;
    int read(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int write(LocatorPos first, LocatorDiff count, float **channels, int32_t offset) override;
    int _openExisting(bool readOnly) override;
    int _create(const AudioFormat &format) override;
    int _close() override;

    static constexpr int kDefaultBitratePerChannel = 96; // kbit/s

private:
    int encode(const float *left, const float *right, int frames);
    int flushEncoder();
    int totalBitrate() const;

    int _layer;
    const AudioFormat *_layer3;
    const AudioFormat *_layer2;
    int _bitratePerChannel = kDefaultBitratePerChannel;

    mpg123_handle_struct *_mh = nullptr;
    int64_t _decodePos = 0; // frame the decoder delivers next
    std::vector<float> _decoded;

    FILE *_out = nullptr;
    lame_global_struct *_lame = nullptr;
    twolame_options_struct *_twolame = nullptr;
    std::vector<unsigned char> _encoded;
    std::vector<float> _silence;
};
