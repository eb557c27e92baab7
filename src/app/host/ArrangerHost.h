/*
 * Declares the adapter that stands between the arranger controller and the main controller, so
 * that the arranger depends on IArrangerHost alone. It holds almost no state: a plain pointer to
 * the main controller, which it does not own, and a drop pool that finds the pool controller
 * through that pointer. Pointers it returns to engines, box or pool belong to others, whereas
 * createTrackRecorder and createMergeTools give ownership to the caller.
 */
#pragma once
// The main controller as the arranger controller and its track recorder see it.

#include "box/ClipBoardDropPool.h"
#include "control/IArrangerHost.h"

class MT;

class ArrangerHost : public IArrangerHost {
public:
    // The pointer must stay valid for the host's whole life, since nearly every method goes
    // through it.
    explicit ArrangerHost(MT *mt);
    MTSettings &settings() override;
    CommandManager *arrangerCmdMgr() override;
    UIRealtimeEngineInterface *player() override;
    IPlayer *boxPlayer() override;
    bool tickDue(qint64 periodMs) const override;
    void syncCutterLocators(LocatorPos pos) override;
    void setCutterSnapMarker(bool on) override;
    QStringList inputChannelNames(int flags) override;
    QStringList outputChannelNames(int flags) override;
    void openRecordDialog() override;
    ClipRing *clipRing() override;
    bool dbAvailable() override;
    void openMarkerDialog(const ref_ptr<TextMarkerList> &list, int index) override;
    QString uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) override;
    int addTakesFromClip(const ref_ptr<ClipDoc> &clip) override;
    IDropPool *dropPool() override;
    std::unique_ptr<ITrackRecording> createTrackRecorder() override;
    // ArrangerMixdownHost.cpp.
    std::unique_ptr<IMixdownTools> createMergeTools() override;
    QString projectDir() override;
    bool masterFXStack(bool *active) override;
    int addTakeFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &take) override;
    IClipBoardControl *clipPool() override;
    IClipMixerWindow *createClipMixer(IClipMixerHost &host, QWidget *parent) override;
    void editClip(const ref_ptr<ClipDoc> &clip) override;
    bool uneditClip(const ref_ptr<ClipDoc> &clip) override;
    int clipProperties(const ref_ptr<ClipDoc> &clip) override;
    int updateClipProperties(const ref_ptr<ClipDoc> &clip) override;
    ICdDialog *openCdDialog() override;

private:
    MT *_mt;
    // Held by value because dropPool() hands out its address.
    ClipBoardDropPool _dropPool;
};
