#include "OwnProcess.h"
#include "ReadOnlyFolder.h"
#include "TestUtil.h"
#include "TestWatchdog.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>

// Sanitizer defaults for every test program (the environment can still override them).
// Suppressions name only third-party libraries; see the two files.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" RM_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
// The watchdog's thread runs in every test program, so each fork is one of a program with
// threads; the children the tests start go on to threads of their own (a plug-in scan), which
// ThreadSanitizer ends unless told that this is expected.
extern "C" const char *__tsan_default_options()
{
    return "suppressions=" RM_SOURCE_DIR "/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0";
}

// Widgets need a platform even where no display exists; the offscreen one paints into memory.
int main(int argc, char **argv)
{
    // As root, what the tests mount (small disks, read-only folders) stays inside this
    // process, before any thread exists to keep the old mounts.
    rmtest::enterOwnMountNamespace();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // ctest's registration asks what there is to run, before any widget exists.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--rm_list_tests") == 0)
            return rmtest::listTestsForCtest(rmtest::ownProcessMarks(), std::cout, std::cerr);
    // Where a process was killed while it made JACK's metadata database, every test that
    // opens the sound devices (PortAudio asks JACK) would wait 18 s for it.
    rmtest::removeUnfinishedJackMetadata();
    if (const int limit = rmtest::testTimeoutSeconds(); limit > 0) {
        // gtest owns its listeners; the watchdog lives until the static destructors run.
        auto *watchdog = new rmtest::TestWatchdog(std::chrono::seconds(limit));
        watchdog->arm("the start of the program");
        rmtest::TestWatchdog::setForProgram(watchdog);
        ::testing::UnitTest::GetInstance()->listeners().Append(watchdog);
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
