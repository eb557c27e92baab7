#pragma once
// Directory paths as the documents and settings store them: "/" separators and one
// trailing "/", so that a file name can be appended without thinking about separators.

#include <QString>

// "\" becomes "/", and a trailing "/" is added when missing. An empty path stays empty:
// it means "no directory", and turning it into "/" would silently name the root.
QString normalizeDirPath(const QString &path);

// The absolute form of a directory (Qt's absolute path: "." and ".." removed, symbolic
// links not resolved) passed through normalizeDirPath. Empty stays empty.
QString absoluteDirPath(const QString &path);
