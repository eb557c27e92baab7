#pragma once
// What the clip property window needs of the program around it: the settings, the current
// project's arrangement, pool manager and folder, the title rule, the copy of external audio
// and the two renders of a clip (they ask for names, render and report themselves). The
// main controller answers for the running editor; tests and rmtool give their own. GUI
// thread only.

#include "basic/ref_ptr.h"

#include <QString>

class ArrangerDoc;
class ClipDoc;
class CommandManager;
class MTSettings;

class IClipPropertyHost {
public:
    virtual ~IClipPropertyHost() = default;
    virtual MTSettings &settings() = 0;
    // Null without a project.
    virtual ref_ptr<ArrangerDoc> arrangement() = 0;
    virtual CommandManager *poolCmdMgr() = 0;
    virtual QString projectDir() = 0;
    virtual bool dbAvailable() = 0;
    // Whether another clip already bears the title (in the pool when inPool, else in the
    // arrangement; the setting of unique names everywhere makes both count).
    virtual bool clipTitleUsed(const QString &title, bool inPool) = 0;
    // Copies the clip's audio files from outside into the project folder.
    virtual int copyExternalAudioFiles(const ref_ptr<ClipDoc> &clip) = 0;
    // The whole clip into a take file (the take-file dialog asks for it) or the database.
    virtual int mergeClip2File(const ref_ptr<ClipDoc> &clip) = 0;
    virtual int mergeClip2DB(const ref_ptr<ClipDoc> &clip, const QString &title) = 0;
};
