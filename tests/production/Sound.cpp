/*
 * Loads 16-bit PCM WAV data as one float vector per channel, adds such sounds together, finds
 * their peak, and measures how much of an expected sound occurs in a recording. The comparison
 * goes window by window: the first match fixes an offset between the two sounds, and later windows
 * are searched near it, so small drifts are followed. An unreadable file gives a Sound without
 * channels, which the other functions accept.
 */
#include "Sound.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace production {

Sound readWav(const QString &path)
{
    Sound s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const QByteArray data = f.readAll();
    // Chunks start at byte 12, after "RIFF", a four-byte size and "WAVE".
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return s;
    int channels = 0, bits = 0, format = 0;
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= data.size()) {
            format = qFromLittleEndian<quint16>(data.constData() + body);
            channels = qFromLittleEndian<quint16>(data.constData() + body + 2);
            s.rate = int(qFromLittleEndian<quint32>(data.constData() + body + 4));
            bits = qFromLittleEndian<quint16>(data.constData() + body + 14);
            // The extensible format keeps the real format code in the first two bytes of its
            // subformat field, 24 bytes into the chunk.
            if (format == 0xFFFE && size >= 26 && body + 26 <= data.size())
                format = qFromLittleEndian<quint16>(data.constData() + body + 24);
        } else if (id == "data") {
            // The format chunk must come before the data; otherwise these are still 0 and the file
            // is refused.
            if (format != 1 || bits != 16 || channels <= 0)
                return Sound{};
            // The declared size may exceed what the file holds, so it is cut to the bytes present.
            // An incomplete last frame is dropped: 10 bytes of stereo give 10 / 4 = 2 frames.
            const qsizetype bytes = std::min<qsizetype>(size, data.size() - body);
            const qsizetype frames = bytes / (2 * channels);
            s.channels.assign(std::size_t(channels), std::vector<float>(std::size_t(frames)));
            const char *p = data.constData() + body;
            for (qsizetype i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c, p += 2)
                    s.channels[std::size_t(c)][std::size_t(i)] = float(qFromLittleEndian<qint16>(p)) / 32768.0f;
            return s;
        }
        // Chunks are padded to an even length, and the pad byte isn't in the size: a 5-byte chunk
        // moves on by 6.
        at = body + qsizetype(size) + (size & 1);
    }
    return Sound{};
}

Sound mix(const std::vector<Sound> &parts)
{
    Sound out;
    for (const Sound &part : parts) {
        // The first part with channels sets rate and channel count; nothing is resampled, and
        // extra channels of later parts are dropped.
        if (out.channels.empty()) {
            out.rate = part.rate;
            out.channels.assign(part.channels.size(), {});
        }
        for (std::size_t c = 0; c < out.channels.size() && c < part.channels.size(); ++c) {
            std::vector<float> &to = out.channels[c];
            const std::vector<float> &from = part.channels[c];
            if (to.size() < from.size())
                to.resize(from.size(), 0.0f);
            // Sums aren't clipped: 0.75 + 0.5 stays 1.25.
            for (std::size_t i = 0; i < from.size(); ++i)
                to[i] += from[i];
        }
    }
    return out;
}

float peak(const Sound &s)
{
    float worst = 0.0f;
    for (const auto &channel : s.channels)
        for (const float v : channel)
            worst = std::max(worst, std::fabs(v));
    return worst;
}

namespace {

// The largest difference between a window of expected at from and heard at at.
float windowDifference(const Sound &heard, std::size_t at, const Sound &expected, std::size_t from, std::size_t count)
{
    float worst = 0.0f;
    for (std::size_t c = 0; c < expected.channels.size(); ++c)
        for (std::size_t k = 0; k < count; ++k)
            worst = std::max(worst, std::fabs(heard.channels[c][at + k] - expected.channels[c][from + k]));
    return worst;
}

// Where in heard, within reach of guess, the window of expected at from fits best.
std::size_t bestFit(const Sound &heard, const Sound &expected, std::size_t from, std::size_t count, std::size_t guess,
                    std::size_t reach, float &difference)
{
    // If no position fits inside the recording, this value remains and the caller counts a miss.
    difference = std::numeric_limits<float>::max();
    std::size_t best = 0;
    const std::size_t first = guess > reach ? guess - reach : 0;
    for (std::size_t at = first; at <= guess + reach && at + count <= heard.frames(); ++at) {
        const float d = windowDifference(heard, at, expected, from, count);
        // Strictly less, so the earliest of equal fits wins.
        if (d < difference) {
            difference = d;
            best = at;
        }
    }
    return best;
}

} // namespace

double shareHeard(const Sound &heard, const Sound &expected, std::size_t from, std::size_t to, float tolerance,
                  QString *report)
{
    constexpr std::size_t window = 512;
    // Equal channel counts let windowDifference index both sounds with one channel number.
    if (heard.channels.size() != expected.channels.size() || heard.frames() < window || to > expected.frames())
        return 0.0;
    // The first window is searched in the whole recording: where the play began depends on
    // when the key was pressed.
    std::size_t offset = 0; // heard frame minus expected frame
    bool found = false, missed = false;
    int windows = 0, matching = 0;
    // Only whole windows count: from 0 to 1300 gives two, at 0 and 512.
    for (std::size_t at = from; at + window <= to; at += window, ++windows) {
        float difference = 0.0f;
        std::size_t where;
        if (!found) {
            // Nothing of it anywhere after a while: silence or another sound, not worth
            // searching the whole recording for every window.
            if (windows >= 16)
                return 0.0;
            where = bestFit(heard, expected, at, window, heard.frames() / 2, heard.frames() / 2, difference);
        } else {
            // A few periods apart from the last window; after a miss (several periods
            // dropped at once), within a second.
            where = bestFit(heard, expected, at, window, at + offset, missed ? 48000 : 1100, difference);
        }
        if (report)
            *report += QStringLiteral("%1 %2 %3\n").arg(at).arg(qint64(where) - qint64(at)).arg(double(difference) * 32768.0);
        missed = difference > tolerance;
        if (!missed) {
            ++matching;
            // This may wrap below zero, but adding it to the next position wraps back: where 100
            // and at 512 make the next guess 612.
            offset = where - at;
            found = true;
        }
    }
    // Windows missed before the first match count too; a range shorter than one window gives 0.
    return windows ? double(matching) / windows : 0.0;
}

} // namespace production
