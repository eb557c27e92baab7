// The transport, level and drop actions of rmtool arrctl. The arranger plays on the real
// engine on the null device ("run SECONDS" moves it on); with --engine fake on a recording
// engine instead: each call it gets is printed as "engine: CALL ARGS", and "tick POS" sets
// its play position before one tick of the box timer. The master gain and
// peak read-out run on the form's level widgets, the marker dialog's MIDI command edit on
// the arrangement's manager with its clock at a given second, and a drop places clips made
// from files as a file manager's drop makes them.

#include "ArrctlActions.h"
#include "Subcommand.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "box/MTBoxBase.h"
#include "box/MarkerEdits.h"
#include "box/MasterLevels.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "control/RecordingTransport.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QFileInfo>
#include <QPushButton>

#include <cstdio>

namespace {

using rmtool::arrctl::Context;

MTBoxBase &form(Context &c)
{
    auto *f = c.arranger ? qobject_cast<MTBoxBase *>(c.arranger->Box()) : nullptr;
    if (!f)
        throw rmtool::Failure{QStringLiteral("the arranger has no box form")};
    return *f;
}

void printPositions(Context &c)
{
    ArrangerEdit *v = c.view();
    std::printf("locator: %d\n", int(c.arranger->locator()));
    std::printf("selection: %d %d\n", int(c.arranger->selectionStart()), int(c.arranger->selectionLength()));
    std::printf("view: %d %d\n", v ? int(v->viewStart()) : 0, v ? int(v->viewLength()) : 0);
}

void printSpeed(Context &c)
{
    UIRealtimeEngineInterface *e = c.arranger->Player();
    if (e)
        std::printf("speed: %d %.4f\n", e->SpeedIndex(), double(e->Speed(0)));
    std::printf("speed-field: %s\n", form(c).speedEdit->text().toUtf8().constData());
}

void printMaster(Context &c)
{
    std::printf("master: %.4f\t%s\n", Globals::AudioConfig().outputGain(),
                form(c).MasterGainLineEdit->text().toUtf8().constData());
}

// A transport step, then where the arranger stands.
int transport(Context &c, void (*step)(MTArrangerControl &))
{
    if (!c.arranger->Player())
        throw rmtool::Failure{QStringLiteral("the arranger has no engine")};
    step(*c.arranger);
    printPositions(c);
    return 0;
}

int tick(Context &c, const QStringList &a)
{
    if (!c.engine || !c.player)
        throw rmtool::Failure{QStringLiteral("tick needs --engine fake")};
    const int pos = Context::wholeArg(a.at(0), "POS");
    c.engine->position = pos;
    c.player->position = pos;
    masterlevels::showOutputLevels(form(c), c.engine);
    c.arranger->timer();
    printPositions(c);
    std::printf("peak: %s\n", form(c).marginButton->text().toUtf8().constData());
    return 0;
}

int speedSlider(Context &c, const QStringList &a)
{
    const int pos = Context::wholeArg(a.at(0), "POS");
    form(c).speedSlider->blockedSetValue(pos);
    const int r = c.arranger->speedChanged(pos);
    printSpeed(c);
    return r;
}

int speedText(Context &c, const QStringList &a)
{
    form(c).speedEdit->setText(a.at(0));
    const int r = c.arranger->speedTextChanged(a.at(0));
    printSpeed(c);
    return r;
}

int faster(Context &c, const QStringList &)
{
    c.arranger->playFaster();
    printSpeed(c);
    return 0;
}

int masterText(Context &c, const QStringList &a)
{
    form(c).MasterGainLineEdit->setText(a.at(0));
    double wanted = 0;
    masterlevels::gainFromText(form(c), a.at(0), wanted);
    printMaster(c);
    return 0;
}

int masterSlider(Context &c, const QStringList &a)
{
    const int v = Context::wholeArg(a.at(0), "V");
    {
        const QSignalBlocker block(form(c).GainSlider);
        form(c).GainSlider->setValue(v);
    }
    masterlevels::gainFromSlider(form(c), form(c).GainSlider->value());
    printMaster(c);
    return 0;
}

// The marker dialog's MIDI command of the arrangement's marker I, the manager's clock at
// SECONDS after the run started, so that quick repeats can be shown without waiting.
int dialogMarkerCommand(Context &c, const QStringList &a)
{
    static const QDateTime runStart = QDateTime::currentDateTimeUtc();
    const int index = Context::wholeArg(a.at(0), "I");
    const double seconds = Context::numberArg(a.at(2), "SECONDS");
    CommandManager *mgr = c.arrangerCmdMgr();
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    if (!mgr || !arr)
        throw rmtool::Failure{QStringLiteral("no arrangement")};
    const QDateTime at = runStart.addMSecs(qint64(seconds * 1000));
    mgr->setClock([at] { return at; });
    const int r = markeredits::setMarkerCommand(mgr, ref_ptr<TextMarkerList>(arr->TextMarkers().get()), index, a.at(1));
    mgr->setClock({});
    return r;
}

int drop(Context &c, const QStringList &a)
{
    const int track = Context::wholeArg(a.at(0), "T");
    const int pos = Context::wholeArg(a.at(1), "POS");
    if (a.at(2) != QLatin1String("same") && a.at(2) != QLatin1String("each"))
        throw rmtool::Failure{"drop takes same or each, not " + a.at(2)};
    ClipDocList clips;
    for (int i = 3; i < a.size(); ++i) {
        const QString path = Context::fileArg(a.at(i));
        const ref_ptr<ClipDoc> clip = c.view()->makeClipFromFile(path, QFileInfo(path).completeBaseName());
        if (!clip)
            throw rmtool::Failure{"no audio in " + path};
        clips.append(clip);
    }
    int code = 0;
    return c.arranger->dropClips(c.arrangement(), clips, pos, track, a.at(2) == QLatin1String("same"), code);
}

} // namespace

