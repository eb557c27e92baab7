/*
 * Chooses the engine a controller gets: createProjectEngine calls the factory last stored by
 * setProjectEngineFactory, or makes a NullProjectEngine while none is stored, so a factory must be
 * set before the engine is created.
 */
#include "app/engine/ProjectEngine.h"

#include "app/project/MTDoc.h"
#include "app/engine/ApplicationProjectEngine.h"

namespace {

ProjectEngineFactory &installedFactory()
{
    static ProjectEngineFactory factory;
    return factory;
}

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
    // The move above leaves the stored function unspecified until this assignment; an empty
    // factory restores the fallback.
    installedFactory() = std::move(factory);
    return previous;
}
