#include "sound/PortAudioLibrary.h"

#include <gtest/gtest.h>
#include <portaudio.h>

#include <vector>

namespace {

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

} // namespace
