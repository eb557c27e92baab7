#pragma once
// The pool control's view of the program for the benchmark programs: settings, the two
// command managers, an arrangement of four tracks, the clip ring and, when a benchmark
// plays, the engine the preview runs on. No project folder unless one is set, no windows.

#include "control/ClipRing.h"
#include "control/IClipBoardHost.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"

#include <QString>

class BenchPoolHost : public IClipBoardHost {
public:
    MTSettings s;
    CommandManager poolMgr, arrMgr;
    ref_ptr<ArrangerDoc> arr{new ArrangerDoc(4)};
    ClipRing ring;
    QString dir;
    UIRealtimeEngineInterface *player = nullptr;
    MTSettings &settings() override { return s; }
    CommandManager *poolCmdMgr() override { return &poolMgr; }
    CommandManager *arrangerCmdMgr() override { return &arrMgr; }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    QString projectDir() override { return dir; }
    int sampleRate() override { return 48000; }
    UIRealtimeEngineInterface *previewPlayer() override { return player; }
    void setFXMode(int) override {}
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    IClipPropertyWindow *propertyWindow(bool) override { return nullptr; }
    QWidget *boxForm() override { return nullptr; }
    progressFileCallBack *copyProgress() override { return nullptr; }
    IMergeController *mergeController() override { return nullptr; }
    ClipRing *clipRing() override { return &ring; }
};
