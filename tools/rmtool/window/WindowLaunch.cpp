/*
 * Makes the run's Qt application object, with GUI support only when needsGui asks for it; the
 * offscreen default must be set before QApplication reads the platform.
 */
#include "Launch.h"

#include <QApplication>

#include <cstdlib>

namespace rmtool {

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool needsGui)
{
    if (!needsGui)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::make_unique<QApplication>(argc, argv);
}

void runElsewhere(char **)
{
}

} // namespace rmtool
