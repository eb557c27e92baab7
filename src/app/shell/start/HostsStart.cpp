// Compiled into every program that links the program's start (not into the library): the
// main window finds the application's hosts in place before main() runs.

#include "app/host/ApplicationHosts.h"

namespace {

const bool g_applicationHostsInstalled = (installApplicationHosts(), true);

} // namespace
