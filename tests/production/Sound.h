#pragma once
// The sound checks of the production test: 16-bit PCM WAV files (sox, jack_rec and the
// editor's exports write them) read into floats, and a recording of the outputs compared
// with what should have sounded.

#include <QString>

#include <vector>

namespace production {

struct Sound {
    int rate = 0;
    std::vector<std::vector<float>> channels; // empty when the file cannot be read

    std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// A RIFF WAVE file with 16-bit PCM samples; an empty Sound when it is anything else.
Sound readWav(const QString &path);

// The sample-wise sum of sounds (of equal rate and channel count), as long as the longest.
Sound mix(const std::vector<Sound> &parts);

// How much of expected a recording carries: the recording is searched for each window of
// 512 frames of expected (between from and to, in frames) near where the previous window
// was found, since a loaded machine may drop periods of the server now and then. Answers
// the share of windows that match within tolerance (full scale 1.0); report, when given,
// receives one line per window: its frame, where it was found and its largest difference in
// steps of 16 bits.
double shareHeard(const Sound &heard, const Sound &expected, std::size_t from, std::size_t to, float tolerance,
                  QString *report = nullptr);

// The largest absolute sample of a sound.
float peak(const Sound &s);

} // namespace production
