#pragma once
// Sound cards a tool run is given in a file instead of asking the sound system, so that the
// dialogs can be driven the same on every machine.

#include "basic/AudioDevices.h"

#include <QList>
#include <QString>

#include <vector>

namespace rmtool {

struct ListedCard {
    QString name;
    int inputs = 0;
    int outputs = 0;
    // Sample rates the card serves; empty where the tool does not ask.
    QList<int> rates;
};

class ListedCards : public IAudioDeviceInfo {
public:
    int deviceCount() const override { return int(cards.size()); }
    QString deviceName(int i) const override { return ok(i) ? cards[size_t(i)].name : QString(); }
    int maxInputChannels(int i) const override { return ok(i) ? cards[size_t(i)].inputs : 0; }
    int maxOutputChannels(int i) const override { return ok(i) ? cards[size_t(i)].outputs : 0; }
    bool namesChannels(int) const override { return false; }
    int channelName(int, int, bool, QString &) const override { return -1; }
    int loadDeviceInfo(int) override { return 0; }
    bool openMixer(int, bool) override { return false; }
    bool ok(int i) const { return i >= 0 && i < deviceCount(); }
    std::vector<ListedCard> cards;
};

} // namespace rmtool
