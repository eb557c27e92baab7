#pragma once
// What the application's merge tools need of the program around them: the progress and
// database answers, the engine's real-time effect switch, the current project's effect
// stacks and the settings. The main controller implements it; tests and rmtool give their
// own. GUI thread only.

#include "basic/ref_ptr.h"

class FXStackDoc;
class IFXModeSwitch;
class IMergeController;
class MTSettings;

class IMergeHost {
public:
    virtual ~IMergeHost() = default;
    virtual IMergeController *mergeController() = 0;
    // Null when no real-time output runs (nothing to keep apart from a render).
    virtual IFXModeSwitch *fxModeSwitch() = 0;
    // The current project's stack of an effect mode (1 master, 2 cutter 1, 3 cutter 2);
    // null for 0, without a project or without that stack.
    virtual ref_ptr<FXStackDoc> fxStack(int mode) = 0;
    virtual const MTSettings &settings() = 0;
};
