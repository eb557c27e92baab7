#pragma once
// The application's merge tools as the arranger's mixdowns use them: the take-file
// question, the effect mode and tempo of the next render, the render of a range and the
// database hand-over. The application gives its own; tests give the real tools over fakes.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/track/ClipBoardDoc.h"
#include "file/AudioFormat.h"

#include <QString>

class ArrangerDoc;
class MergeTools;
class QObject;

class IMixdownTools {
public:
    virtual ~IMixdownTools() = default;
    virtual MergeTools &tools() = 0;
    // The absolute target file, empty when the user cancelled; sets the channel selection,
    // the format, the effect mode and the tempo as the user chose.
    virtual QString askTakeFileName(int sourceChannels, int &channelSelection, LocatorPos length,
                                    AudioFormat &format, int fxModeIfEffects) = 0;
    // 0 none, 1 the project's master stack.
    virtual void setFXMode(int mode) = 0;
    virtual void setTempoRatio(double ratio) = 0;
    virtual int mergeArrangement2DB(ref_ptr<ArrangerDoc> arrangement, const QString &title, LocatorPos start,
                                    int length, int channelSelection) = 0;
};

// The clip mixer window as the arranger opens it: it shows one strip per clip it is given
// and drops the strips of clips that leave the arrangement.
class IClipMixerWindow {
public:
    virtual ~IClipMixerWindow() = default;
    // The window, which tells its end through destroyed().
    virtual QObject *windowObject() = 0;
    virtual void addStrips(const ClipDocList &clips) = 0;
    virtual void removeStrips(const ClipDocList &clips) = 0;
    // Shown and made the active window.
    virtual void showActive() = 0;
    // The database export button follows whether a database serves.
    virtual void enableDatabase(bool on) = 0;
};
