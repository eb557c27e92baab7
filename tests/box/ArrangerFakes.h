#pragma once
// Fakes around the arranger's controller: the recording transport (an engine that records
// the transport calls and keeps a speed table, a box player that drives it as the box's
// player does), a track recorder whose state the test sets, and the host that hands them
// out.

#include "NullArrangerHost.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "box/MTBoxBase.h"
#include "control/ClipRing.h"
#include "control/IArrangerHost.h"
#include "control/IMixdownTools.h"
#include "control/IPlayer.h"
#include "control/RecordingTransport.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandManager.h"
#include "engine/interface/EngineInterfaces.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/level/LevelInfo.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <climits>
#include <map>
#include <tuple>
#include <memory>
#include <vector>

namespace arrfake {

// The recording transport shared with the tool's fake engine.
using FakeEngine = ::RecordingEngine;
using FakeBoxPlayer = ::RecordingBoxPlayer;

// A recorder whose state the test sets or the calls move as the real one's do; each call is
// one line in calls ("startRecord 48000 48000 96000").
class FakeRecording : public ITrackRecording {
public:
    FakeRecording(int *state, QStringList *calls) : _state(state), _calls(calls) {}
    int state() const override { return *_state; }
    int setArrangement(const ref_ptr<ArrangerDoc> &) override { return 0; }
    int setPosition(LocatorPos p) override { return note(QStringLiteral("setPosition %1").arg(p), 0); }
    bool inputLevel(const TrackDoc *, double[4]) override { return false; }
    int prepareRecord() override { return move(QStringLiteral("prepareRecord"), 0, 1); }
    int unprepareRecord() override
    {
        *_state = 0;
        return note(QStringLiteral("unprepareRecord"), 0);
    }
    int startRecord(CommandManager *, LocatorPos playStart, LocatorPos loopStart, int loopLength, const QString &,
                    const QString &) override
    {
        return move(QStringLiteral("startRecord %1 %2 %3").arg(playStart).arg(loopStart).arg(loopLength), 1, 2);
    }
    int stopRecord() override { return move(QStringLiteral("stopRecord"), 2, 1); }

private:
    int note(const QString &line, int rc)
    {
        if (_calls)
            *_calls << line;
        return rc;
    }
    // -989 unless in state from, as the recorder refuses.
    int move(const QString &line, int from, int to)
    {
        if (*_state != from)
            return note(line, -989);
        *_state = to;
        return note(line, 0);
    }
    int *_state;
    QStringList *_calls;
};

class FakeHost : public NullArrangerHost {
public:
    FakeEngine engine;
    bool due = false;
    int recorderState = 0;
    QStringList recorderCalls;
    int cutterSnap = -1;
    int recordDialogs = 0;
    IPlayer *boxPlayerToHand = nullptr;
    std::vector<LocatorPos> cutterSyncs;
    std::vector<int> markerDialogs;
    ClipRing ring;

    CommandManager *arrangerCmdMgr() override { return mgrOverride ? mgrOverride : &mgr; }
    UIRealtimeEngineInterface *player() override { return &engine; }
    IPlayer *boxPlayer() override { return boxPlayerToHand; }
    bool tickDue(qint64) const override { return due; }
    void syncCutterLocators(LocatorPos p) override { cutterSyncs.push_back(p); }
    void setCutterSnapMarker(bool on) override { cutterSnap = on; }
    QStringList inputChannelNames(int) override { return {QStringLiteral("In 1")}; }
    QStringList outputChannelNames(int) override { return {QStringLiteral("Out 1")}; }
    void openRecordDialog() override { ++recordDialogs; }
    void openMarkerDialog(const ref_ptr<TextMarkerList> &, int index) override { markerDialogs.push_back(index); }
    ClipRing *clipRing() override { return &ring; }
    ICdDialog *openDialog = nullptr;
    ICdDialog *openCdDialog() override { return openDialog; }
    std::unique_ptr<ITrackRecording> createTrackRecorder() override
    {
        return std::make_unique<FakeRecording>(&recorderState, &recorderCalls);
    }

    // The mixdowns' and clip sets' services, as a test sets them.
    CommandManager *mgrOverride = nullptr;
    std::function<std::unique_ptr<IMixdownTools>()> mergeTools;
    QString project;
    bool masterStack = false, masterActive = false;
    // (path, title) of every take added.
    std::vector<std::pair<QString, QString>> takesAdded;
    IClipBoardControl *pool = nullptr;
    std::function<IClipMixerWindow *(IClipMixerHost &, QWidget *)> mixerFactory;

    std::unique_ptr<IMixdownTools> createMergeTools() override { return mergeTools ? mergeTools() : nullptr; }
    QString projectDir() override { return project; }
    bool masterFXStack(bool *active) override
    {
        if (active)
            *active = masterActive;
        return masterStack;
    }
    int addTakeFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &take) override
    {
        takesAdded.emplace_back(path, title);
        take = ref_ptr<ClipDoc>(new FadeClipDoc(1000));
        return 0;
    }
    IClipBoardControl *clipPool() override { return pool; }
    IClipMixerWindow *createClipMixer(IClipMixerHost &host, QWidget *parent) override
    {
        return mixerFactory ? mixerFactory(host, parent) : nullptr;
    }
    void editClip(const ref_ptr<ClipDoc> &clip) override { clipWindows.push_back({"cutter", clip}); }
    int clipProperties(const ref_ptr<ClipDoc> &clip) override
    {
        clipWindows.push_back({"properties", clip});
        return propertiesResult;
    }
    int updateClipProperties(const ref_ptr<ClipDoc> &clip) override
    {
        clipWindows.push_back({"follow", clip});
        return 0;
    }
    // The clip windows asked for, in order: what and on which clip.
    std::vector<std::pair<QString, ref_ptr<ClipDoc>>> clipWindows;
    int propertiesResult = 0;
};

constexpr int kTransportRate = 48000;

// A box form with the arranger control over five minutes of content on two tracks.
class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals::AudioConfig().setSampleRate(kTransportRate);
        host.boxPlayerToHand = &player;
        form = std::make_unique<MTBoxBase>();
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->resize(1105, 1000);
        form->show();
        QApplication::processEvents();
        control = std::make_unique<MTArrangerControl>(&host, form.get());
        // Five minutes of content on two tracks.
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(2));
        ASSERT_GE(arr->Track(0)->_addClip(ref_ptr<ClipDoc>(new FadeClipDoc(300 * kTransportRate)), 0), 0);
        control->setDoc(arr);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        control.reset();
        form.reset();
    }
    bool called(const QString &line) const { return host.engine.calls.contains(line); }
    // Binds a new arrangement of n tracks; clips (track, start, length) placed on it.
    void rebind(int n, std::initializer_list<std::tuple<int, int32_t, int32_t>> clips)
    {
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(n));
        for (const auto &[t, start, length] : clips)
            EXPECT_GE(arr->Track(t)->_addClip(ref_ptr<ClipDoc>(new FadeClipDoc(length)), start), 0);
        control->setDoc(arr);
        QApplication::processEvents();
    }

    arrfake::FakeHost host;
    arrfake::FakeBoxPlayer player{host.engine};
    std::unique_ptr<MTBoxBase> form;
    std::unique_ptr<MTArrangerControl> control;
    ref_ptr<ArrangerDoc> arr;
};

} // namespace arrfake
