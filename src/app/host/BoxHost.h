/*
 * Declares the box controller's adapter to the main controller. It owns neither the controller nor
 * the objects it returns, apart from the merge host it contains, which is built from the same
 * pointer and works alongside it.
 */
#pragma once
// The main controller as the box controller sees it.

#include "app/host/ClipWindowHosts.h"
#include "box/IBoxHost.h"

class MT;

class BoxHost : public IBoxHost {
public:
    // Both members keep the same plain pointer, so the main controller must outlive this host.
    explicit BoxHost(MT *mt) : _mt(mt), _merge(mt) {}
    MTSettings *settings() override;
    UIRealtimeEngineInterface *engine(int index) override;
    void setFXMode(int mode) override;
    ref_ptr<FXStackDoc> fxStack(int which) override;
    bool previewRunning() override;
    void stopPreview() override;
    IArrangerHost *arrangerHost() override;
    ICdDialog *cdDialog(bool create) override;
    QAction *layoutAction(int which) override;
    // Points into this object: callers must not delete it or keep it longer than the host.
    IMergeHost *mergeHost() override { return &_merge; }
    IClipBoardControl *clipBoard() override;
    QWidget *actionOwner() override;
    QMenu *hotKeyMenu(const QString &title) override;
    QToolBar *hotKeyToolBar(const QString &title) override;
    void focusNextTopLevel() override;
    bool dbAvailable() override;
    void clipProperties(const ref_ptr<ClipDoc> &clip) override;
    void openMarkerDialog(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list,
                          int index) override;
    void loadDefaultXFade() override;

private:
    MT *_mt;
    MergeHost _merge;
};
