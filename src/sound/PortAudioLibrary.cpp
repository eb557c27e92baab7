#include "sound/PortAudioLibrary.h"

#include <portaudio.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
std::mutex g_mutex;
int g_holders = 0;
std::atomic<bool> g_abandoned{false};
} // namespace

namespace portaudio {

int acquire()
{
    std::lock_guard lock(g_mutex);
    if (g_holders == 0) {
        const int err = initializeRetried([] { return int(Pa_Initialize()); },
                                          [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
        if (err != paNoError)
            return int(err);
    }
    ++g_holders;
    return 0;
}

void release()
{
    std::lock_guard lock(g_mutex);
    if (g_holders <= 0)
        return;
    if (--g_holders == 0 && !g_abandoned.load())
        Pa_Terminate();
}

void markAbandoned()
{
    g_abandoned.store(true);
}

bool abandoned()
{
    return g_abandoned.load();
}

int initializeRetried(int (*init)(), void (*sleepMs)(int))
{
    // A JACK server gives a new client twenty of its periods to activate (107 ms at 256
    // frames) and a loaded machine misses that now and then; a failed initialisation leaves
    // nothing behind, so it is simply tried again a little later.
    int err = init();
    for (int attempt = 1; err == paUnanticipatedHostError && attempt < 3; ++attempt) {
        sleepMs(100 * attempt);
        err = init();
    }
    return err;
}

} // namespace portaudio
