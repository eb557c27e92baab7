#pragma once
// What tells rmtool from rmtool-window: rmtool has the subcommands that need neither windows
// nor sound cards and links neither, so it starts as fast as a program on Qt Core; for every
// other subcommand it runs rmtool-window, which has them all, in its place.

#include <QCoreApplication>

#include <memory>

namespace rmtool {

// The application object of a run: a widget application for a subcommand that draws.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool needsGui);
// rmtool: replaces this process by rmtool-window beside it with the same arguments (the
// process stays the same for whoever waits on it or kills it); returns only when that
// program cannot be started. rmtool-window: returns at once.
void runElsewhere(char **argv);

} // namespace rmtool
