/*
 * Passes the controller's engine calls on to an owned MTEngine and hands its results back
 * unchanged. Two calls differ: the MIDI output is settled by the engine's type at compile time,
 * and the format check goes to a static function of BaseEngine without using the owned engine.
 */
#include "app/engine/ApplicationProjectEngine.h"

#include "engine/core/BaseEngine.h"

#include "app/engine/MTEngine.h"
#include "engine/midi/MidiOutput.h"

#include <type_traits>

namespace {

// The engine sends time code once it is a MIDI output processor.
template <class Engine>
IMidiOutProcessor *midiOutOf(Engine *engine)
{
    // The branch not taken is discarded at compile time; with a plain if, returning an engine of
    // an unrelated type would not compile. Callers get null in that case.
    if constexpr (std::is_base_of_v<IMidiOutProcessor, Engine>)
        return engine;
    else
        return nullptr;
}

} // namespace

ApplicationProjectEngine::ApplicationProjectEngine(MT *owner, std::unique_ptr<AudioStreamDevice> device)
    : _engine(std::make_unique<MTEngine>(owner, nullptr, std::move(device)))
{
}

// Defined here because the header only forward-declares MTEngine, and unique_ptr needs the
// complete type to delete it.
ApplicationProjectEngine::~ApplicationProjectEngine() = default;

int ApplicationProjectEngine::Status() { return _engine->Status(); }
int ApplicationProjectEngine::setDeviceConfig(const AudioDeviceConfig &config) { return _engine->setDeviceConfig(config); }
const AudioDeviceConfig &ApplicationProjectEngine::DeviceConfig() { return _engine->DeviceConfig(); }
UIRealtimeEngineInterface *ApplicationProjectEngine::UIEngine(int index) { return _engine->UIEngine(index); }
int ApplicationProjectEngine::WaveInputLevel(LevelInfos &out) { return _engine->WaveInputLevel(out); }
int ApplicationProjectEngine::WaveOutputLevel(LevelInfos &out) { return _engine->WaveOutputLevel(out); }
int ApplicationProjectEngine::resetMargins() { return _engine->resetMargins(); }
bool ApplicationProjectEngine::StreamLatencies(double &in, double &out) { return _engine->StreamLatencies(in, out); }
void ApplicationProjectEngine::setDocument(const ref_ptr<MTDoc> &doc) { _engine->setDocument(doc); }
IMidiOutProcessor *ApplicationProjectEngine::midiOutProcessor() { return midiOutOf(_engine.get()); }

int ApplicationProjectEngine::isFormatSupported(const AudioDeviceConfig &config)
{
    return BaseEngine::isFormatSupported(config);
}
