#pragma once
// The rules of the recording window that need no widget: the input gain law, the channel
// entries and what they record, the split interval of a combo entry, the split point of
// fixed-time splitting, the free recording time, and the names of recording files.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace recording {

// Slider value 0 .. 9999 (2000: unity); "+6dB" doubles.
double gainForSlider(int value, bool plus6dB);

// The entries of the channel list of a device whose inputs have no names of their own.
QStringList channelEntries(int inputCount);
// The entries of a device whose capture ports carry names; the listing ends at the first
// empty name.
QStringList namedChannelEntries(const QStringList &names);
// "Analog In 1" and "Analog In 2" give "Analog In 1+2".
QString combinedChannelName(const QString &a, const QString &b);

struct ChannelChoice {
    int first = 0;
    int count = 1;
    bool operator==(const ChannelChoice &o) const { return first == o.first && count == o.count; }
};
// Every third entry is a pair, the others single channels.
ChannelChoice channelOfEntry(int entry);

// "10 min" gives 10, "2 h" gives 120, anything else 0.
int splitIntervalMinutes(const QString &entryText);
// The combo text a stored interval selects: below 60 "n min", else "n/60 h".
QString splitIntervalText(int minutes);

// The length of the file begun at now when files end at boundaries every intervalMinutes:
// about half a second after the next boundary, in frames.
int64_t fixedSplitFrames(const QDateTime &now, int intervalMinutes, int sampleRate);
// The boundary itself (for messages and tests).
QDateTime nextSplitBoundary(const QDateTime &now, int intervalMinutes);

// Seconds of recording that freeBytes hold. Compressed formats write bitrateKbits per
// channel; linear ones channels x rate x bytesPerSample.
double freeRecordSeconds(int64_t freeBytes, const QString &formatName, int channels, int sampleRate,
                         int bytesPerSample, int bitrateKbits);

// The file-name pattern of a recording: one file name inside folder made from the title (which
// may hold the placeholders of the recording clip), with the format's extension. Never
// leaves folder, never names a hidden file, and stays within the file system's name length.
QString recordingFilePattern(const QString &folder, const QString &title, const QString &extension);
// Whether path names a file directly inside folder.
bool liesDirectlyIn(const QString &path, const QString &folder);

} // namespace recording
