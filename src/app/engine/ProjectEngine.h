#pragma once
// What the main controller needs of the application's sound-card engine: the device side
// (status word, device configuration, the real-time engines by index) and the current
// project, which the engine plays. The application engine implements it; until it is
// plugged in, createProjectEngine gives an engine without a device, which keeps the device
// record it is given and reports no trouble, so the editor runs on machines without sound.

#include "basic/ref_ptr.h"
#include "engine/interface/EngineInterfaces.h"

#include <functional>
#include <memory>

class MT;
#include "app/project/MTDoc.h"

class IMidiOutProcessor;
class MTEngine;

class IProjectEngine : public BaseEngineInterface {
public:
    // Null while no project is attached.
    virtual void setDocument(const ref_ptr<MTDoc> &doc) = 0;
    // What sends the engine's MIDI output (time code, marker commands) on each tick of the
    // MIDI clock, through the output the MIDI devices opened; null when the engine sends none.
    virtual IMidiOutProcessor *midiOutProcessor() { return nullptr; }
    // 0 when the device layer could run the configuration; an engine without a device
    // refuses nothing.
    virtual int isFormatSupported(const AudioDeviceConfig &config) { return 0; }
    // The engine the track recorders join; null for an engine without a device.
    virtual MTEngine *recordEngine() { return nullptr; }
};

// An engine without a device: keeps the configuration and the project it is given.
class NullProjectEngine : public IProjectEngine {
public:
    int Status() override { return 0; }
    int setDeviceConfig(const AudioDeviceConfig &config) override
    {
        _config = config;
        return 0;
    }
    const AudioDeviceConfig &DeviceConfig() override { return _config; }
    UIRealtimeEngineInterface *UIEngine(int) override { return nullptr; }
    int WaveInputLevel(LevelInfos &out) override;
    int WaveOutputLevel(LevelInfos &out) override;
    int resetMargins() override { return 0; }
    bool StreamLatencies(double &, double &) override { return false; }
    void setDocument(const ref_ptr<MTDoc> &doc) override { _doc = doc; }
    const ref_ptr<MTDoc> &Document() const { return _doc; }

private:
    AudioDeviceConfig _config;
    ref_ptr<MTDoc> _doc;
};

// The engine the main controller creates (one per controller). Tests install a factory of
// their own; without one the engine has no device.
using ProjectEngineFactory = std::function<std::unique_ptr<IProjectEngine>(MT *owner)>;
std::unique_ptr<IProjectEngine> createProjectEngine(MT *owner);
// The application's sound-card engine on the configured device (PortAudio); the program
// installs it as the factory before it makes the controller.
std::unique_ptr<IProjectEngine> createApplicationEngine(MT *owner);
// Returns the previous factory.
ProjectEngineFactory setProjectEngineFactory(ProjectEngineFactory factory);
