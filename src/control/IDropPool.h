#pragma once
// What a drop onto the arranger needs of the clip pool: audio copied or decoded into the
// project directory, takes of the placed clips' files and their titles, and pool clips a
// drop moved out of the pool. The box's pool controller serves it; tests give a fake.

#include "basic/ref_ptr.h"

#include <QDateTime>
#include <QString>

class ClipDoc;
class TextMarkerList;

class IDropPool {
public:
    virtual ~IDropPool() = default;
    // Empty while the project has no directory.
    virtual QString projectDir() = 0;
    // On entry filename is the wanted base name; on success the path of the audio to use,
    // with the file's markers in markers and its creation time.
    virtual int createKnownFileInProjectDir(const QString &source, QString &filename,
                                            const ref_ptr<TextMarkerList> &markers, QDateTime &creation) = 0;
    virtual int importFileToProjectDir(const QString &source, QString &filename,
                                       const ref_ptr<TextMarkerList> &markers, QDateTime &creation) = 0;
    // The take whose only region plays that file; null when there is none.
    virtual ref_ptr<ClipDoc> findTakeByFile(const QString &file) = 0;
    virtual int setClipTitle(const ref_ptr<ClipDoc> &clip, const QString &title) = 0;
    // Takes the clip out of the pool as one step of the pool's history; 0 when not there.
    virtual int removeClipboardClip(const ref_ptr<ClipDoc> &clip) = 0;
};
