#pragma once
// A time limit for each test of a test program, kept by a thread of its own. ctest runs a
// whole suite in one process, so its own time-out has to allow for the longest suite; a test
// that hangs would cost all of that. The watchdog allows each test (and the program's start
// and end) a few minutes; past that it names the test, kills the processes the program
// started (a JACK server, a tool) and ends the program, so ctest reports the suite failed.
// RM_TEST_TIMEOUT (seconds) sets the limit; 0 switches the watchdog off (for a debugger).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace rmtest {

constexpr int kDefaultTestTimeoutSeconds = 180;

// The limit of one test: RM_TEST_TIMEOUT when set to a number, else the default.
int testTimeoutSeconds();

// Called by a test that works through long steps of its own (a child program for each, say)
// after each step: a test that gets on is not hanging, and its limit starts anew for the next
// step. Nothing happens where no watchdog runs.
void testMadeProgress();

// Kills the processes this program started and theirs. The number of processes killed.
int killChildProcesses();

class TestWatchdog : public ::testing::EmptyTestEventListener {
public:
    // exitCode is what the program ends with once the limit has passed.
    explicit TestWatchdog(std::chrono::milliseconds limit, int exitCode = 124);
    ~TestWatchdog() override;
    TestWatchdog(const TestWatchdog &) = delete;
    TestWatchdog &operator=(const TestWatchdog &) = delete;

    // Starts the limit anew for the phase named.
    void arm(const std::string &what);
    void disarm();
    // Starts the limit anew for the phase under way, if one is watched.
    void madeProgress();

    // The watchdog of this program's tests (testmain.cpp), which testMadeProgress() re-arms.
    static void setForProgram(TestWatchdog *watchdog);

    void OnTestProgramStart(const ::testing::UnitTest &) override { arm("the start of the program"); }
    void OnTestStart(const ::testing::TestInfo &info) override;
    void OnTestEnd(const ::testing::TestInfo &) override { arm("the time between two tests"); }
    void OnTestProgramEnd(const ::testing::UnitTest &) override { arm("the end of the program"); }

    // Called instead of ending the program (for the watchdog's own tests).
    void setOnExpiry(std::function<void(const std::string &what)> onExpiry);

private:
    void watch();

    std::chrono::milliseconds _limit;
    int _exitCode;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::chrono::steady_clock::time_point _until;
    std::string _what;
    bool _armed = false;
    bool _stop = false;
    std::function<void(const std::string &)> _onExpiry;
    std::thread _thread;
};

} // namespace rmtest
