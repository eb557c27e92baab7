#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Widgets need a platform even where no display exists; the offscreen one paints into memory.
int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
