#pragma once
// Independent checks of audio files written in a test: sox and ffprobe read them, not our
// code.

#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace rmtest {

// Frames as soxi counts them; -1 when soxi fails.
inline long long soxFrames(const QString &path)
{
    const auto r = run("soxi", {"-s", path});
    return r.exitCode == 0 ? r.out.trimmed().toLongLong() : -1;
}

// RMS amplitude of all channels as `sox stat` measures it; NaN when sox fails.
inline double soxRms(const QString &path)
{
    const auto r = run("sox", {path, "-n", "stat"});
    const auto m = QRegularExpression(R"(RMS\s+amplitude:\s+([0-9.eE+-]+))").match(QString::fromUtf8(r.err));
    return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

// "sample_rate channels" of the first audio stream as ffprobe sees it.
inline QString ffprobeRateChannels(const QString &path)
{
    const auto r = run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate,channels",
                                   "-of", "default=nw=1:nk=1", path});
    return QString::fromUtf8(r.out).simplified();
}

inline void makeWithFfmpeg(const QStringList &args)
{
    const auto r = run("ffmpeg", QStringList{"-y", "-v", "error"} + args);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
}

} // namespace rmtest
