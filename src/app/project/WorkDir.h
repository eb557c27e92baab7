#pragma once
// The working directory of new projects is a user setting and may point anywhere, also at
// a folder full of the user's own files. Only a directory this program made, or found
// empty, carries the hidden marker; only there does clearing remove every plain file. In
// an unmarked directory clearing removes the project's own files and nothing else.

#include <QString>

extern const char *const kWorkDirMarker; // ".reelmonarch-workdir"

// Creates the directory when missing; marks it when it was made now or is empty. True when
// the directory is marked afterwards.
bool claimWorkDir(const QString &dir);
bool isMarkedWorkDir(const QString &dir);
void unmarkWorkDir(const QString &dir);
// A file a project directory holds of its own: its documents, journals and journal copies,
// snapshots, the ".pjx" marker, "settings.xml" and its ".log" (compared without case).
bool isProjectOwnFile(const QString &fileName);
// Whether the directory holds a plain file that is not the project's own nor the marker.
bool holdsForeignFiles(const QString &dir);
// Marked: every plain file except the marker; else the project's own files, and each other
// file is logged and kept. Errors are ignored, as the callers do.
void clearWorkDir(const QString &dir);
// The directory with one "/" at its end, as project directories are kept; empty stays empty.
QString withSlash(QString dir);
