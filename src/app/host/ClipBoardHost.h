/*
 * Declares two classes for the clip pool that face opposite ways. ClipBoardHost lets the pool's
 * controller reach the main controller's document, engines, arranger and dialogs.
 * AppClipBoardControl is the pool controller itself, extended with IPoolMaintenance so that
 * project maintenance can call it without knowing its class.
 */
#pragma once
// The main controller as the clip pool's controller sees it, and the pool's controller as
// the project maintenance asks it.

#include "app/host/ClipWindowHosts.h"
#include "app/project/maintenance/PoolMaintenance.h"
#include "box/ClipBoardControl.h"
#include "control/IClipBoardHost.h"

#include "doc/clip/ClipDoc.h"

#include <memory>

class MT;

class ClipBoardHost : public IClipBoardHost {
public:
    // The property window is not made here; propertyWindow(true) makes it on first demand.
    explicit ClipBoardHost(MT *mt) : _mt(mt) {}
    MTSettings &settings() override;
    CommandManager *poolCmdMgr() override;
    CommandManager *arrangerCmdMgr() override;
    ref_ptr<ArrangerDoc> arrangement() override;
    QString projectDir() override;
    int sampleRate() override;
    UIRealtimeEngineInterface *previewPlayer() override;
    void setFXMode(int mode) override;
    QString uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) override;
    IClipPropertyWindow *propertyWindow(bool create) override;
    QWidget *boxForm() override;
    progressFileCallBack *copyProgress() override;
    IMergeController *mergeController() override;
    ClipRing *clipRing() override;
    void uneditClip(const ref_ptr<ClipDoc> &clip) override;
    int deleteArrangementClips(const ClipDocList &clips) override;
    void selectInArrangement(const ClipDocList &clips, bool replace) override;
    void restartJournals(bool arrangement, bool pool) override;
    bool dbAvailable() override;
    int exportClipToDB(const ref_ptr<ClipDoc> &clip) override;

private:
    MT *_mt;
    // Owned by this host. Destroying it also deletes a dialog that is still open, because that
    // dialog refers to a host inside the wrapper.
    std::unique_ptr<ClipPropertyWindow> _properties;
};

// The program's pool controller: the project maintenance copies external audio and adds
// the project directory's takes through it.
class AppClipBoardControl : public MTClipBoardControl, public IPoolMaintenance {
public:
    using MTClipBoardControl::MTClipBoardControl;
    using MTClipBoardControl::copyExternalAudioFiles;
    // The qualified call is essential: an unqualified one would pick this override again and
    // recurse without end. The using declaration above keeps the base class's other overloads
    // visible, which this declaration would otherwise hide.
    int copyExternalAudioFiles(const ref_ptr<ClipDoc> &clip) override
    {
        return MTClipBoardControl::copyExternalAudioFiles(clip);
    }
    // Qualified for the same reason as the call above.
    int addTakesFromProjectDir() override { return MTClipBoardControl::addTakesFromProjectDir(); }
};
