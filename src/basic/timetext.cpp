#include "basic/timetext.h"

#include "basic/Globals.h"
#include "basic/leveltext.h"
#include "basic/numtext.h"

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace {

std::atomic<int> g_timeMode{TimeModeClock};
std::atomic<float> g_fps{25.0f};
std::atomic<char16_t> g_frameSeparator{u'\''};

int effectiveRate(int rate)
{
    if (rate > 0)
        return rate;
    return std::max(1, sampleRate());
}

QString twoDigits(int64_t v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

int timeMode()
{
    return g_timeMode.load(std::memory_order_relaxed);
}

void setTimeMode(int mode)
{
    g_timeMode.store(mode, std::memory_order_relaxed);
}

float framesPerSecond()
{
    return g_fps.load(std::memory_order_relaxed);
}

void setFramesPerSecond(float fps)
{
    // A frame rate of 0 or less would divide by zero in every frame text.
    if (!(fps > 0.0f))
        return;
    g_fps.store(fps, std::memory_order_relaxed);
}

QChar frameSeparator()
{
    return QChar(g_frameSeparator.load(std::memory_order_relaxed));
}

void setFrameSeparator(QChar separator)
{
    g_frameSeparator.store(separator.unicode(), std::memory_order_relaxed);
}

QString formatTime(LocatorPos pos, int rate, bool fixedWidth)
{
    const int mode = timeMode();
    if (mode == TimeModeSamples) {
        QString digits = QString::number(std::abs(int64_t(pos)));
        if (fixedWidth)
            digits = digits.rightJustified(pos < 0 ? 9 : 10, QLatin1Char('0'));
        return pos < 0 ? QLatin1Char('-') + digits : digits;
    }

    rate = effectiveRate(rate);
    // Negative positions (before a clip's start) read as a minus sign and the distance, not
    // as a mix of negative fields.
    const int64_t magnitude = std::abs(int64_t(pos));
    int64_t secs = magnitude / rate;
    const int64_t rem = magnitude % rate;

    QString tail;
    if (mode == TimeModeFrames) {
        const float fps = framesPerSecond();
        const float f = float(rem) * fps / float(rate) + 0.001f;
        int64_t whole = int64_t(f);
        int64_t hundredths = int64_t((f - float(whole)) * 100.0f + 0.5f);
        if (hundredths >= 100) {
            hundredths -= 100;
            ++whole;
        }
        if (double(whole) + double(hundredths) / 100.0 >= double(fps)) {
            whole = 0;
            hundredths = 0;
            ++secs;
        }
        const int width = fps > 99.0f ? 3 : 2;
        tail = frameSeparator() + QString::number(whole).rightJustified(width, QLatin1Char('0')) +
               QLatin1Char('.') + twoDigits(hundredths);
    } else {
        int64_t ms = int64_t(float(rem) * 1000.0f / float(rate) + 0.5f);
        if (ms >= 1000) {
            ms -= 1000;
            ++secs;
        }
        tail = QLatin1Char('.') + QString::number(ms).rightJustified(3, QLatin1Char('0'));
    }

    const int64_t h = secs / 3600;
    const int64_t m = (secs % 3600) / 60;
    const int64_t s = secs % 60;
    QString head;
    if (fixedWidth)
        head = twoDigits(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
    else if (h >= 1)
        head = QString::number(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
    else
        head = QString::number(m) + QLatin1Char(':') + twoDigits(s);
    return (pos < 0 ? QStringLiteral("-") : QString()) + head + tail;
}

LocatorPos parseTime(const QString &text, int rate)
{
    rate = effectiveRate(rate);
    const int64_t limit = maxTimeLength(rate);
    const auto limited = [limit](double v) -> LocatorPos {
        if (std::isnan(v))
            return 0;
        return LocatorPos(std::clamp(v, -double(limit), double(limit)));
    };

    const int mode = timeMode();
    if (mode == TimeModeSamples) {
        bool ok = false;
        const int64_t v = textToInt64(text, &ok);
        return ok ? limited(double(v)) : 0;
    }

    // The sign stands in front of the whole text, as formatTime writes it ("-0:03.500" is
    // three and a half seconds before zero): read into the first field alone, "-0" lost it
    // and "-1:03.500" became -56.5 s. A field of its own carries none.
    QString body = text.trimmed();
    const bool negative = body.startsWith(QLatin1Char('-'));
    if (negative || body.startsWith(QLatin1Char('+')))
        body = body.mid(1);
    const QStringList parts = body.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto signedPiece = [](const QString &piece) {
        const QString t = piece.trimmed();
        return t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'));
    };
    // Hours and minutes are whole numbers; anything beyond a few million hours is clamped
    // anyway, so the products below are exact in double.
    const auto wholeNumber = [&signedPiece](const QString &piece) -> double {
        if (signedPiece(piece))
            return 0.0;
        return double(std::clamp<int64_t>(textToInt64(piece), 0, 100000000));
    };
    // Seconds and frames typed with a decimal comma ("1:23,5") mean what the point means;
    // read in the C locale alone, the piece counted as 0 and the locator went to 1:23.
    const auto decimal = [&signedPiece](const QString &piece) {
        return signedPiece(piece) ? 0.0 : textToDouble(withDecimalPoint(piece));
    };
    double total = 0.0;
    int next = 0;
    if (parts.size() >= 3)
        total += wholeNumber(parts[next++]) * rate * 3600.0;
    if (parts.size() >= 2)
        total += wholeNumber(parts[next++]) * rate * 60.0;
    const QString secondsPart = next < parts.size() ? parts[next].trimmed() : QString();

    if (mode == TimeModeFrames) {
        const QStringList pieces = secondsPart.split(frameSeparator());
        total += wholeNumber(pieces[0]) * rate;
        if (pieces.size() >= 2) {
            double frames = decimal(pieces[1]);
            if (!std::isfinite(frames))
                frames = 0.0;
            frames = std::clamp(frames, 0.0, 1e9);
            total += double(int64_t(frames / framesPerSecond() * rate + 0.5));
        }
    } else {
        double seconds = secondsPart.isEmpty() ? 0.0 : decimal(secondsPart);
        if (!std::isfinite(seconds))
            seconds = 0.0;
        seconds = std::clamp(seconds, 0.0, 1e12);
        total += double(int64_t(seconds * rate + 0.5));
    }
    // The magnitude was rounded, so a position and its negative read back alike.
    return limited(negative ? -total : total);
}