RMTOOL_ARRCTL_ACTION("play", 0, 0, "play", [](Context &c, const QStringList &) {
    return transport(c, [](MTArrangerControl &a) { a.startPlay(); });
});
RMTOOL_ARRCTL_ACTION("stop", 0, 0, "stop", [](Context &c, const QStringList &) {
    return transport(c, [](MTArrangerControl &a) { a.stopPlay(false); });
});
RMTOOL_ARRCTL_ACTION("stop-button", 0, 0, "stop-button", [](Context &c, const QStringList &) {
    return transport(c, [](MTArrangerControl &a) { a.clickedStopButton(); });
});
RMTOOL_ARRCTL_ACTION("reset-locator", 0, 0, "reset-locator", [](Context &c, const QStringList &) {
    return transport(c, [](MTArrangerControl &a) { a.resetLocator(); });
});
RMTOOL_ARRCTL_ACTION("loop-mode", 0, 0, "loop-mode", [](Context &c, const QStringList &) {
    return transport(c, [](MTArrangerControl &a) { a.loopModeChanged(); });
});
RMTOOL_ARRCTL_ACTION("tick", 1, 1, "tick POS", tick);
RMTOOL_ARRCTL_ACTION("speed-slider", 1, 1, "speed-slider POS", speedSlider);
RMTOOL_ARRCTL_ACTION("speed-text", 1, 1, "speed-text TEXT", speedText);
RMTOOL_ARRCTL_ACTION("faster", 0, 0, "faster", faster);
RMTOOL_ARRCTL_ACTION("master-text", 1, 1, "master-text TEXT", masterText);
RMTOOL_ARRCTL_ACTION("master-slider", 1, 1, "master-slider V", masterSlider);
RMTOOL_ARRCTL_ACTION("dialog-marker-command", 3, 3, "dialog-marker-command I TEXT SECONDS", dialogMarkerCommand);
RMTOOL_ARRCTL_ACTION("drop", 4, 1000, "drop T POS same|each FILE...", drop);
