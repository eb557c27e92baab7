// Test VST 2 libraries whose entry point never gives a plug-in: RMVST_BAD_SEGV writes through
// a null pointer (a segfault, as broken plug-ins do), RMVST_BAD_HANG never returns. Whatever
// loads one of them is lost, so only the scanner processes of the catalogue may load them.

#include "VST/host/vst2abi.h"

#include <chrono>
#include <thread>

extern "C" __attribute__((visibility("default"))) vst2::Effect *VSTPluginMain(vst2::HostCallback host)
{
    if (!host)
        return nullptr;
#if RMVST_BAD_SEGV
    volatile int *nowhere = nullptr;
    *nowhere = 1;
#elif RMVST_BAD_HANG
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
#endif
    return nullptr;
}
