#pragma once
// The main controller as the merge tools, the clip property window and the clip mixer see
// it, and the property window as the pool hands clips to it.

#include "control/IClipBoardHost.h"
#include "control/IClipPropertyHost.h"
#include "control/IMergeHost.h"

#include "cutter/ClipPropertyDialog.h"

#include <QPointer>

#include <memory>

class MT;

class MergeHost : public IMergeHost {
public:
    explicit MergeHost(MT *mt) : _mt(mt) {}
    IMergeController *mergeController() override;
    IFXModeSwitch *fxModeSwitch() override;
    ref_ptr<FXStackDoc> fxStack(int mode) override;
    const MTSettings &settings() override;

private:
    MT *_mt;
};

class ClipPropertyHost : public IClipPropertyHost {
public:
    explicit ClipPropertyHost(MT *mt) : _mt(mt), _merge(mt) {}
    MTSettings &settings() override;
    ref_ptr<ArrangerDoc> arrangement() override;
    CommandManager *poolCmdMgr() override;
    QString projectDir() override;
    bool dbAvailable() override;
    bool clipTitleUsed(const QString &title, bool inPool) override;
    int copyExternalAudioFiles(const ref_ptr<ClipDoc> &clip) override;
    int mergeClip2File(const ref_ptr<ClipDoc> &clip) override;
    int mergeClip2DB(const ref_ptr<ClipDoc> &clip, const QString &title) override;

private:
    MT *_mt;
    MergeHost _merge;
};

// The one clip property window of the editor, made on first use over the main window; the
// window deletes itself when closed and is made again when asked for next.
class ClipPropertyWindow : public IClipPropertyWindow {
public:
    explicit ClipPropertyWindow(MT *mt) : _mt(mt), _host(mt) {}
    ~ClipPropertyWindow() override;
    void setClip(const ref_ptr<ClipDoc> &clip, CommandManager *manager) override;
    bool followClip() const override;
    bool isOpen() const override;
    void showAndFocusTitle() override;
    // The window when it exists; null otherwise.
    ClipPropertyDialog *dialog() const { return _dialog; }

private:
    ClipPropertyDialog *ensure();

    MT *_mt;
    ClipPropertyHost _host;
    QPointer<ClipPropertyDialog> _dialog;
};
