/*
 * Counts the holders of PortAudio under a mutex: the first acquire initialises it, the last
 * release terminates it unless markAbandoned was called.
 */
#include "basic/PortAudioLibrary.h"

#include <portaudio.h>

#include <atomic>
#include <mutex>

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
        const PaError err = Pa_Initialize();
        if (err != paNoError)
            return int(err);
    }
    // Reached only on success, so a failed acquire must not be paired with release.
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

} // namespace portaudio
