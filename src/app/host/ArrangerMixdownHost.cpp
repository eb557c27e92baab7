// The arranger's mixdowns, clip mixer and pool as the application gives them: the merge
// tools over the main controller's progress and the engine's effect switch, the project's
// directory and master effects, the pool's controller.

#include "app/host/ArrangerHost.h"
#include "app/shell/MT.h"
#include "app/project/MTDoc.h"
#include "app/engine/ProjectEngine.h"
#include "app/engine/MTEngine.h"
#include "basic/resultcodes.h"
#include "box/ClipBoardControl.h"
#include "control/IMergeHost.h"
#include "control/settings/MTSettings.h"
#include "recording/ClipMixer.h"
#include "recording/MixdownTools.h"
#include "VST/FXStackDoc.h"

namespace {

class AppMergeHost : public IMergeHost {
public:
    explicit AppMergeHost(MT &mt) : _mt(mt) {}
    IMergeController *mergeController() override { return &_mt; }
    IFXModeSwitch *fxModeSwitch() override { return _mt.Engine() ? _mt.Engine()->recordEngine() : nullptr; }
    ref_ptr<FXStackDoc> fxStack(int mode) override
    {
        return mode == 1 && _mt.Doc() ? _mt.Doc()->MasterFXStack() : nullptr;
    }
    const MTSettings &settings() override { return *_mt.Settings(); }

private:
    MT &_mt;
};

// The tools keep the host they were made with for their whole life.
class AppMixdownTools : private AppMergeHost, public MixdownTools {
public:
    explicit AppMixdownTools(MT &mt) : AppMergeHost(mt), MixdownTools(static_cast<AppMergeHost &>(*this)) {}
};

} // namespace

std::unique_ptr<IMixdownTools> ArrangerHost::createMergeTools()
{
    return std::make_unique<AppMixdownTools>(*_mt);
}

QString ArrangerHost::projectDir()
{
    return _mt->Doc() ? _mt->projectDir() : QString();
}

bool ArrangerHost::masterFXStack(bool *active)
{
    const ref_ptr<FXStackDoc> stack = _mt->Doc() ? _mt->Doc()->MasterFXStack() : nullptr;
    if (active)
        *active = stack && stack->hasActiveEffect();
    return bool(stack);
}

int ArrangerHost::addTakeFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &take)
{
    take = nullptr;
    auto *pool = dynamic_cast<MTClipBoardControl *>(_mt->ClipBoardControl());
    if (!pool)
        return rc::NO_OBJECT;
    return pool->addClipFromFile(path, title, false, &take, true);
}

IClipBoardControl *ArrangerHost::clipPool()
{
    return _mt->ClipBoardControl();
}

IClipMixerWindow *ArrangerHost::createClipMixer(IClipMixerHost &host, QWidget *parent)
{
    auto *mixer = new ClipMixer(host, parent, "Clip Mixer", Qt::Dialog | Qt::Tool);
    mixer->setAttribute(Qt::WA_DeleteOnClose);
    return mixer;
}
