/*
 * Describes how named streams map to device channels and passes changes upward through observers.
 * A stream reports to its DeviceStreamConfig, which wraps the event for its own observers, such as
 * a DeviceIOConfig. The setters skip a value that is already set, so repeating it sends nothing.
 * Streams enter a configuration as copies. A device index is turned into a name, and later lookups
 * find the device again by that name.
 */
#include "basic/DeviceIOConfig.h"

#include "basic/AudioDevices.h"

#include <QSysInfo>

int DeviceIOStream::setName(const QString &name)
{
    if (name == _name)
        return 0;
    _name = name;
    return notify(new DeviceIOStreamChangedEvent);
}

int DeviceIOStream::setChannels(int firstChannel, bool stereo)
{
    if (firstChannel < 0 || firstChannel > 63)
        return -971;
    // The mask type is 64 bits wide, so the shift works up to channel 63; stereo from channel 2
    // gives 3 << 2 = 12.
    const ChannelMask bits = stereo ? 3 : 1;
    return setMask(bits << firstChannel);
}

int DeviceIOStream::setMask(ChannelMask mask)
{
    if (mask == _mask)
        return 0;
    // The first channel and the count are updated before observers hear of the change: mask 12
    // gives 2 and 2, an empty mask 64 and 0.
    _mask = mask;
    _first = channelMaskFirst(mask);
    _count = channelMaskCount(mask);
    return notify(new DeviceIOStreamChangedEvent);
}

int DeviceIOStream::assign(const DeviceIOStream &other)
{
    // Both setters run even if the first reports an error; the first nonzero result is returned.
    const int a = setName(other._name);
    const int b = setMask(other._mask);
    return a != 0 ? a : b;
}

DeviceStreamConfig::~DeviceStreamConfig()
{
    // The streams must not report their end to a configuration that is half gone.
    removeAllStreams();
}

int DeviceStreamConfig::notify(ObservedSubject *subject, Event *event)
{
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event))
        return 0;
    return ObservedSubject::notify(new ChildChangedEvent(event, subject));
}

int DeviceStreamConfig::changed()
{
    return ObservedSubject::notify(new DeviceStreamConfigChangedEvent);
}

int DeviceStreamConfig::setInput(bool input)
{
    if (input == _input)
        return 0;
    _input = input;
    return changed();
}

int DeviceStreamConfig::setDeviceName(const QString &device)
{
    if (device == _device)
        return 0;
    _device = device;
    return changed();
}

int DeviceStreamConfig::setHost(const QString &host)
{
    if (host == _host)
        return 0;
    _host = host;
    return changed();
}

void DeviceStreamConfig::removeAllStreams()
{
    while (_streams.count() > 0)
        removeStream(_streams.count() - 1);
}

int DeviceStreamConfig::assign(const DeviceStreamConfig &other)
{
    // Without this check removeAllStreams would empty the source before the loop could copy it.
    if (&other == this)
        return changed();
    setInput(other._input);
    setHost(other._host);
    setDeviceName(other._device);
    removeAllStreams();
    for (int i = 0; i < other.StreamCount(); ++i)
        insertStream(-1, *other.Stream(i));
    // Needed because insertStream and removeStream do not call changed() themselves.
    return changed();
}

int DeviceStreamConfig::deviceIndex() const
{
    return _input ? findInputDevice(_device) : findOutputDevice(_device);
}

DeviceIOStream *DeviceStreamConfig::streamByName(const QString &name) const
{
    for (int i = 0; i < _streams.count(); ++i) {
        if (_streams.at(i)->Name() == name)
            return _streams.at(i);
    }
    return nullptr;
}

QString DeviceStreamConfig::streamName(int index) const
{
    const DeviceIOStream *s = _streams.at(index);
    return s ? s->Name() : QString();
}

QStringList DeviceStreamConfig::streamNames() const
{
    QStringList names;
    for (int i = 0; i < _streams.count(); ++i)
        names << _streams.at(i)->Name();
    return names;
}

bool DeviceStreamConfig::insertStream(int index, const DeviceIOStream &stream)
{
    if (index > _streams.count())
        return false;
    auto *copy = new DeviceIOStream;
    copy->assign(stream);
    if (index < 0)
        _streams.append(copy);
    else
        _streams.insert(index, copy);
    // Attached last, so the copying above sends no events to this configuration.
    copy->attach(this);
    return true;
}

bool DeviceStreamConfig::removeStream(int index)
{
    DeviceIOStream *s = _streams.at(index);
    if (!s)
        return false;
    // Detached while the list still holds the stream; s is not used after the removal.
    s->detach(this);
    _streams.remove(index);
    return true;
}

