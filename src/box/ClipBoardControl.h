#pragma once
// The controller of the project's clip pool ("Clipboard"): the pool list's requests become
// commands on the pool's command manager, a pool clip is previewed on the second real-time
// engine without effects, clips are handed to the clip property window, and audio enters
// the pool (files copied or decoded into the project, copies of clips, takes). It reaches
// the application only through IClipBoardHost. GUI thread only.

#include "box/MTBoxControlBase.h"
#include "control/ControllerInterfaces.h"
#include "control/IClipBoardHost.h"

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include "basic/UserInterface.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class AudioFile;
class ColorSettings;
class CommandManager;
class TextMarkerList;

class MTClipBoardControl : public QObject, public MTBoxControlBase, public IClipBoardControl, public Observer {
    Q_OBJECT

public:
    explicit MTClipBoardControl(IClipBoardHost *host = nullptr, QObject *parent = nullptr);
    ~MTClipBoardControl() override;
    using MTBoxControlBase::host;
    using MTBoxControlBase::setHost;

    // ---- IClipBoardControl ----
    // The pool's manager is always the current project's, looked up on every call; a
    // manager handed over is kept only for a control without host.
    void setCmdMgr(CommandManager *manager) override { _givenMgr = manager; }
    // The pool's manager of the current project (both bases ask the same).
    CommandManager *CmdMgr() const override;
    // The application engine's second real-time engine, so that a preview plays beside the
    // box's own playback on the first.
    UIRealtimeEngineInterface *Player() const override;
    void setDoc(const ref_ptr<ClipBoardDoc> &pool) override;
    void timer() override;
    int addClip(const ref_ptr<const ClipDoc> &clip, bool showProperties, bool clearTakeFlag) override;
    int addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip) override;
    int addClipFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &clip) override;
    void applyColors(const ColorSettings &colors) override;
    void processDelayedDeletes() override;
    void uneditClip(const ref_ptr<ClipDoc> &clip) override;
    int removeClipboardClip(const ref_ptr<ClipDoc> &clip) override;
    int addTakesFromClip(const ref_ptr<ClipDoc> &clip) override { return addTakesFromClip(ref_ptr<const ClipDoc>(clip)); }

    int notify(ObservedSubject *subject, Event *event) override;

    // The pool's manager for a pool clip, else the arrangement's.
    CommandManager *CmdMgr(const ref_ptr<ClipDoc> &clip) const;
    const ref_ptr<ClipBoardDoc> &Doc() const { return _doc; }
    bool notInPool(const ref_ptr<ClipDoc> &clip) const;
    QString uniqueTitle(const QString &title) const;
    int findClipByTitle(const QString &title) const;
    ref_ptr<ClipDoc> clipAt(int index) const;
    ref_ptr<ClipDoc> findTakeByFile(const QString &file) const;
    ref_ptr<ClipDoc> previewClip() const { return _previewClip; }
    ref_ptr<ClipDoc> propertyClip() const { return _propertyClip; }
    int delayedDeleteCount() const { return int(_delayedDeletes.size()); }

    // ---- audio brought into the project ----
    // On entry filename is the wanted base name (may be empty); on success the path of the
    // audio to use, with the file's markers in markers and its creation time.
    // A file longer than a clip can hold is refused with -988 before anything is copied;
    // the copy is written beside its name and put in place only when whole.
    int createKnownFileInProjectDir(const QString &source, QString &filename, const ref_ptr<TextMarkerList> &markers,
                                    QDateTime &creation);
    int importFileToProjectDir(const QString &source, QString &filename, const ref_ptr<TextMarkerList> &markers,
                               QDateTime &creation);
    // What the user is told when addClipFromFile failed with result: the file and, below
    // it, the reason in words where there is one (a full disk, a file too long for a clip
    // at the project's sampleRate); asked right after the import.
    static QString importFailureText(const QString &file, int result, int sampleRate);
    int copyExternalAudioFiles(const ref_ptr<ClipDoc> &clip);
    int copyExternalAudioFiles(const ClipDocList &clips);
    int notifyModifiedRegions(const AudioFile *oldFile, const QString &filename);
    int mergeAndReplace(const ref_ptr<ClipDoc> &clip, const QString &directory);
    int mergeAndReplace(const ClipDocList &clips, const QString &directory);

    // ---- the context menu ----
    // The ids of the context menu's entries.
    enum PoolMenuId {
        kPoolMenuProperties = 0,
        kPoolMenuDelete = 1,
        kPoolMenuCopy = 2,
        kPoolMenuMerge = 3,
        kPoolMenuDatabase = 4,
        kPoolMenuSelect = 5
    };
    // The entries for the clicked clip and, when not null, the selection.
    std::vector<MenuItem> contextMenuItems(const ref_ptr<ClipDoc> &clip, const ClipDocList *selected,
                                           bool dbAvailable) const;

