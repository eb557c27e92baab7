#pragma once
// The audio routing: which channels of which sound card the system records from and plays
// to, divided into named mono or stereo streams. The engine, the recorders and the
// configuration dialogs observe these objects; they live in the settings file (per
// device), in channel presets ("*.io") and in the global AudioConfiguration.
//
// A stored channel mask is kept exactly as read, even when it names channels the current
// device lacks (files and presets rely on it, and the next device may have them); every
// reader that knows the device ignores the channels beyond it (see channelMaskWithin).

#include <QString>
#include <QStringList>

#include "basic/ChannelMask.h"
#include "basic/Observer.h"
#include "basic/vnVector.h"

namespace XML {
class Output;
class Element;
}

class DeviceIOStreamChangedEvent : public Event {};
class DeviceStreamConfigChangedEvent : public Event {};

class DeviceIOStream : public ObservedSubject {
public:
    DeviceIOStream() = default;
    DeviceIOStream(const DeviceIOStream &) = delete;
    DeviceIOStream &operator=(const DeviceIOStream &) = delete;

    const QString &Name() const { return _name; }
    ChannelMask Mask() const { return _mask; }
    int ChannelCount() const { return _count; }
    int FirstChannel() const { return _first; }
    bool isStereo() const { return _count == 2; }

    // The stream as a device with channelCount channels can play or record it.
    ChannelMask Mask(int deviceChannels) const { return channelMaskWithin(_mask, deviceChannels); }
    int ChannelCount(int deviceChannels) const { return channelMaskCount(Mask(deviceChannels)); }

    // Each setter notifies DeviceIOStreamChangedEvent only when something changed; the
    // result is that notification's (0 or -946).
    int setName(const QString &name);
    // One channel, or two from firstChannel on; a first channel outside 0..63 is refused
    // with -971.
    int setChannels(int firstChannel, bool stereo);
    int setMask(ChannelMask mask);
    int assign(const DeviceIOStream &other);

private:
    QString _name;
    ChannelMask _mask = 0;
    int _first = 0;
    int _count = 0;
};

class DeviceStreamConfig : public ObservedSubject, public Observer {
public:
    explicit DeviceStreamConfig(bool input = false) : _input(input) {}
    ~DeviceStreamConfig() override;
    DeviceStreamConfig(const DeviceStreamConfig &) = delete;
    DeviceStreamConfig &operator=(const DeviceStreamConfig &) = delete;

    using ObservedSubject::notify;
    // A stream's change goes on to our observers as ChildChangedEvent.
    int notify(ObservedSubject *subject, Event *event) override;

    bool isInput() const { return _input; }
    const QString &Device() const { return _device; }
    const QString &Host() const { return _host; }
    int setInput(bool input);
    int setDeviceName(const QString &device);
    int setHost(const QString &host);

    int StreamCount() const { return _streams.count(); }
    DeviceIOStream *Stream(int index) const { return _streams.at(index); }

    // Copies direction, host, device and all streams, then announces the change once more
    // (also when nothing changed, so observers can rely on one event per assign).
    int assign(const DeviceStreamConfig &other);

    int deviceIndex() const;
    DeviceIOStream *streamByName(const QString &name) const;
    QString streamName(int index) const;
    QStringList streamNames() const;

    // Inserts a copy (a negative index appends); false when the index is beyond the end.
    bool insertStream(int index, const DeviceIOStream &stream);
    bool removeStream(int index);

    // Highest channel any stream uses, -1 without streams; when the configured device is
    // present, channels it does not have do not count.
    int maxChannel() const;

    // Chooses a device: stores its name and this computer's host name, and moves streams
    // that lie beyond the device's channels to channel 0.
    void setDevice(int device);
    // Appends one stream per channel pair of the device (an odd last channel alone).
    bool resetStreams(int device);
    // The display name of each stream's channels on the configured device.
    QStringList streamChannelNames() const;
    // The channel name of the configured device that best matches a preset's stream name.
    QString bestChannelName(const QString &name, int &index) const;

    // A new configuration of that direction with the device's default streams; the caller
    // owns it. Null when the device has no channels in that direction.
    static DeviceStreamConfig *createStreamConfigForDevice(bool input, int device);
    static DeviceStreamConfig *forDevice(bool input, int device) { return createStreamConfigForDevice(input, device); }

    // The children "input" (0 or 1), "device", "host", then one "stream" ("name", "mask")
    // per stream, inside an element the caller opened.
    void write(XML::Output &out) const;
    // Element handler (target: the DeviceStreamConfig); streams read are appended.
    static void read(XML::Element &element, void *config);

private:
    int changed();
    void removeAllStreams();

    bool _input;
    QString _device;
    QString _host;
    vnPtrVector<DeviceIOStream> _streams;
};

// An input and an output configuration, both owned and observed.
class DeviceIOConfig : public ObservedSubject, public Observer {
public:
    DeviceIOConfig();
    ~DeviceIOConfig() override;
    DeviceIOConfig(const DeviceIOConfig &) = delete;
    DeviceIOConfig &operator=(const DeviceIOConfig &) = delete;

    using ObservedSubject::notify;
    int notify(ObservedSubject *subject, Event *event) override;

    DeviceStreamConfig &InputConfig() { return _inputConfig; }
    DeviceStreamConfig &OutputConfig() { return _outputConfig; }
    const DeviceStreamConfig &InputConfig() const { return _inputConfig; }
    const DeviceStreamConfig &OutputConfig() const { return _outputConfig; }

    // "inputConfig" and "outputConfig", inside an element the caller chose (a channel
    // preset's root).
    void write(XML::Output &out) const;
    // Element handler (target: the DeviceIOConfig) for that element.
    static void read(XML::Element &element, void *io);

private:
    DeviceStreamConfig _inputConfig{true};
    DeviceStreamConfig _outputConfig{false};
};
