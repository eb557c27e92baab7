#pragma once
// The known files of a project directory. Writers and readers have always spelled some of
// them differently ("masterfx.xml" written, "MasterFX.xml" asked for), and projects copied
// from other systems may carry any letter case: a known file is looked up by its exact name
// first, then among the directory's entries ignoring case.

#include <QString>

// The path of the file, or empty when the directory holds no entry of that name in any
// letter case. dir may end with "/" or not.
QString findProjectFile(const QString &dir, const QString &name);

// The path of the directory's entry of that name in any letter case, whatever it is: a file,
// a folder, a device, or a link that leads nowhere or in a circle. Empty when there is none.
// Where a known file is there but cannot be read, this tells it from a missing one.
QString findProjectEntry(const QString &dir, const QString &name);
