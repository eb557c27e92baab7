#pragma once
// The low-pass in front of the resampler when it plays faster than recorded: a second-order
// filter from the analogue prototype 1 / (s + 1)^2 through the bilinear transform with
// prewarping, in direct form I with double-precision state per channel. The state is sized
// for the most channels in advance, so filtering never allocates.

#include <vector>

class SampleBuffer;

class AntiAliasFilter {
public:
    // Room for channels channels of state (outside the audio thread).
    void setMaxChannels(int channels);
    // fc as a fraction of the sample rate. The same cutoff, or one of 0 or less, changes
    // nothing; a new design also clears the state.
    void design(double fc);
    void reset();
    // Frames [0, count) of the first channels of buf (at most the state's channels), in place.
    void process(SampleBuffer &buf, int count);
    double cutoff() const { return _fc; }

private:
    struct State {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    double _fc = 0.0;
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    std::vector<State> _state;
};

// The resampler's interpolation: 33 rows of 8 weights; row r gives the value at 3 + r/32
// frames after the first of 8 frames (a windowed sinc).
const float (&varispeedTable())[33][8];
