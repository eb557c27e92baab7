#pragma once
// A file written beside its final name and put in its place by one rename once it is whole.
// Renders run for minutes: a kill, a full disk or the user's cancel at any moment must leave
// under the name the user chose nothing, the file that was there before, or the whole new
// file, never the first part of a render whose header still says it holds no audio. The
// partial file has a hidden name in the same folder (".~NAME", ".~2~NAME", ...), so the
// rename never crosses file systems and the name keeps its extension for the format
// plug-ins. Files written along with it (its display data) are companions: they take their
// places in the same commit, and whatever the old file had there goes.
//
// The partial file is locked for as long as its FileBeside lives; the lock dies with the
// process. A partial file nobody holds is what a kill left behind: the next FileBeside of
// the same target removes it (with its companions, the files named after it), and the
// project's clean-up offers it.
//
// A FileBeside that is destroyed without commit removes what was written.

#include <QString>

#include <utility>
#include <vector>

class FileBeside {
public:
    // Reserves the hidden name by creating it empty and exclusively; reserved() tells
    // whether that worked (the reason is noted, basic/WriteFailure.h).
    explicit FileBeside(const QString &target);
    ~FileBeside();
    FileBeside(const FileBeside &) = delete;
    FileBeside &operator=(const FileBeside &) = delete;

    bool reserved() const { return !_path.isEmpty(); }
    // Where to write: the hidden name, empty when it could not be reserved or was discarded.
    const QString &path() const { return _path; }
    const QString &target() const { return _target; }
    bool committed() const { return _committed; }

    // A file written with the partial one (from) that belongs at to once the target is in
    // place. One that was not written still removes what lies at to: it described the old file.
    void addCompanion(const QString &from, const QString &to);

    // Puts the file in place durably (renameDurably): 0, or -984 (the partial files removed,
    // the reason noted) when nothing was reserved or the sync or rename fails.
    int commit();
    // Removes the partial file and its companions and lets go of the hidden name: from then
    // on it may be another render's, and nothing of this one is removed again.
    void discard();

    // The hidden name of attempt n (0 first) for target; its folder is target's.
    static QString partialName(const QString &target, int attempt = 0);
    // Whether a file name is that of a partial file (".~...").
    static bool isPartialName(const QString &fileName);
    // Whether a partial file is being written: a live FileBeside holds it. A file that
    // cannot be looked at counts as held, so that nothing is removed on a guess.
    static bool isHeld(const QString &path);
    // Removes the partial files of target (every attempt's name) that nobody holds, with
    // their companions; the number of partial files removed.
    static int removeLeftovers(const QString &target);

private:
    void release();

    QString _target;
    QString _path;
    int _fd = -1; // the partial file, locked while this object lives
    std::vector<std::pair<QString, QString>> _companions;
    bool _committed = false;
};

// Puts a file that was written whole under its final name so that a power cut leaves the
// old file or the new one there, never a name that points at nothing: the file's data
// reach the disk first (through fd when it is open, else it is opened for that; Done when
// the writer synced them itself since its last write), then the rename replaces the target
// in one step, then the folder that holds the new name (and the one the name left) is
// synced. Every writer that renames into place goes through here. False, with the reason
// noted (basic/WriteFailure.h), when the sync or the rename fails; the target is then
// untouched. A folder that cannot be synced afterwards is only logged.
enum class DataSync { Now, Done };
bool renameDurably(const QString &from, const QString &to, int fd = -1, DataSync data = DataSync::Now);

// Waits until a folder's entries (a name just created, renamed or removed in it) are on the
// disk. False, and logged, when the folder cannot be opened or synced.
bool syncFolder(const QString &dir);
