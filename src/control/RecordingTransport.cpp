/*
 * Stands in for real playback by keeping transport requests as text lines in the order they
 * arrive. The engine logs ranges, loop mode, locator and speed factors through record(), while its
 * answers come from fixed codes or its public fields. The player's playArranger() goes through
 * those same engine methods, so one list shows a whole start sequence.
 */
#include "control/RecordingTransport.h"

#include <algorithm>

void RecordingEngine::record(const QString &line)
{
    calls << line;
    if (listener)
        listener(line);
}

int RecordingEngine::setInnerRange(LocatorPos s, LocatorDiff l)
{
    record(QStringLiteral("setInnerRange %1 %2").arg(s).arg(l));
    return 0;
}

int RecordingEngine::setOuterRange(LocatorPos s, LocatorDiff l)
{
    record(QStringLiteral("setOuterRange %1 %2").arg(s).arg(l));
    return 0;
}

int RecordingEngine::setLoopMode(int m)
{
    loopMode = m;
    record(QStringLiteral("setLoopMode %1").arg(m));
    return 0;
}

int RecordingEngine::setLocator(LocatorPos p)
{
    record(QStringLiteral("setLocator %1").arg(p));
    return 0;
}

int RecordingEngine::setSpeedIndex(int i)
{
    speedIndex = i;
    return 0;
}

int RecordingEngine::setSpeed(int i, float f)
{
    // Logged before the index check, so a refused call leaves a line too.
    record(QStringLiteral("setSpeed %1 %2").arg(i).arg(double(f)));
    const int e = i == 0 ? speedIndex : i;
    if (e < 1 || e > 3)
        return -971;
    if (e != 1)
        speeds[e] = std::clamp(f, 0.1f, 4.0f);
    return 0;
}

float RecordingEngine::Speed(int i)
{
    return speeds[i == 0 ? speedIndex : std::clamp(i, 1, 3)];
}

int RecordingEngine::TrackLevel(int track, LevelInfos &out)
{
    const auto it = levels.find(track);
    if (it == levels.end())
        return -991;
    out = it->second;
    return 0;
}

int RecordingBoxPlayer::playArranger(LocatorPos start, LoopSettings &loop)
{
    // Kept before startResult is looked at: a refused start is still listed here, but nothing
    // reaches the engine.
    plays.push_back(loop);
    if (startResult != 0)
        return startResult;
    _engine.setOuterRange(loop.rangeStart, loop.rangeLength);
    _engine.setInnerRange(loop.loopStart, loop.loopLength);
    _engine.setLoopMode(loop.mode);
    _engine.setLocator(start);
    _engine.record(QStringLiteral("start"));
    _engine.state = 1;
    position = start;
    _engine.position = start;
    return 0;
}

int RecordingBoxPlayer::setSpeedMode(int mode)
{
    if (mode < 1)
        return -971;
    // Modes wrap round the three speed entries: 3 gives 3, 4 gives 1.
    _engine.speedIndex = (mode - 1) % 3 + 1;
    return 0;
}

int RecordingBoxPlayer::stop(bool)
{
    ++stops;
    // A stop while nothing plays counts in stops but leaves no line.
    if (_engine.state == 1)
        _engine.record(QStringLiteral("stop"));
    _engine.state = 2;
    return 0;
}
