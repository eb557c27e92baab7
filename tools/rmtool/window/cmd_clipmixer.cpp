// rmtool clipmixer ARRANGER.xml --clips T:I,T:I... [--norm DB] [--answer N]... [--out FILE] OP...
// A clip mixer over the arrangement's clips (track T, placement I, from 0). OPs: detect,
// normalize, gain I DB [shift|ctrl], pan I P [shift|ctrl], mute I on|off, undo; after each
// "op: NAME rc: N". Prints the measured level, each strip's gain, the undo steps and the
// newest step's name; writes the arrangement after the ops with --out.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/levels.h"
#include "basic/leveltext.h"
#include "control/IClipMixerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "recording/ClipMixer.h"

#include <QFileInfo>
#include <QLineEdit>

#include <cstdio>

namespace {

// Drives a ClipMixer over chosen clips of an arrangement file with a list of operation words.
// clipmixer loads the arrangement into a ToolMixerHost, which gives the mixer that arrangement,
// one command manager and the settings, then turns each TRACK:INDEX into a clip and hands the
// clips to the mixer. The operations are taken from the front of the word list, and each one
// removes its own arguments, so the order in which the helpers run matters. The mixer lives in an
// inner block; the undo steps, dialog messages and saving follow after it is gone.
const char *kClipMixerUsage = "clipmixer ARRANGER.xml --clips T:I,T:I... [--norm DB] [--answer N]... [--out FILE] [--shot PNG] OP...";

class ToolMixerHost : public IClipMixerHost {
public:
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    const MTSettings &settings() override { return s; }
    // No database and no merge controller are offered, and the merge calls below return 0 without
    // touching the arrangement.
    bool dbAvailable() override { return false; }
    IMergeController *mergeController() override { return nullptr; }
    ref_ptr<ArrangerDoc> createArrangementFromSelection(const ClipDocList &clips, LocatorPos &start,
                                                        LocatorPos &end) override
    {
        // Gives null while no arrangement is loaded; otherwise start and end are passed on to
        // arrangementOfClips.
        return arr ? arrangementOfClips(*arr, clips, start, end) : nullptr;
    }
    int merge2DBArrangerSelection(ref_ptr<ArrangerDoc>, LocatorPos, LocatorDiff) override { return 0; }
    int merge2FileArrangerSelection(ref_ptr<ArrangerDoc>, LocatorPos, LocatorDiff) override { return 0; }
    int merge2TakeArrangerSelection(ref_ptr<ArrangerDoc>, LocatorPos, LocatorDiff) override { return 0; }

