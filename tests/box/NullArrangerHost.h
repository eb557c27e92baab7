#pragma once
// An arranger host that answers every question with "nothing there": its own settings and
// command manager, no engine, no player, no recorder. Fakes derive from it and override
// what their tests look at.

#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandManager.h"

#include <QStringList>

#include <memory>

class NullArrangerHost : public IArrangerHost {
public:
    MTSettings s;
    CommandManager mgr;

    MTSettings &settings() override { return s; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    UIRealtimeEngineInterface *player() override { return nullptr; }
    IPlayer *boxPlayer() override { return nullptr; }
    bool tickDue(qint64) const override { return false; }
    void syncCutterLocators(LocatorPos) override {}
    void setCutterSnapMarker(bool) override {}
    QStringList inputChannelNames(int) override { return {}; }
    QStringList outputChannelNames(int) override { return {}; }
    void openRecordDialog() override {}
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    int addTakesFromClip(const ref_ptr<ClipDoc> &) override { return 0; }
    std::unique_ptr<ITrackRecording> createTrackRecorder() override { return nullptr; }
};
