#pragma once
// Sound cards as the device queries see them, described by the test: names and channel
// counts. Installed with setAudioDeviceInfo, it stands for PortAudio's device list.

#include "basic/AudioDevices.h"

#include <QString>

#include <vector>

namespace rmtest {

class FakeSoundCards : public IAudioDeviceInfo {
public:
    struct Card {
        QString name;
        int inputs;
        int outputs;
    };
    FakeSoundCards() = default;
    explicit FakeSoundCards(std::vector<Card> list) : cards(std::move(list)) {}

    int deviceCount() const override { return int(cards.size()); }
    QString deviceName(int i) const override { return ok(i) ? cards[size_t(i)].name : QString(); }
    int maxInputChannels(int i) const override { return ok(i) ? cards[size_t(i)].inputs : 0; }
    int maxOutputChannels(int i) const override { return ok(i) ? cards[size_t(i)].outputs : 0; }
    bool namesChannels(int) const override { return false; }
    int channelName(int, int, bool, QString &) const override { return -1; }
    int loadDeviceInfo(int) override { return 0; }
    bool openMixer(int, bool) override { return false; }

    std::vector<Card> cards;

private:
    bool ok(int i) const { return i >= 0 && i < deviceCount(); }
};

} // namespace rmtest
