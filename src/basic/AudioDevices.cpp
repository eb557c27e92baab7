/*
 * Answers questions about sound devices through the layer that audioDeviceInfo selects, and turns
 * the answers into display names. The channel counts are the gate: they check the index and load
 * missing driver information, so the search and name functions go through them. channelNames
 * builds the lists, and channelNameOfMask picks one entry from them. The selected layer is global
 * state without a lock.
 */
#include "basic/AudioDevices.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// A program without the sound layer (a command-line tool) sees no devices.
class NoAudioDevices : public IAudioDeviceInfo {
public:
    int deviceCount() const override { return 0; }
    QString deviceName(int) const override { return QString(); }
    int maxInputChannels(int) const override { return 0; }
    int maxOutputChannels(int) const override { return 0; }
    bool namesChannels(int) const override { return false; }
    int channelName(int, int, bool, QString &) const override { return -996; }
    int loadDeviceInfo(int) override { return 0; }
    bool openMixer(int, bool) override { return false; }
};

// An installed object wins over the default function, which is called on each query and so does
// not run before devices are asked for.
IAudioDeviceInfo *g_installed = nullptr;
IAudioDeviceInfo &(*g_layer)() = nullptr;

// The texts of this file, in the translation context "DeviceIOConfig" (lupdate reads the qualified calls).
struct AudioDevicesText {
    Q_DECLARE_TR_FUNCTIONS(DeviceIOConfig)
};

bool validDevice(int device)
{
    return device >= 0 && device < audioDeviceInfo().deviceCount();
}

// Makes sure a named-channel device has its driver information before its channel counts
// are trusted.
void ensureDeviceInfo(int device, bool input)
{
    IAudioDeviceInfo &info = audioDeviceInfo();
    if (!info.namesChannels(device))
        return;
    QString unused;
    // Channel 0 serves as the probe. Just kNotInitialised triggers a load, so a channel without a
    // name does not load the driver information again.
    if (info.channelName(device, 0, input, unused) == IAudioDeviceInfo::kNotInitialised)
        info.loadDeviceInfo(device);
}

// "Analog 1" and "Analog 2" give "Analog 1+2": the second name from the character where
// the two names part.
QString pairName(const QString &a, const QString &b)
{
    // For "Analog 1" and "Analog 2" the prefixes first differ at n = 8, so mid(7) adds "2". If a
    // is a prefix of b, no difference is found and b is appended whole.
    for (int n = 1; n <= a.size(); ++n) {
        if (QStringView(a).left(n) != QStringView(b).left(n))
            return a + QLatin1Char('+') + b.mid(n - 1);
    }
    return a + QLatin1Char('+') + b;
}

