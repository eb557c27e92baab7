#include "sound/PortAudioLibrary.h"

#include "support/OwnProcess.h"

#include <gtest/gtest.h>
#include <portaudio.h>

#include <dlfcn.h>

#include <vector>

// The program's calls of Pa_Initialize come here (a definition in the program goes before the
// shared library's): while a test scripts answers, each call takes the next one, and an answer
// of paNoError initialises the real library; otherwise every call goes to the library.
namespace {
std::vector<int> g_scriptedInit;
bool g_scripting = false;
std::size_t g_initCalls = 0;
} // namespace

extern "C" PaError Pa_Initialize(void)
{
    using Init = PaError (*)(void);
    static const Init real = reinterpret_cast<Init>(::dlsym(RTLD_NEXT, "Pa_Initialize"));
    if (!g_scripting)
        return real();
    const std::size_t call = g_initCalls++;
    const int answer = call < g_scriptedInit.size() ? g_scriptedInit[call] : paNoError;
    return answer == paNoError ? real() : PaError(answer);
}

namespace {

// acquire() initialises the library only while nobody holds it: a suite of its own, so that
// no earlier test of the process holds it.
RM_OWN_PROCESS("PortAudioAcquire", "the library must not be held by an earlier test of the process");

// What the fake initialisation answers, one result per call, and the pauses asked for.
std::vector<int> g_answers;
std::size_t g_calls = 0;
std::vector<int> g_pauses;

int fakeInit()
{
    const int r = g_calls < g_answers.size() ? g_answers[g_calls] : paNoError;
    ++g_calls;
    return r;
}

void recordPause(int ms)
{
    g_pauses.push_back(ms);
}

TEST(PortAudioLibrary, AHostApiThatFailsToStartIsTriedAgainAndOtherErrorsAreNot)
{
    struct Case {
        std::vector<int> answers;
        int result;
        std::size_t calls;
        std::vector<int> pauses;
    } cases[] = {
        {{paNoError}, paNoError, 1, {}},
        // JACK's server missed the activation once, twice: found on the next attempt.
        {{paUnanticipatedHostError, paNoError}, paNoError, 2, {100}},
        {{paUnanticipatedHostError, paUnanticipatedHostError, paNoError}, paNoError, 3, {100, 200}},
        // Three failures are the answer; so is any other error at once.
        {{paUnanticipatedHostError, paUnanticipatedHostError, paUnanticipatedHostError, paNoError},
         paUnanticipatedHostError, 3, {100, 200}},
        {{paInsufficientMemory, paNoError}, paInsufficientMemory, 1, {}},
        {{paUnanticipatedHostError, paInternalError, paNoError}, paInternalError, 2, {100}},
    };
    for (const Case &c : cases) {
        g_answers = c.answers;
        g_calls = 0;
        g_pauses.clear();
        EXPECT_EQ(portaudio::initializeRetried(fakeInit, recordPause), c.result) << c.answers.size();
        EXPECT_EQ(g_calls, c.calls) << c.answers.size();
        EXPECT_EQ(g_pauses, c.pauses) << c.answers.size();
    }
}

TEST(PortAudioAcquire, AHostApiThatFailsToStartIsTriedAgainBeforeTheDevicesAreGivenUp)
{
    struct Case {
        const char *what;
        std::vector<int> answers;
        int result;
        std::size_t calls;
    } cases[] = {
        {"at once", {paNoError}, paNoError, 1},
        // A JACK server busy for a moment missed the client's activation, once and twice.
        {"on the second attempt", {paUnanticipatedHostError, paNoError}, paNoError, 2},
        {"on the third attempt", {paUnanticipatedHostError, paUnanticipatedHostError, paNoError}, paNoError, 3},
        {"never", {paUnanticipatedHostError, paUnanticipatedHostError, paUnanticipatedHostError},
         paUnanticipatedHostError, 3},
        {"another error", {paInsufficientMemory}, paInsufficientMemory, 1},
    };
    for (const Case &c : cases) {
        // Given a library whose initialisation answers as scripted
        g_scriptedInit = c.answers;
        g_initCalls = 0;
        g_scripting = true;
        // When the first holder acquires it
        const int r = portaudio::acquire();
        g_scripting = false;
        // Then a failed host API is tried again, and only what still fails is the answer
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(g_initCalls, c.calls) << c.what;
        if (r == paNoError) {
            // The library is held: a second holder does not initialise it again.
            g_scripting = true;
            EXPECT_EQ(portaudio::acquire(), 0) << c.what;
            g_scripting = false;
            EXPECT_EQ(g_initCalls, c.calls) << c.what;
            portaudio::release();
            portaudio::release();
        }
    }
}

} // namespace
