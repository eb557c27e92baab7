#pragma once
// What the region commands that give a region its audio file carry in the journal: the
// file, the first sample used and the length. A file inside the project directory is
// written relative to it, as the clip's own element does, so a journal still replays after
// the project directory was moved or copied.

#include "basic/Uid.h"

#include <QString>

#include <cstdint>

class AudioFileHandle;
class CommandLogWriter;

namespace XML {
class Element;
}

struct RegionExecInfo {
    QString filename; // full path
    int32_t firstsample = 0;
    int32_t length = 0; // -1: up to the end of the file

    // "filename", "firstsample" and "length", in that order.
    void write(CommandLogWriter &writer) const;
    // The three children by name, the file name made absolute again.
    void read(XML::Element &element, const char *uidName, Uid *uid, int *idx);
};

// The path as the journal stores it: relative to the open project's directory when the
// file lies inside it, else unchanged.
QString journalFileName(const QString &path);
// The path a journal name stands for: a relative name lies in the open project's directory;
// an absolute name of a file that is gone is looked for there under its last component (a
// project copied with its journal); anything else is used as written.
QString resolveJournalFileName(const QString &name);

// Undo puts a region back on a file it may have let go of meanwhile. A silent placeholder
// forgets the length it had grown to once its last use is given back, and would then refuse
// the very stretch it stood in for; so a placeholder named by filename is held open in hold
// and grown to firstsample + length, until the region has taken its own use. Any other
// file is left alone: it keeps its length on disk.
void holdPlaceholder(AudioFileHandle &hold, const QString &filename, int32_t firstsample, int32_t length);
