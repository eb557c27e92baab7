#pragma once
// The harnesses that drive widgets (views, lists, the arranger with its controller) need
// a widget application on the offscreen platform; it must exist before anything else makes
// a plain core application.

#include "FuzzSupport.h"

#include <QApplication>

#include <cstdlib>

namespace fuzzsupport {

inline void ensureWidgetApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);
}

} // namespace fuzzsupport
