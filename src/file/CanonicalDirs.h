#pragma once
// Canonical forms of directories, remembered while a document is being loaded.
//
// Every region of an arrangement names its audio file, and the factory keys open files by
// their canonical directory: resolving that costs one system call per path component.
// An hour-long arrangement names the same few directories thousands of times, so during a
// load each directory is resolved once, and each file path's key is made once. Outside a load nothing is remembered: a directory
// renamed or a link re-pointed later is seen at the next open.

#include <QString>

// While at least one scope lives (in any thread), canonicalDirectory answers each
// directory string from memory after its first lookup; the last scope to end forgets all.
class CanonicalDirScope {
public:
    CanonicalDirScope();
    ~CanonicalDirScope();
    CanonicalDirScope(const CanonicalDirScope &) = delete;
    CanonicalDirScope &operator=(const CanonicalDirScope &) = delete;
};

// The canonical path of an absolute directory (symbolic links resolved), or an empty
// string when it does not exist.
QString canonicalDirectory(const QString &dir);

// Whether a file or folder is at path. While a scope lives each absolute path string is
// asked once: the thousands of regions of one arrangement name the same few files.
bool rememberedExists(const QString &path);

// The key make gives for an absolute file path. While a scope lives it is made once per
// path string: the thousands of regions of one file ask for the same key.
QString rememberedFileKey(const QString &path, QString (*make)(const QString &));
