#pragma once
// What the arranger's controller needs of the application around it: the one settings
// object, the arrangement's command manager, the engine it plays on, the box's player and
// cutters, the UI tick, the engine's channel names and a track recorder. The main
// controller implements it; tests give a small fake.

#include "basic/ref_ptr.h"
#include "basic/resultcodes.h"
#include "basic/types.h"
#include "control/IMixdownTools.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class ArrangerDoc;
class ClipDoc;
class ClipRing;
class IDropPool;
class CommandManager;
class IClipBoardControl;
class IClipMixerHost;
class IClipMixerWindow;
class IMixdownTools;
class ICdDialog;
class IPlayer;
class QWidget;
class MTSettings;
class TextMarkerList;
class TrackDoc;
class UIRealtimeEngineInterface;

// The arranger's view of the recorder of its armed tracks (0 idle, 1 prepared, 2 recording).
class ITrackRecording {
public:
    virtual ~ITrackRecording() = default;
    virtual int state() const = 0;
    virtual int setArrangement(const ref_ptr<ArrangerDoc> &arrangement) = 0;
    virtual int setPosition(LocatorPos position) = 0;
    // The input levels of the track's recorder (left level, left peak, right level, right
    // peak); false when the track has no recorder.
    virtual bool inputLevel(const TrackDoc *track, double levels[4]) = 0;
    // One recorder per armed track; -989 unless idle.
    virtual int prepareRecord() = 0;
    // Stops and drops the recorders: idle.
    virtual int unprepareRecord() = 0;
    // Records [loopStart, loopStart + loopLength), repeated while the player loops it, into
    // folder in the audio format; -989 unless prepared.
    virtual int startRecord(CommandManager *manager, LocatorPos playStart, LocatorPos loopStart, int loopLength,
                            const QString &folder, const QString &format) = 0;
    // Stops the recorders and updates the clips a last time: prepared again.
    virtual int stopRecord() = 0;
};

class IArrangerHost {
public:
    virtual ~IArrangerHost() = default;
    virtual MTSettings &settings() = 0;
    // The current project's arrangement command manager; null without a project.
    virtual CommandManager *arrangerCmdMgr() = 0;
    // The first real-time engine of the application engine; null when there is none.
    virtual UIRealtimeEngineInterface *player() = 0;
    // The box's player; null before the box controller exists.
    virtual IPlayer *boxPlayer() = 0;
    // True on the UI ticks that fall due every periodMs milliseconds.
    virtual bool tickDue(qint64 periodMs) const = 0;
    virtual void syncCutterLocators(LocatorPos pos) = 0;
    virtual void setCutterSnapMarker(bool on) = 0;
    // The engine's input and output channel names (flags as the engine takes them).
    virtual QStringList inputChannelNames(int flags) = 0;
    virtual QStringList outputChannelNames(int flags) = 0;
    virtual void openRecordDialog() = 0;
    // The box's clip ring, shared by all panes; null before the box exists.
    virtual ClipRing *clipRing() { return nullptr; }
    // The marker dialog on a marker of the arrangement.
    virtual void openMarkerDialog(const ref_ptr<TextMarkerList> &list, int index)
    {
        (void)list;
        (void)index;
    }
    virtual QString uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) = 0;
    // The clip in the box's next cutter.
    virtual void editClip(const ref_ptr<ClipDoc> &clip) { (void)clip; }
    // A clip leaving the project taken out of every editor and window, this arranger
    // included; false when the host reaches none (the arranger then forgets it alone).
    virtual bool uneditClip(const ref_ptr<ClipDoc> &clip)
    {
        (void)clip;
        return false;
    }
    // The clip property window on the clip, shown; 0 or the code (-945 without a window).
    virtual int clipProperties(const ref_ptr<ClipDoc> &clip)
    {
        (void)clip;
        return rc::NO_OBJECT;
    }
    // The open property window follows the clip when it is set to; 0 or the code.
    virtual int updateClipProperties(const ref_ptr<ClipDoc> &clip)
    {
        (void)clip;
        return 0;
    }
    // Whether a database takes exports (the database entries of the menus).
    virtual bool dbAvailable() { return false; }
    // The audio files of the clip's regions become takes of the clip pool: 0 or the code.
    virtual int addTakesFromClip(const ref_ptr<ClipDoc> &clip) = 0;
    // The pool as drops use it; null when there is none (drops then clone only).
    virtual IDropPool *dropPool() { return nullptr; }
    virtual std::unique_ptr<ITrackRecording> createTrackRecorder() = 0;

    // ---- mixdowns, the clip mixer and the pool ----
    // The application's merge tools for one mixdown; null when there are none.
    virtual std::unique_ptr<IMixdownTools> createMergeTools() { return nullptr; }
    // The current project's directory; empty without a project.
    virtual QString projectDir() { return QString(); }
    // Whether the project has a master effect stack, and whether one of its effects is on.
    virtual bool masterFXStack(bool *active)
    {
        if (active)
            *active = false;
        return false;
    }
    // The audio file added to the pool as a take titled title: 0 and the take, or the code.
    virtual int addTakeFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &take)
    {
        (void)path;
        (void)title;
        take = nullptr;
        return -945;
    }
    // The pool's controller; null before the box exists.
    virtual IClipBoardControl *clipPool() { return nullptr; }
    // A new clip mixer window over parent that deletes itself when closed; null when the
    // program has none.
    virtual IClipMixerWindow *createClipMixer(IClipMixerHost &host, QWidget *parent)
    {
        (void)host;
        (void)parent;
        return nullptr;
    }
    // The CD dialog while it is shown; null when it is closed or there is none.
    virtual ICdDialog *openCdDialog() { return nullptr; }
};
