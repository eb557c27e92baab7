#pragma once
// The program entry of the editor: from the command line to the running event loop and
// back to an exit code.

#include <QString>

// 1 when the "wavefile" plug-in cannot be loaded or another instance runs with "-Single",
// 2 when a screenshot cannot be written, otherwise the event loop's result.
int runEditor(int argc, char **argv);

// The languages the program offers, in the order the settings dialog lists them.
void registerLanguages();

// The version text: "reelMonarch v1.45.2223 (Jul 13 2019)".
QString buildVersionString();
