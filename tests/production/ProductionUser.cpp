// Loaded into the editor (LD_PRELOAD) by the production test: a user on a thread of its own
// who works through the part of the production that PRODUCTION_PART names, only through
// the windows, and ends the program with a message naming the step it could not do.

#include "ProductionSteps.h"
#include "UserKit.h"

#include <QCoreApplication>

#include <thread>

namespace {

void startUser()
{
    const QString part = qEnvironmentVariable("PRODUCTION_PART");
    if (part.isEmpty())
        return;
    std::thread([part] {
        production::runPart(part);
    }).detach();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startUser)
