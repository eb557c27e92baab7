#pragma once
// Merges through an effect stack and a time stretcher: the engines come from the effect
// bounce. While such a render runs, the real-time output must not run the same stack at
// the same time, so the tools switch the application engine's effect mode off when they
// make an effect engine and put the mode of before back as soon as the last such engine
// is deleted (after each render), not only when the tools go: a window that keeps one
// tools object would otherwise leave the real-time effects off.

#include "control/MergeTools.h"

#include "VST/FXStackDoc.h"

#include <memory>

// The application engine's effect-mode switch as the merge sees it (0 none, 1 master,
// 2 cutter 1, 3 cutter 2).
class IFXModeSwitch {
public:
    virtual ~IFXModeSwitch() = default;
    virtual int FXMode() = 0;
    virtual void setFXMode(int mode) = 0;
};

class FXMergeTools : public MergeTools {
public:
    // fxSwitch may be null (no real-time output to keep apart, as in rmtool).
    FXMergeTools(IMergeController *controller, IFXModeSwitch *fxSwitch);
    ~FXMergeTools() override;

    // The stack the renders go through; null renders no effects.
    void setFXStack(ref_ptr<FXStackDoc> stack) { _stack = stack; }
    // 1.0 (compared exactly) makes no stretcher.
    void setTempoRatio(double ratio) { _tempo = ratio; }
    // Render the effects' tail until it falls silent instead of the stack's fixed tail.
    void setRenderUntilSilence(bool on) { _untilSilence = on; }

    UIBounceEngineInterface *createClipEngine(ref_ptr<ClipDoc> clip) override;
    UIBounceEngineInterface *createArrangementEngine(ref_ptr<ArrangerDoc> arrangement) override;

protected:
    double renderTempo() const override { return _tempo; }

private:
    class SwitchingEngine;
    // Shared with the effect engines, which may outlive the tools (mergeTake2File leaves its
    // engine to the caller).
    struct SwitchState {
        IFXModeSwitch *fxSwitch = nullptr;
        int savedMode = 0;
        int liveEngines = 0; // effect engines made and not yet deleted
        void engineMade();
        void engineGone();
    };
    bool needsEffectEngine() const;

    std::shared_ptr<SwitchState> _switch;
    ref_ptr<FXStackDoc> _stack;
    double _tempo = 1.0;
    bool _untilSilence = false;
};
