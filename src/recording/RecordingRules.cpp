/*
 * Plain calculations behind a recording: slider position to gain, list entry to input channels,
 * interval text to file length, free bytes to seconds, and title to file path. No result depends
 * on an earlier call, but two pairs must change together. channelOfEntry relies on the layout both
 * entry builders produce, three entries for every two inputs, and splitIntervalMinutes reads the
 * text that splitIntervalText writes. fixedSplitFrames takes its boundary from nextSplitBoundary.
 */
#include "recording/RecordingRules.h"

#include "basic/fileutil.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace recording {

double gainForSlider(int value, bool plus6dB)
{
    const int v = std::clamp(value, 0, 9999);
    double gain;
    // Higher slider values mean less gain: 0 gives 2.0, 9999 gives 0. The two laws meet almost
    // exactly here, with (7999/8000) squared = 0.99975 at 2000 and 2^(1/2000), about 1.0003, at
    // 1999.
    if (v >= 2000) {
        const double x = (9999 - v) / 8000.0;
        gain = x * x;
    } else {
        gain = std::pow(2.0, (2000 - v) / 2000.0);
    }
    return plus6dB ? gain * 2.0 : gain;
}

QStringList channelEntries(int inputCount)
{
    QStringList out;
    if (inputCount == 2) {
        out << QObject::tr("Links") << QObject::tr("Rechts") << QObject::tr("Links+Rechts");
        return out;
    }
    // Three inputs give "Kanal 1", "Kanal 2", "Kanal 1+2", "Kanal 3"; a count of 0 gives an empty
    // list.
    for (int k = 1; k <= inputCount; k += 2) {
        out << QObject::tr("Kanal %1").arg(k);
        if (k + 1 <= inputCount)
            out << QObject::tr("Kanal %1").arg(k + 1) << QObject::tr("Kanal %1+%2").arg(k).arg(k + 1);
    }
    return out;
}

QStringList namedChannelEntries(const QStringList &names)
{
    QStringList out;
    for (int i = 0; i < names.size(); i += 2) {
        const QString &a = names[i];
        if (a.isEmpty())
            break;
        const QString b = i + 1 < names.size() ? names[i + 1] : QString();
        if (b.isEmpty()) {
            // A single name may only come last: an entry after it would shift the groups of three
            // that channelOfEntry counts on.
            out << a;
            break;
        }
        if (a.compare(b, Qt::CaseInsensitive) != 0)
            out << a << b << combinedChannelName(a, b);
        else
            out << a + QStringLiteral(" L") << a + QStringLiteral(" R") << a + QStringLiteral(" Stereo");
    }
    return out;
}

QString combinedChannelName(const QString &a, const QString &b)
{
    // n - 1 is the index of the first differing character, and b is appended from there. If a is a
    // prefix of b, both names are written in full.
    for (int n = 1; n <= a.size(); ++n) {
        if (a.left(n) != b.left(n))
            return a + QLatin1Char('+') + b.mid(n - 1);
    }
    return a + QLatin1Char('+') + b;
}

ChannelChoice channelOfEntry(int entry)
{
    if (entry < 0)
        return {0, 1};
    // first counts from 0: entry 5 gives {2, 2}, the third and fourth input together, and entry 4
    // gives {3, 1}.
    if (entry % 3 == 2)
        return {2 * (entry / 3), 2};
    return {2 * (entry / 3) + entry % 3, 1};
}

int splitIntervalMinutes(const QString &entryText)
{
    static const QRegularExpression number(QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch m = number.match(entryText);
    // Only the first run of digits counts; a number too large for int becomes 0.
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (entryText.contains(QLatin1String("min")))
        return n;
    if (entryText.contains(QLatin1Char('h')))
        return 60 * n;
    return 0;
}

QString splitIntervalText(int minutes)
{
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h").arg(minutes / 60);
}

QDateTime nextSplitBoundary(const QDateTime &now, int intervalMinutes)
{
    const int a = std::max(1, intervalMinutes);
    QDateTime base = now;
    base.setTime(QTime(now.time().hour(), now.time().minute()));
    const int hour = now.time().hour();
    const int minute = now.time().minute();
    QDateTime boundary;
    // 13:20 with 120 minutes: 13 % 2 leaves 1, so one hour forward and 20 minutes back gives
    // 14:00.
    if (a >= 60) {
        const int hours = a / 60;
        boundary = base.addSecs(qint64(hours - hour % hours) * 3600 - qint64(minute) * 60);
    } else {
        // 14:23 with 10 minutes moves on 7 minutes to 14:30; 14:30 itself leads to 14:40.
        boundary = base.addSecs(qint64(a - minute % a) * 60);
    }
    while (boundary <= now)
        boundary = boundary.addSecs(qint64(a) * 60);
    return boundary;
}

int64_t fixedSplitFrames(const QDateTime &now, int intervalMinutes, int sampleRate)
{
    const QDateTime boundary = nextSplitBoundary(now, intervalMinutes);
    const int64_t wholeSeconds = now.msecsTo(boundary) / 1000;
    const int64_t ms = now.time().msec();
    // At 14:29:50.250 with a 10 minute interval, 9750 ms remain, so wholeSeconds is 9 and 9000 -
    // 250 + 1500 = 10250 ms, half a second past 14:30. At 48000 Hz that is 492000 frames.
    return (wholeSeconds * 1000 - ms + 1500) * sampleRate / 1000;
}

double freeRecordSeconds(int64_t freeBytes, const QString &formatName, int channels, int sampleRate,
                         int bytesPerSample, int bitrateKbits)
{
    // The lower limits here and below keep the divisor above zero. Two channels at 192 kbit/s each
    // make 48000 bytes per second, since 1 kbit is 125 bytes.
    const int ch = std::max(1, channels);
    double bytesPerSecond;
    if (formatName.contains(QLatin1String("Linear")))
        bytesPerSecond = double(ch) * std::max(1, sampleRate) * (bytesPerSample > 0 ? bytesPerSample : 2);
    else
        bytesPerSecond = double(std::max(1, bitrateKbits)) * 125.0 * ch;
    return std::max<int64_t>(0, freeBytes) / bytesPerSecond;
}

namespace {
// Leaves room for the counter " (99999)", the extension and the placeholders' growth
// ("%d" and "%t" become eight characters longer) within the usual 255-byte limit.
constexpr int kMaxTitleBytes = 160;

QString cutToBytes(QString s, int maxBytes)
{
    // The limit is in UTF-8 bytes, not characters: 100 times "ä" is 200 bytes and is cut to 80
    // letters for a limit of 160.
    while (!s.isEmpty() && s.toUtf8().size() > maxBytes)
        s.chop(1);
    return s;
}
} // namespace

QString recordingFilePattern(const QString &folder, const QString &title, const QString &extension)
{
    // The second trim removes a space the cut may have left at the end. The extension is added
    // later, so the cut cannot shorten it.
    QString name = cutToBytes(toSafeFileName(title.trimmed()), kMaxTitleBytes).trimmed();
    if (name.isEmpty())
        name = QObject::tr("Aufnahme");
    QString ext = extension;
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    return QDir::cleanPath(folder) + QLatin1Char('/') + name + ext;
}

bool liesDirectlyIn(const QString &path, const QString &folder)
{
    // Cleaning first resolves ".." in the text, so "/rec/../etc/x" counts as lying in "/etc", not
    // in "/rec".
    const QString dir = QDir::cleanPath(QFileInfo(QDir::cleanPath(path)).absolutePath());
    const QString want = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString fileName = QFileInfo(QDir::cleanPath(path)).fileName();
    return dir == want && !fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..");
}

} // namespace recording
