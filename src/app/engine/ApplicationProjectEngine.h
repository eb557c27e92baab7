#pragma once
// The application engine behind the controller's view of it. The engine is made without a
// project; the controller attaches one through setDocument as it attaches it everywhere.

#include "app/engine/ProjectEngine.h"
#include "engine/device/AudioStreamDevice.h"

#include <memory>

class MTEngine;

class ApplicationProjectEngine : public IProjectEngine {
public:
    // Without a device the engine plays on the configured sound card.
    explicit ApplicationProjectEngine(MT *owner, std::unique_ptr<AudioStreamDevice> device = nullptr);
    ~ApplicationProjectEngine() override;

    int Status() override;
    int setDeviceConfig(const AudioDeviceConfig &config) override;
    const AudioDeviceConfig &DeviceConfig() override;
    UIRealtimeEngineInterface *UIEngine(int index) override;
    int WaveInputLevel(LevelInfos &out) override;
    int WaveOutputLevel(LevelInfos &out) override;
    int resetMargins() override;
    bool StreamLatencies(double &in, double &out) override;
    void setDocument(const ref_ptr<MTDoc> &doc) override;
    IMidiOutProcessor *midiOutProcessor() override;
    int isFormatSupported(const AudioDeviceConfig &config) override;
    MTEngine *engine() const { return _engine.get(); }
    MTEngine *recordEngine() override { return _engine.get(); }

private:
    std::unique_ptr<MTEngine> _engine;
};
