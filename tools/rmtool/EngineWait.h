#pragma once
// The null device's after-callback of the subcommands that drive an engine faster than real
// time: each block waits for the async pass, so the reads and writes keep up with the device.

#include "engine/core/BaseEngine.h"

namespace rmtool {

inline void waitForAsyncPass(void *engine)
{
    static_cast<BaseEngine *>(engine)->waitForAsyncPass(5000);
}

} // namespace rmtool