int DeviceStreamConfig::maxChannel() const
{
    const int device = deviceIndex();
    // A device that is not found counts as 64 channels, the full width of a mask.
    const int deviceChannels = device >= 0 ? channelCount(device, _input) : 64;
    int highest = -1;
    for (int i = 0; i < _streams.count(); ++i) {
        const ChannelMask mask = _streams.at(i)->Mask(deviceChannels);
        // Scans down to the highest channel found so far: masks 3 and 12 give 1, then 3. With no
        // channel set the result stays -1.
        for (int c = 63; c > highest; --c) {
            if (mask & (ChannelMask(1) << c)) {
                highest = c;
                break;
            }
        }
    }
    return highest;
}

void DeviceStreamConfig::setDevice(int device)
{
    setHost(QSysInfo::machineHostName());
    setDeviceName(_input ? inputDeviceName(device) : outputDeviceName(device));
    const int n = channelCount(device, _input);
    for (int i = 0; i < _streams.count(); ++i) {
        // On a two-channel device a stereo stream at channel 2 ends at 3, which is above 2, so it
        // moves to channels 0 and 1.
        DeviceIOStream *s = _streams.at(i);
        // A last index equal to the count is the odd last channel that resetStreams routes
        // as a pair; it stays, and the readers drop the missing half.
        if (s->FirstChannel() + s->ChannelCount() - 1 > n)
            s->setChannels(0, s->isStereo());
    }
}

bool DeviceStreamConfig::resetStreams(int device)
{
    const QString deviceName = _input ? inputDeviceName(device) : outputDeviceName(device);
    setDeviceName(deviceName);
    const QStringList names = channelNames(device, _input, CHANNELS_PAIRS | CHANNELS_ODD_SINGLE);
    // Each name stands for one pair, so entry i starts at channel 2 * i: of three channels without
    // driver names, "Kanal 1+2" gets 0 and 1, "Kanal 3" gets 2 and 3. The limit keeps the first
    // channel inside the mask.
    for (int i = 0; i < names.size() && 2 * i < 64; ++i) {
        QString name = names.at(i);
        if (!deviceName.isEmpty() && name.startsWith(deviceName))
            name = name.mid(deviceName.size()).trimmed();
        DeviceIOStream stream;
        stream.setName(name);
        stream.setChannels(2 * i, true);
        insertStream(-1, stream);
    }
    return true;
}

QStringList DeviceStreamConfig::streamChannelNames() const
{
    QStringList names;
    const int device = deviceIndex();
    if (device < 0)
        return names;
    // One entry per stream, empty where no name is found, so positions match the stream list.
    for (int i = 0; i < _streams.count(); ++i)
        names << channelNameOfMask(device, _input, _streams.at(i)->Mask());
    return names;
}

QString DeviceStreamConfig::bestChannelName(const QString &name, int &index) const
{
    // A device that is not found has index -1 and gives an empty list; the result is then empty
    // and index 0.
    const QStringList list = channelNames(deviceIndex(), _input, CHANNELS_SINGLE | CHANNELS_PAIRS);
    index = 0;
    int best = 0;
    // The match score gives an identical name only one word's worth, so "In 1+2" would
    // lose against "In 1"; a channel named exactly like the stream is the one meant.
    const QString wanted = name.simplified();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).simplified() == wanted) {
            index = i;
            return list.at(i);
        }
    }
    for (int i = 0; i < list.size(); ++i) {
        const int score = deviceNameMatchScore(name, list.at(i));
        // Strictly greater, so the first of equal scores wins. If no name shares a word, index
        // stays 0 and the first name is returned.
        if (score > best) {
            best = score;
            index = i;
        }
    }
    return list.isEmpty() ? QString() : list.at(index);
}

DeviceStreamConfig *DeviceStreamConfig::createStreamConfigForDevice(bool input, int device)
{
    if (channelCount(device, input) <= 0)
        return nullptr;
    auto *config = new DeviceStreamConfig(input);
    config->resetStreams(device);
    return config;
}

DeviceIOConfig::DeviceIOConfig()
{
    _inputConfig.attach(this);
    _outputConfig.attach(this);
}

DeviceIOConfig::~DeviceIOConfig()
{
    // The members are destroyed after this body, so they must let go of this observer first.
    _inputConfig.detach(this);
    _outputConfig.detach(this);
}

int DeviceIOConfig::notify(ObservedSubject *subject, Event *event)
{
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event))
        return 0;
    // A stream's change arrives already wrapped by its configuration and leaves wrapped twice, so
    // an observer unwraps two levels to reach it.
    return ObservedSubject::notify(new ChildChangedEvent(event, subject));
}
