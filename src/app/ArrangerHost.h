/*
 * Lets the arranger side reach the main controller through the IArrangerHost interface alone, with
 * a single MT pointer as its only state.
 */
#pragma once
// The main controller as the arranger controller and its track recorder see it.

#include "control/IArrangerHost.h"

class MT;

class ArrangerHost : public IArrangerHost {
public:
    explicit ArrangerHost(MT *mt) : _mt(mt) {}
    MTSettings &settings() override;
    CommandManager *arrangerCmdMgr() override;
    UIRealtimeEngineInterface *player() override;
    IPlayer *boxPlayer() override;
    bool tickDue(qint64 periodMs) const override;
    // Deliberately empty: a caller may pass any position, and nothing is stored or forwarded.
    void syncCutterLocators(LocatorPos) override {}
    void setCutterSnapMarker(bool on) override;
    QStringList inputChannelNames(int flags) override;
    QStringList outputChannelNames(int flags) override;
    void openRecordDialog() override;
    ClipRing *clipRing() override;
    void openMarkerDialog(const ref_ptr<TextMarkerList> &list, int index) override;
    QString uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) override;
    int addTakesFromClip(const ref_ptr<ClipDoc> &clip) override;
    std::unique_ptr<ITrackRecording> createTrackRecorder() override;
    ICdDialog *openCdDialog() override;

private:
    // Borrowed, since no destructor here releases it: MT has to outlive this host. The constructor
    // stores the pointer unchecked.
    MT *_mt;
};
