#pragma once
// The sample-rate converter behind rate conversion and media import, shaped the way the
// import and copy code calls it: planar 16-bit blocks in, planar 16-bit blocks out, the
// caller told how many input frames were consumed. The work is done by libsamplerate.

#include <cstdint>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

class aflibConverter {
public:
    // highQuality selects the medium sinc filter (else the fastest), linearInterpolation the cheap linear one;
    // filterInterpolation has no separate meaning with libsamplerate (its sinc filters
    // always interpolate their coefficients) and is accepted for the callers' sake.
    aflibConverter(bool highQuality, bool linearInterpolation, bool filterInterpolation);
    ~aflibConverter();
    aflibConverter(const aflibConverter &) = delete;
    aflibConverter &operator=(const aflibConverter &) = delete;

    // factor = output rate / input rate. 0, or -971 when the factor or the channel count
    // is outside what the converter can do (libsamplerate takes 1/256 .. 256), or -998.
    int initialize(double factor, int channels, double volume = 1.0);

    // inArray holds inCount frames per channel, channel c at c * inCount. At most outCount
    // frames are produced, channel c at c * produced in outArray. On return inCount is the
    // number of input frames consumed; the result is the number of frames produced, or a
    // negative code.
    //
    // End of input: the filter keeps its group delay back until it knows no more input
    // follows. A call with inCount == 0 says so and drains what is held back; repeat it
    // until it produces 0 frames. Without that, a conversion would come up short by the
    // filter delay (several hundred frames at the best quality).
    int resample(int &inCount, int outCount, short inArray[], short outArray[]);
    // The same step on planar float blocks (channel c at in[c] and out[c]) without the
    // 16-bit rounding and clamping: floating-point audio may lie beyond full scale.
    int resample(int &inCount, int outCount, const float *const *in, float *const *out);

    // Forgets all held input and the end-of-input state, keeping factor and channels.
    void reset();

    double factor() const { return _factor; }
    int channels() const { return _channels; }
    // The libsamplerate converter type in use (SRC_SINC_BEST_QUALITY, ...).
    int converterType() const { return _type; }

private:
    // Makes room for n input and outCount output frames; false for negative counts.
    bool prepare(int n, int outCount);
    // Runs libsamplerate over n interleaved frames in _in; frames produced into _out or a code.
    int process(int &inCount, int outCount);

    int _type;
    SRC_STATE *_state = nullptr;
    double _factor = 1.0;
    int _channels = 0;
    float _volume = 1.0f;
    bool _ended = false;
    std::vector<float> _in;  // interleaved
    std::vector<float> _out; // interleaved
};
