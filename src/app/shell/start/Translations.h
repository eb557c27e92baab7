#pragma once
// Language sources (".ts") beside the program are compiled into their ".qm" form at start-up
// when they are newer than it.

#include <QString>

// Makes sure the compiled translation beside a ".ts" source is current: 0 when it is or was
// rebuilt, -982 when the source is missing or unreadable, -984 when the ".qm" cannot be
// written.
int compileTranslation(const QString &tsPath);
// Releases source into target with Qt's lrelease (unfinished texts left out): 0, -982, -984.
int convertTranslation(const QString &source, const QString &target);
