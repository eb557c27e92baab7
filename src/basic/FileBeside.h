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
    // Where to write: the hidden name, empty when it could not be reserved.
    const QString &path() const { return _path; }
    const QString &target() const { return _target; }
    bool committed() const { return _committed; }

    // A file written with the partial one (from) that belongs at to once the target is in
    // place. One that was not written still removes what lies at to: it described the old file.
    void addCompanion(const QString &from, const QString &to);

    // Puts the file in place: 0, or -984 (the partial files removed, the reason noted) when
    // nothing was reserved or the rename fails.
    int commit();
    // Removes the partial file and its companions; nothing under the final names changes.
    void discard();

    // The hidden name of attempt n (0 first) for target; its folder is target's.
    static QString partialName(const QString &target, int attempt = 0);
    // Whether a file name is that of a partial file (".~..."): left behind only by a kill.
    static bool isPartialName(const QString &fileName);

private:
    QString _target;
    QString _path;
    std::vector<std::pair<QString, QString>> _companions;
    bool _committed = false;
};
