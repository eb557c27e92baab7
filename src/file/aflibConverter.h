#pragma once
// The sample-rate converter behind rate conversion and media import, shaped the way the
// import and copy code calls it: planar 16-bit blocks in, planar 16-bit blocks out, the
// caller told how many input frames were consumed. The work is done by libsoxr.

#include <cstdint>
#include <vector>

typedef struct soxr *soxr_t;

// factor = p / q in lowest terms with q <= limit, or false (a factor that is no ratio of
// whole numbers that small, or not a finite positive number).
bool rationalFactor(double factor, int64_t limit, int64_t &p, int64_t &q);

class aflibConverter {
public:
    // highQuality selects libsoxr's high quality (20-bit precision: a pass band flat to 0.01 dB
    // over 91 % of the band and more than 120 dB of stop-band rejection), else its medium
    // 16-bit quality; linearInterpolation the quick cubic interpolation. filterInterpolation
    // has no separate meaning with libsoxr and is accepted for the callers' sake.
    aflibConverter(bool highQuality, bool linearInterpolation, bool filterInterpolation);
    ~aflibConverter();
    aflibConverter(const aflibConverter &) = delete;
    aflibConverter &operator=(const aflibConverter &) = delete;

    // factor = output rate / input rate. 0, or -971 when the factor or the channel count
    // is outside what the converter takes (1/256 .. 256, 1 .. 256 channels), or -998.
    int initialize(double factor, int channels, double volume = 1.0);

    // inArray holds inCount frames per channel, channel c at c * inCount. At most outCount
    // frames are produced, channel c at c * produced in outArray. On return inCount is the
    // number of input frames consumed; the result is the number of frames produced, or a
    // negative code.
    //
    // End of input: the filter keeps its group delay back until it knows no more input
    // follows. A call with inCount == 0 says so and drains what is held back; repeat it
    // until it produces 0 frames. Without that, a conversion would come up short by the
    // filter delay.
    int resample(int &inCount, int outCount, short inArray[], short outArray[]);
    // The same step on planar float blocks (channel c at in[c] and out[c]) without the
    // 16-bit rounding and clamping: floating-point audio may lie beyond full scale.
    int resample(int &inCount, int outCount, const float *const *in, float *const *out);

    // Forgets all held input and the end-of-input state, keeping factor and channels.
    void reset();

    double factor() const { return _factor; }
    int channels() const { return _channels; }
    // The libsoxr quality recipe in use (SOXR_HQ, ...).
    unsigned long quality() const { return _recipe; }

private:
    // Makes room for n input and outCount output frames of the 16-bit path; false for
    // negative counts. n == 0 marks the end of the input.
    bool prepare(int n, int outCount);
    // Runs libsoxr over n planar frames at _inAt into _outAt; frames produced or a code.
    int process(int &inCount, int outCount);

    unsigned long _recipe;
    soxr_t _state = nullptr;
    double _factor = 1.0;
    int _channels = 0;
    bool _ended = false;
    std::vector<float> _in;  // the 16-bit path's input as float, planar
    std::vector<float> _out; // its output before rounding, planar
    std::vector<const void *> _inAt;
    std::vector<void *> _outAt;
};
