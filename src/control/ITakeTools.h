#pragma once
// The merge tools as a cutter makes takes with them: the render itself (MergeTools), the
// effect stack and tempo of the next render, and the take-file dialog. The program's merge
// tools live above the cutters; the box hands a cutter a fresh set for each take.

#include "basic/types.h"
#include "control/MergeTools.h"

#include <QString>

struct AudioFormat;

class ITakeTools {
public:
    virtual ~ITakeTools() = default;
    virtual MergeTools &tools() = 0;
    // 0 no effects, 2 the first cutter's stack, 3 the second's.
    virtual void setFXMode(int mode) = 0;
    virtual void setTempoRatio(double ratio) = 0;
    // The take-file dialog: sets channelMode, format, the effect mode and the tempo; the
    // chosen absolute path, empty when cancelled.
    virtual QString askTakeFileName(int sourceChannels, int &channelMode, LocatorPos length, AudioFormat &format,
                                    int fxModeIfEffects) = 0;
    // Where takes go: the current project's folder; empty without a project.
    virtual QString takeDir() = 0;
};