public slots:
    // The whole form of the pool's import: out may be null.
    int addClipFromFile(const QString &file, const QString &title, bool showProperties, ref_ptr<ClipDoc> *out,
                        bool isTake) override;
    // The short forms the callers use: what they leave out is no properties window, no
    // clip handed back and no take; without a title the file's name up to its last ".".
    int addClipFromFile(const QString &file, const QString &title, bool showProperties);
    int addClipFromFile(const QString &file, const QString &title, bool showProperties, ref_ptr<ClipDoc> *out);
    int addClipFromFile(const QString &file, const QString &title);
    int addClipFromFile(const QString &file, const QString &title, ref_ptr<ClipDoc> *out);
    int addClipFromFile(const QString &file, const QString &title, ref_ptr<ClipDoc> *out, bool isTake);
    int addClipFromFile(const QString &file);
    int addClipFromFile(const QString &file, ref_ptr<ClipDoc> *out);
    int addClipFromFile(const QString &file, ref_ptr<ClipDoc> *out, bool isTake);

    int updateClipProperties(ref_ptr<ClipDoc> clip);
    int clipProperties(ref_ptr<ClipDoc> clip);
    int playClip(ref_ptr<ClipDoc> clip);
    int delClip(ref_ptr<ClipDoc> clip);
    void delClipDelayed(ref_ptr<ClipDoc> clip);
    void delTake(ref_ptr<ClipDoc> clip);
    void clipContextMenu(ref_ptr<ClipDoc> clip);
    void clipContextMenu(ref_ptr<ClipDoc> clip, const ClipDocList *selected);
    void copyAudio(ref_ptr<ClipDoc> clip);
    int setClipTitle(ref_ptr<ClipDoc> clip, const QString &title);
    int delMultipleClips(const ClipDocList &clips);
    int addTakesFromProjectDir();
    int addTakeFromAudioFile(const AudioFile *file);
    int addTakesFromClip(ref_ptr<const ClipDoc> clip);

signals:
    void playingClip(ref_ptr<ClipDoc> clip);
    // A take's audio file looked at by the deletion: deleted or kept.
    void takeFileHandled(const QString &path, bool deleted);
    void showClipInArrangement(ref_ptr<ClipDoc> clip);
    void showClipsInArrangement(const ClipDocList &clips);

private:
    // A question of the deletion, or its remembered answer within a run: the button chosen,
    // -1 for none.
    int ask(const QString &caption, const QString &text, const QStringList &buttons, int escape, bool &applyAll,
            int &answer, bool takes);
    void fileError(const QString &text);
    int removePoolClips(const ClipDocList &clips);
    void selectInArrangement(const ClipDocList &clips);
    void deleteTakeFiles(const QStringList &names);
    // Closes the pool's journal (and the arrangement's) with their histories and starts
    // them anew.
    void restartJournals(bool arrangement);
    CommandManager *arrangerMgr() const;
    QString projectDir() const;
    int projectRate() const;

    CommandManager *_givenMgr = nullptr;
    ref_ptr<ClipBoardDoc> _doc;
    ref_ptr<ClipDoc> _propertyClip;
    ref_ptr<ClipDoc> _previewClip;
    ClipDocList _delayedDeletes;
    // The memory of a run of delMultipleClips: per question whether its answer holds for
    // the rest of the run, and that answer.
    bool _multiDelete = false;
    bool _deleteClipApplyAll = false, _deleteTakeApplyAll = false, _poolUseApplyAll = false,
         _arrangerUseApplyAll = false, _mixedUseApplyAll = false;
    int _deleteClipAnswer = -1, _deleteTakeAnswer = -1, _poolUseAnswer = -1, _arrangerUseAnswer = -1,
        _mixedUseAnswer = -1;
};
