#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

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
extern "C" const char *__tsan_default_options()
{
    return "suppressions=" RM_SOURCE_DIR "/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1";
}

// Widgets need a platform even where no display exists; the offscreen one paints into memory.
int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
