#pragma once
// What the routing documents and dialogs ask of the audio-device layer: which devices
// exist, how many channels they have in each direction and what their channels are called.
// Everything goes through IAudioDeviceInfo so that tests can describe any sound card; the
// sound layer (sound/, installed in every program that links it) asks PortAudio.

#include <QString>
#include <QStringList>

#include "basic/ChannelMask.h"

class IAudioDeviceInfo {
public:
    virtual ~IAudioDeviceInfo() = default;

    virtual int deviceCount() const = 0;
    virtual QString deviceName(int device) const = 0;
    virtual int maxInputChannels(int device) const = 0;
    virtual int maxOutputChannels(int device) const = 0;

    // Devices whose driver names each channel (the ASIO kind). PortAudio on Linux has no
    // such devices; their branch of channelNames stays for layers that do.
    virtual bool namesChannels(int device) const = 0;
    // 0 and the name; kNotInitialised while the driver information is not loaded yet;
    // another negative code when the channel has no name.
    virtual int channelName(int device, int channel, bool input, QString &name) const = 0;
    // The on-demand loader for devices that answered kNotInitialised.
    virtual int loadDeviceInfo(int device) = 0;

    // Opens the system's mixer for the device; false when there is none to open.
    virtual bool openMixer(int device, bool input) = 0;

    static constexpr int kNotInitialised = -10000;
};

// The layer in use: the one a test installed, else the sound layer's (PortAudio); a program
// without the sound layer sees no devices.
IAudioDeviceInfo &audioDeviceInfo();
// Not owned; null goes back to the sound layer's.
void setAudioDeviceInfo(IAudioDeviceInfo *info);
// The sound layer's, installed by it.
void setDefaultAudioDeviceInfo(IAudioDeviceInfo &(*layer)());
// Whether devices are known at all: false in a program without the sound layer (and no test
// layer), where a device that is not listed may well exist.
bool haveAudioDeviceLayer();

// Channel-name flags of channelNames.
enum ChannelNameFlags {
    CHANNELS_SINGLE = 1,      // every channel on its own
    CHANNELS_PAIRS = 2,       // every channel pair
    CHANNELS_ODD_SINGLE = 4,  // an odd last channel on its own
};

int inputChannelCount(int device);
int outputChannelCount(int device);
inline int channelCount(int device, bool input) { return input ? inputChannelCount(device) : outputChannelCount(device); }

// Devices with more than one channel in that direction only; -1 / empty otherwise.
int findInputDevice(const QString &name);
int findOutputDevice(const QString &name);
inline int inputDeviceIndexByName(const QString &name) { return findInputDevice(name); }
inline int outputDeviceIndexByName(const QString &name) { return findOutputDevice(name); }
QString inputDeviceName(int device);
QString outputDeviceName(int device);

// The output side of the same sound card: with PortAudio on Linux a duplex device is one
// index, so this is the input device itself when it can play, else -1.
int pairedOutputDevice(int inputDevice);

// German display names of a device's channels (see ChannelNameFlags); a negative count
// means every channel from the first on.
QStringList channelNames(int device, bool input, int flags, int first = 0, int count = -1);
// The display name of the channels a stream uses; channels beyond the device are ignored.
QString channelNameOfMask(int device, bool input, ChannelMask mask);

// Opens the system mixer for the device (nothing for -1); true when one was started.
bool openDeviceMixer(int device, bool input, void *parentWindow = nullptr);

// How well two device or channel names match: 10000 per shared word, minus one per word
// of the longer name that the other lacks; 10000 for names equal but for white space.
int deviceNameMatchScore(const QString &a, const QString &b);