    ref_ptr<ArrangerDoc> arr;
    CommandManager mgr;
    MTSettings s;
};

// The user's undo steps (a group counts once).
int mixerUndoSteps(CommandManager &mgr)
{
    // Counts from the newest step down and stops at the first one without a text. With the texts
    // "Gain", "Pan" and "" and a count of 3, the result is 2.
    int n = 0;
    while (n < mgr.undoCount() && !mgr.undoText(n).isEmpty())
        ++n;
    return n;
}

// Takes an optional modifier word off the front of the list and returns its flag, 0x100 for shift
// or 0x200 for ctrl. Any other word stays in the list, because it is the next operation, and the
// result is 0.
int mixerModifiers(QStringList &ops)
{
    if (ops.isEmpty())
        return 0;
    if (ops.front() == "shift") {
        ops.pop_front();
        return 0x100;
    }
    if (ops.front() == "ctrl") {
        ops.pop_front();
        return 0x200;
    }
    return 0;
}

int clipmixer(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString clipText = rmtool::takeOption(args, "--clips");
    const QString norm = rmtool::takeOption(args, "--norm");
    const QString outPath = rmtool::takeOption(args, "--out");
    const QString shot = rmtool::takeOption(args, "--shot");
    ScriptedUserDialogs dialogs;
    // Each pass takes one --answer out of the arguments, so the buttons are queued in the order
    // given.
    for (QString a = rmtool::takeOption(args, "--answer"); !a.isEmpty(); a = rmtool::takeOption(args, "--answer"))
        dialogs.answerButton(rmtool::wholeArg(a, "--answer"));
    // With the options gone, the first word left is the arrangement's path and the rest are
    // operations.
    if (args.isEmpty())
        throw rmtool::Failure{QStringLiteral("usage: ") + kClipMixerUsage};
    const QString path = args.takeFirst();
    if (clipText.isEmpty())
        throw rmtool::Failure{"--clips names the clips as TRACK:INDEX,..."};

    // Formats, sample rate, clip readers and the project folder are process-wide state, set up
    // before the arrangement is loaded. The project folder is the one that holds the arrangement
    // file.
    rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(48000);
    registerClipReaders();
    setCurrentProjectDir(QFileInfo(path).absolutePath() + "/");
    ToolMixerHost host;
    host.arr = ArrangerDoc::loadFromFile(path);
    if (!host.arr)
        throw rmtool::Failure{"cannot load the arrangement " + path};
    // Without --norm the level that MTSettings starts with stays in force.
    if (!norm.isEmpty())
        host.s.normalizeLevel = float(rmtool::numberArg(norm, "--norm"));
    ClipDocList clips;
    // "0:2,1:0" names placement 2 on track 0 and placement 0 on track 1. Empty parts are skipped,
    // so a trailing comma does no harm.
    for (const QString &id : clipText.split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = id.split(':');
        if (parts.size() != 2)
            throw rmtool::Failure{"a clip is TRACK:INDEX, not " + id};
        const ref_ptr<TrackDoc> track = host.arr->Track(rmtool::wholeArg(parts[0], "track"));
        const int index = rmtool::wholeArg(parts[1], "clip index");
        // Checked before Clip(index) is called: on a track with three clips, 0 to 2 pass and 3 is
        // refused.
        if (!track || index < 0 || index >= track->ClipCount())
            throw rmtool::Failure{"no clip " + id};
        clips.append(track->Clip(index));
    }
    // Declared outside the mixer's block, so the scripted dialogs are still installed while the
    // mixer is destroyed.
    ScopedUserDialogs scope(&dialogs);
    int result = 0;
    {
        ClipMixer mixer(host, nullptr);
        mixer.addStrip(clips);
        // Takes the strip number off the list and looks the strip up afresh for each operation, so
        // no strip pointer is kept from one operation to the next.
        auto stripArg = [&](QStringList &ops) {
            if (ops.isEmpty())
                throw rmtool::Failure{"a strip index is missing"};
            const int i = rmtool::wholeArg(ops.takeFirst(), "strip");
            if (i < 0 || i >= mixer.stripCount())
                throw rmtool::Failure{QStringLiteral("no strip %1").arg(i)};
            return mixer.strip(i);
        };
        auto valueArg = [&](QStringList &ops, const char *what) {
            if (ops.isEmpty())
                throw rmtool::Failure{QStringLiteral("%1 is missing").arg(what)};
            return rmtool::numberArg(ops.takeFirst(), what);
        };
        QStringList ops = args;
        while (!ops.isEmpty()) {
            const QString op = ops.takeFirst();
            int rc = 0;
            if (op == "detect") {
                rc = mixer.detectPeakRc();
            } else if (op == "normalize") {
                rc = mixer.normalizeRc();
            } else if (op == "gain") {
                ClipChannelStrip *s = stripArg(ops);
                // Strip, value and modifier are taken in separate steps because each removes words
                // from the list: "gain 0 -6 shift" gives strip 0, then -6, then the shift flag.
                const double db = valueArg(ops, "DB");
                // The slider takes a fader position, so the level goes from dB to a linear factor
                // first; 0 dB is the factor 1.
                rc = s->gainSliderMoved(gainToFaderPos(dbToLinear(db)), mixerModifiers(ops));
            } else if (op == "pan") {
                ClipChannelStrip *s = stripArg(ops);
                const double p = valueArg(ops, "P");
                // The slider works in whole steps of 1/5000: 0.5 becomes 2500 and -1 becomes
                // -5000.
                rc = s->panSliderMoved(int(std::lround(p * 5000)), mixerModifiers(ops));
            } else if (op == "mute") {
                ClipChannelStrip *s = stripArg(ops);
                // A missing word becomes an empty text, which the check below refuses like any
                // other wrong word.
                const QString on = ops.isEmpty() ? QString() : ops.takeFirst();
                if (on != "on" && on != "off")
                    throw rmtool::Failure{"mute takes on or off"};
                rc = s->muteToggled(on == "on");
            } else if (op == "undo") {
                rc = host.mgr.undo();
            } else {
                throw rmtool::Failure{"unknown operation " + op};
            }
            std::printf("op: %s rc: %d\n", qPrintable(op), rc);
            if (rc != 0 && result == 0)
                result = rc;
        }
        // The picture and the lines that follow need the mixer, so they come before the end of its
        // block.
        if (!shot.isEmpty() && !mixer.grab().save(shot))
            throw rmtool::Failure{"cannot write " + shot};
        std::printf("level: %s\n", qPrintable(mixer.peakLevel->text()));
        // The gain is read from each strip's clip and not from its slider, so it shows what the
        // operations did to the document.
        for (int i = 0; i < mixer.stripCount(); ++i)
            std::printf("gain: %d %.1f\n", i, linearToDb(mixer.strip(i)->Clip()->Gain()));
    }
    std::printf("steps: %d\nundo: %s\n", mixerUndoSteps(host.mgr), qPrintable(host.mgr.undoText(0)));
    for (const auto &c : dialogs.calls())
        if (c.kind == ScriptedUserDialogs::CallKind::Message)
            std::printf("message: %s\n", qPrintable(QString(c.message.text).replace('\n', ' ')));
    if (!outPath.isEmpty()) {
        if (const int r = host.arr->save(outPath); r != 0)
            throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(outPath).arg(r)};
    }
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("clipmixer", kClipMixerUsage, clipmixer);
