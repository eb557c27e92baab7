#pragma once
// What the project maintenance asks of the clip pool's controller: copying a clip's
// external audio into the project directory, and adding the directory's audio files to the
// pool. A pool controller that offers these is asked; without one the main controller does
// the same work itself through the open command groups.

#include "basic/ref_ptr.h"

#include <QString>
#include <QStringList>

#include <QHash>

#include <functional>

class ClipDoc;
class ClipBoardDoc;
class CommandManager;
class progressFileCallBack;

class IPoolMaintenance {
public:
    virtual ~IPoolMaintenance() = default;
    // Copies the clip's audio files that lie outside the project directory into it and
    // points its regions at the copies, through commands of the open groups.
    virtual int copyExternalAudioFiles(const ref_ptr<ClipDoc> &clip) = 0;
    // Adds every audio file of the project directory that is not yet a take to the pool.
    virtual int addTakesFromProjectDir() = 0;
};

// The work itself. Copies of one source are made once per copier; a name taken by another
// file in the directory gets a "_N" counter. Placeholder regions have nothing to copy.
class ExternalAudioCopier {
public:
    ExternalAudioCopier(const QString &projectDir, progressFileCallBack *progress = nullptr)
        : _dir(projectDir), _progress(progress) {}
    int copy(CommandManager *mgr, const ref_ptr<ClipDoc> &clip);
    int copiedFiles() const { return int(_copies.size()); }

private:
    QString _dir;
    progressFileCallBack *_progress;
    QHash<QString, QString> _copies;
};

// Adds the audio files of dir (matching filters) that no take of the pool plays as new
// takes at the end of the pool, through mgr. The number added, or a failure code.
int addTakesFromDirectory(CommandManager *mgr, const ref_ptr<ClipBoardDoc> &pool, const QString &dir,
                          const QStringList &filters);

// The title made unique: unchanged when free; else without its counter suffix when that is
// free; else with " (n)" (round) or " [n]" appended, n = 1, 2, ... until free.
QString uniqueTitle(const QString &title, bool roundBrackets, const std::function<bool(const QString &)> &used);
