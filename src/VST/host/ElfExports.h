#pragma once
// Tells plug-in libraries from helper libraries without loading them: the scan must never
// run a library's constructors just to learn that it offers no plug-in.

#include <QString>

enum class ElfEntry {
    NotElf,        // unreadable or not an ELF shared object: loading it cannot work
    NoEntryPoint,  // a library that exports neither "VSTPluginMain" nor "main"
    HasEntryPoint, // exports one of them (or keeps no section table to tell)
};

// Reads the dynamic symbol table of the file; every offset is checked against the file size.
ElfEntry vstEntryOf(const QString &path);