QStringList nameWords(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[ +\\-_]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

IAudioDeviceInfo &audioDeviceInfo()
{
    if (g_installed)
        return *g_installed;
    if (g_layer)
        return g_layer();
    static NoAudioDevices none;
    return none;
}

bool haveAudioDeviceLayer()
{
    return g_installed || g_layer;
}

void setDefaultAudioDeviceInfo(IAudioDeviceInfo &(*layer)())
{
    g_layer = layer;
}

void setAudioDeviceInfo(IAudioDeviceInfo *info)
{
    g_installed = info;
}

int inputChannelCount(int device)
{
    if (!validDevice(device))
        return 0;
    ensureDeviceInfo(device, true);
    return std::max(0, audioDeviceInfo().maxInputChannels(device));
}

int outputChannelCount(int device)
{
    if (!validDevice(device))
        return 0;
    ensureDeviceInfo(device, false);
    return std::max(0, audioDeviceInfo().maxOutputChannels(device));
}

static int findDevice(const QString &name, bool input)
{
    IAudioDeviceInfo &info = audioDeviceInfo();
    for (int i = 0; i < info.deviceCount(); ++i) {
        // The name is compared first, so driver information is loaded just for devices that match.
        // With equal names the lowest index wins.
        if (info.deviceName(i) == name && channelCount(i, input) > 1)
            return i;
    }
    return -1;
}

int findInputDevice(const QString &name)
{
    return findDevice(name, true);
}

int findOutputDevice(const QString &name)
{
    return findDevice(name, false);
}

QString inputDeviceName(int device)
{
    // The same limit of more than one channel as in findDevice, so a mono device gives no name
    // that a later search would miss.
    return inputChannelCount(device) > 1 ? audioDeviceInfo().deviceName(device) : QString();
}

QString outputDeviceName(int device)
{
    return outputChannelCount(device) > 1 ? audioDeviceInfo().deviceName(device) : QString();
}

int pairedOutputDevice(int inputDevice)
{
    return outputChannelCount(inputDevice) > 0 ? inputDevice : -1;
}

QStringList channelNames(int device, bool input, int flags, int first, int count)
{
    QStringList names;
    const int n = channelCount(device, input);
    if (n <= 0)
        return names;
    // Rounds down to the left channel of a pair: first = 3 with count = 2 covers channels 2 and 3.
    const int start = std::max(0, first) & ~1;
    const int end = count < 0 ? n : std::min(n, start + count);
    IAudioDeviceInfo &info = audioDeviceInfo();

    if (info.namesChannels(device)) {
        for (int i = start; i < end; i += 2) {
            QString left, right;
            if (info.channelName(device, i, input, left) != 0 || left.isEmpty())
                break;
            // The right channel is checked against n, not end, so a range that ends on a left
            // channel still sees its partner.
            const bool hasRight = i + 1 < n && info.channelName(device, i + 1, input, right) == 0;
            if (hasRight) {
                // Channels that share a name are told apart by L and R. Single names come before
                // the pair name, so positions in the list depend on the flags.
                if (left.compare(right, Qt::CaseInsensitive) != 0) {
                    if (flags & CHANNELS_SINGLE)
                        names << left << right;
                    if (flags & CHANNELS_PAIRS)
                        names << pairName(left, right);
                } else {
                    if (flags & CHANNELS_SINGLE)
                        names << left + QStringLiteral(" L") << left + QStringLiteral(" R");
                    if (flags & CHANNELS_PAIRS)
                        names << left + QStringLiteral(" Stereo");
                }
            } else if (flags & (CHANNELS_SINGLE | CHANNELS_ODD_SINGLE)) {
                names << left;
            }
        }
        return names;
    }

    if (n == 2 && start == 0) {
        if (flags & CHANNELS_SINGLE)
            names << AudioDevicesText::tr("Links") << AudioDevicesText::tr("Rechts");
        if (flags & CHANNELS_PAIRS)
            names << AudioDevicesText::tr("Links+Rechts");
        return names;
    }
    for (int i = start; i < end; i += 2) {
        const int c = i + 1;
        const bool hasRight = i + 1 < n;
        // Channel 2 of a three-channel device has no partner: either single flag gives "Kanal 3"
        // once, while CHANNELS_PAIRS alone gives nothing.
        if ((flags & CHANNELS_SINGLE) || ((flags & CHANNELS_ODD_SINGLE) && !hasRight))
            names << AudioDevicesText::tr("Kanal ") + QString::number(c);
        if (hasRight) {
            if (flags & CHANNELS_SINGLE)
                names << AudioDevicesText::tr("Kanal ") + QString::number(c + 1);
            if (flags & CHANNELS_PAIRS)
                names << AudioDevicesText::tr("Kanal ") + QString::number(c) + QLatin1Char('+') + QString::number(c + 1);
        }
    }
    return names;
}

QString channelNameOfMask(int device, bool input, ChannelMask mask)
{
    // On a three-channel device mask 12 shrinks to 4 here, so a stream routed as a pair shows the
    // single last channel.
    mask = channelMaskWithin(mask, channelCount(device, input));
    if (!mask)
        return QString();
    const int n = channelMaskCount(mask);
    const int f = channelMaskFirst(mask);
    // Fetches the pair position that holds the lowest channel. On a four-channel device without
    // channel names, mask 8 has f = 3, so the list starts at channel 2 and entry 1 is "Kanal 4";
    // mask 12 asks for pairs and entry 0 is "Kanal 3+4".
    const QStringList list = channelNames(device, input, n == 2 ? CHANNELS_PAIRS : CHANNELS_SINGLE, f & ~1, 2);
    return f % 2 < list.size() ? list.at(f % 2) : QString();
}

bool openDeviceMixer(int device, bool input, void *)
{
    if (device < 0)
        return false;
    return audioDeviceInfo().openMixer(device, input);
}

int deviceNameMatchScore(const QString &a, const QString &b)
{
    const QString sa = a.simplified();
    const QString sb = b.simplified();
    if (sa == sb)
        return 10000;
    const QStringList wa = nameWords(sa);
    const QStringList wb = nameWords(sb);
    // The longer list is walked so that its extra words count as misses: "In 1+2" against "In 1"
    // has 2 hits and 1 miss, 19999. Without a shared word the score is zero or less.
    const bool takeB = wb.size() >= wa.size();
    const QStringList &longer = takeB ? wb : wa;
    const QStringList &other = takeB ? wa : wb;
    int hits = 0, misses = 0;
    for (const QString &w : longer) {
        if (other.contains(w))
            ++hits;
        else
            ++misses;
    }
    return hits * 10000 - misses;
}
