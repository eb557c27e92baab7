#include "app/ProjectEngine.h"

#include "app/MTDoc.h"
#include "app/engine/MTEngine.h"
#include "engine/midi/MidiOutput.h"

#include <type_traits>

namespace {

ProjectEngineFactory &installedFactory()
{
    static ProjectEngineFactory factory;
    return factory;
}

} // namespace

namespace {

// The engine sends time code once it is a MIDI output processor.
template <class Engine>
IMidiOutProcessor *midiOutOf(Engine *engine)
{
    if constexpr (std::is_base_of_v<IMidiOutProcessor, Engine>)
        return engine;
    else
        return nullptr;
}

// The application engine behind the controller's view of it. The engine is made without a
// project; the controller attaches one through setDocument as it attaches it everywhere.
class ApplicationProjectEngine : public IProjectEngine {
public:
    explicit ApplicationProjectEngine(MT *owner) : _engine(std::make_unique<MTEngine>(owner, nullptr)) {}
    int Status() override { return _engine->Status(); }
    int setDeviceConfig(const AudioDeviceConfig &config) override { return _engine->setDeviceConfig(config); }
    const AudioDeviceConfig &DeviceConfig() override { return _engine->DeviceConfig(); }
    UIRealtimeEngineInterface *UIEngine(int index) override { return _engine->UIEngine(index); }
    int WaveInputLevel(LevelInfos &out) override { return _engine->WaveInputLevel(out); }
    int WaveOutputLevel(LevelInfos &out) override { return _engine->WaveOutputLevel(out); }
    int resetMargins() override { return _engine->resetMargins(); }
    bool StreamLatencies(double &in, double &out) override { return _engine->StreamLatencies(in, out); }
    void setDocument(const ref_ptr<MTDoc> &doc) override { _engine->setDocument(doc); }
    IMidiOutProcessor *midiOutProcessor() override { return midiOutOf(_engine.get()); }

private:
    std::unique_ptr<MTEngine> _engine;
};

} // namespace

std::unique_ptr<IProjectEngine> createApplicationEngine(MT *owner)
{
    return std::make_unique<ApplicationProjectEngine>(owner);
}

int NullProjectEngine::WaveInputLevel(LevelInfos &out)
{
    out.clear();
    return 0;
}

int NullProjectEngine::WaveOutputLevel(LevelInfos &out)
{
    out.clear();
    return 0;
}

std::unique_ptr<IProjectEngine> createProjectEngine(MT *owner)
{
    if (installedFactory())
        return installedFactory()(owner);
    // The application engine takes this place once it exists.
    return std::make_unique<NullProjectEngine>();
}

ProjectEngineFactory setProjectEngineFactory(ProjectEngineFactory factory)
{
    ProjectEngineFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}
