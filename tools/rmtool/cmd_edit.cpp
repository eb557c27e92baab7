// rmtool edit IN.xml OUT.xml ACTION ARGS... [--rate R] [--fail-after N] [--undone FILE]:
// runs one composite edit action on the document of IN.xml (a file holding one clip
// element, or an arrangement for the arrangement's actions) through a command manager as
// one undo step, and writes the result to OUT.xml. Before writing it proves the step:
// undo must give back the loaded document's XML byte for byte, and redo the result.
// Positions and lengths are frames.
//
// --fail-after N refuses the N-th command the action executes, as a failing command
// would; the action must then roll back to the loaded document's exact XML, which is what
// OUT.xml receives. An action that finishes before its N-th command ends with exit code 3,
// so a drill can step N up until it sees that.
// --undone FILE also writes the document as undo left it (for byte comparisons).

#include "AudioToolSetup.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "basic/ErrorException.h"
#include "basic/Globals.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/actions/CDRAction.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/FailAfterCommandManager.h"
#include "doc/command/LoadErrors.h"
#include "doc/actions/VolumeActions.h"

#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace {

// The document an action works on: a clip, or an arrangement.
struct EditDoc {
    ref_ptr<ClipDoc> clip;
    ref_ptr<ArrangerDoc> arrangement;
    int rate = 44100; // --rate: the project rate the arrangement's actions count in

    ref_ptr<DocumentObject> document() const
    {
        return clip ? ref_ptr<DocumentObject>(clip) : ref_ptr<DocumentObject>(arrangement);
    }
};

enum class Target { Clip, Arrangement };

using ActionFn = std::function<int(CommandManager &, const EditDoc &, const QStringList &args)>;

struct EditAction {
    const char *name;
    Target target;
    const char *argsUsage; // also gives the number of arguments: one word each
    ActionFn run;
};

LocatorPos frames(const QString &text, const char *what)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        throw rmtool::Failure{QStringLiteral("%1 must be a whole number of frames, not \"%2\"").arg(what, text)};
    return LocatorPos(v);
}

// [START, END) as the editors' selections hand it over: an empty or reversed range is a
// mistake of the caller, never "the whole clip" as a negative length would mean.
LocatorDiff rangeLength(LocatorPos start, LocatorPos end)
{
    if (end <= start)
        throw rmtool::Failure{QStringLiteral("END (%1) must lie after START (%2)").arg(end).arg(start)};
    return LocatorDiff(int64_t(end) - start);
}

LocatorDiff positiveLength(const QString &text)
{
    const LocatorDiff len = frames(text, "LENGTH");
    if (len <= 0)
        throw rmtool::Failure{"LENGTH must be positive"};
    return len;
}

// One row per action. Each runs inside the driver's own group, so it is one undo step
// whether or not it opens groups of its own.
const EditAction kActions[] = {
    {"mute", Target::Clip, "START END",
     [](CommandManager &mgr, const EditDoc &d, const QStringList &a) {
         const LocatorPos start = frames(a.at(0), "START");
         const LocatorDiff len = rangeLength(start, frames(a.at(1), "END"));
         // As the clip editor mutes its selection: the volume envelope held at 0.
         return VolumeActions::clearAndResetVolume(&mgr, d.clip->VolumeMarkers(), start, len, 0.0f);
     }},
    {"skip", Target::Clip, "START END",
     [](CommandManager &mgr, const EditDoc &d, const QStringList &a) {
         const LocatorPos start = frames(a.at(0), "START");
         // The stretch is cut out; the audio behind it closes up with a crossfade.
         return SkipClipRegion(&mgr, d.clip, start, rangeLength(start, frames(a.at(1), "END")));
     }},
    {"fadein", Target::Clip, "LENGTH",
     [](CommandManager &mgr, const EditDoc &d, const QStringList &a) {
         return VolumeActions::fadeInCmd(&mgr, d.clip->VolumeMarkers(), 0, positiveLength(a.at(0)));
     }},
    {"fadeout", Target::Clip, "LENGTH",
     [](CommandManager &mgr, const EditDoc &d, const QStringList &a) {
         const LocatorDiff len = positiveLength(a.at(0));
         return VolumeActions::fadeOutCmd(&mgr, d.clip->VolumeMarkers(), d.clip->Length() - len, len);
     }},
    {"cdtrack", Target::Arrangement, "NUMBER START LENGTH TITLE",
     [](CommandManager &mgr, const EditDoc &d, const QStringList &a) {
         bool ok = false;
         const int number = a.at(0).toInt(&ok);
         if (!ok)
             throw rmtool::Failure{QStringLiteral("NUMBER must be a whole number, not \"%1\"").arg(a.at(0))};
         // Made after the driver set --rate: the four-second minimum and the CD frames
         // follow the rate the arrangement is counted in.
         CDRAction cdr(d.arrangement->CDMarkers(), &mgr);
         const int r = cdr.addCDTrack(number, frames(a.at(1), "START"), frames(a.at(2), "LENGTH"), a.at(3));
         // The reason the CD dialog would show; a command refused part-way leaves none.
         if (r != 0 && !cdr.errorText().isEmpty())
             std::fprintf(stderr, "%s\n", cdr.errorText().toUtf8().constData());
         return r;
     }},
};

int argCount(const EditAction &a)
{
    return QString::fromLatin1(a.argsUsage).split(' ', Qt::SkipEmptyParts).size();
}

QString actionsUsage()
{
    QStringList lines;
    for (const EditAction &a : kActions)
        lines << QStringLiteral("  %1 %2%3")
                     .arg(QLatin1String(a.name), QLatin1String(a.argsUsage),
                          a.target == Target::Arrangement ? QStringLiteral(" (arrangement file)") : QString());
    return lines.join('\n');
}

EditDoc loadDocument(const QString &path, Target target)
{
    EditDoc d;
    QString root;
    const QString problems = rmtool::readXmlDocument(path, [&](XML::Element &e) {
        if (!root.isEmpty())
            return;
        root = e.GetName();
        if (target == Target::Clip) {
            if (ClipReader reader = clipReaderFor(e.GetName()))
                d.clip = reader(e);
        } else if (root == QLatin1String("Arrangement")) {
            d.arrangement = new ArrangerDoc;
            d.arrangement->read(e);
        }
    });
    // A document that lost parts while loading would be written back without them.
    if (!problems.isEmpty())
        throw rmtool::Failure{QStringLiteral("%1 did not load completely: %2").arg(path, problems.trimmed())};
    if (!d.clip && !d.arrangement)
        throw rmtool::Failure{target == Target::Clip
                                  ? path + " holds no Clip, SequenceClip or WritableClip element"
                                  : path + " holds no Arrangement element"};
    return d;
}

void save(const DocumentObject &doc, const QString &path)
{
    const int r = doc.save(path);
    if (r != 0)
        throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(path).arg(r)};
}

int edit(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("edit IN.xml OUT.xml ACTION ARGS... [--rate R] [--fail-after N] "
                                         "[--undone FILE]; actions:\n")
                          + actionsUsage();
    bool ok = true;
    const int rate = rmtool::takeOption(args, "--rate", "44100").toInt(&ok);
    if (!ok || rate < 8000 || rate > 384000)
        throw rmtool::Failure{"--rate must lie between 8000 and 384000"};
    const int failAfter = rmtool::takeOption(args, "--fail-after", "0").toInt(&ok);
    if (!ok || failAfter < 0)
        throw rmtool::Failure{"--fail-after takes a command number from 1 on"};
    const QString undonePath = rmtool::takeOption(args, "--undone");
    if (args.size() < 3)
        throw rmtool::Failure{"usage: " + usage};
    const QString inPath = args.at(0);
    const QString outPath = args.at(1);
    const QString name = args.at(2);
    const QStringList actionArgs = args.mid(3);
    const EditAction *action = nullptr;
    for (const EditAction &a : kActions)
        if (name == QLatin1String(a.name))
            action = &a;
    if (!action)
        throw rmtool::Failure{QStringLiteral("unknown action \"%1\"; usage: %2").arg(name, usage)};
    if (actionArgs.size() != argCount(*action))
        throw rmtool::Failure{QStringLiteral("%1 takes %2").arg(name, QLatin1String(action->argsUsage))};

    rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(rate);
    registerClipReaders();
    // Relative audio paths are read from, and written back relative to, the input's folder.
    setCurrentProjectDir(QFileInfo(inPath).absolutePath() + "/");

    EditDoc doc = loadDocument(inPath, action->target);
    doc.rate = rate;
    const ref_ptr<DocumentObject> document = doc.document();
    const QByteArray before = document->toXml();

    FailAfterCommandManager mgr(failAfter);
    int result = 0;
    {
        CommandGroup grp(mgr, QStringLiteral("rmtool edit %1").arg(name));
        if (grp.ended())
            throw rmtool::Failure{"cannot open the command group"};
        result = action->run(mgr, doc, actionArgs);
        if (result == 0)
            result = grp.end();
    }
    const bool unchanged = document->toXml() == before;

    if (failAfter > 0 && !mgr.refused()) {
        throw rmtool::Failure{
            QStringLiteral("%1 ran only %2 commands, none failed at %3").arg(name).arg(mgr.edits()).arg(failAfter), 3};
    }
    if (result != 0) {
        if (!unchanged)
            throw rmtool::Failure{
                QStringLiteral("%1 failed with rc=%2 and left the document changed").arg(name).arg(result)};
        if (failAfter == 0)
            throw rmtool::Failure{QStringLiteral("%1 failed with rc=%2; the document is unchanged").arg(name).arg(result)};
        // The injected failure rolled back to the exact document that was loaded.
        if (mgr.canUndo() || mgr.canRedo())
            throw rmtool::Failure{"the rolled-back group left a step in the undo history"};
        save(*document, outPath);
        std::printf("rolled back: command %d of %s failed with rc=%d, the document is unchanged\n", failAfter,
                    qPrintable(name), result);
        return 0;
    }

    if (unchanged && !mgr.canUndo()) {
        // Nothing to change (a fade onto the same nodes): no step, and the input as it was.
        save(*document, outPath);
        std::printf("commands: %d\nchanged: no\n", mgr.edits());
        return 0;
    }
    const QByteArray after = document->toXml();
    const int r1 = mgr.undo();
    if (r1 != 0)
        throw rmtool::Failure{QStringLiteral("undo of %1 failed with rc=%2").arg(name).arg(r1)};
    if (document->toXml() != before)
        throw rmtool::Failure{QStringLiteral("undo of %1 does not give back the input's XML").arg(name)};
    if (mgr.canUndo())
        throw rmtool::Failure{QStringLiteral("%1 left more than one undo step").arg(name)};
    if (!undonePath.isEmpty())
        save(*document, undonePath);
    const int r2 = mgr.redoUser();
    if (r2 != 0)
        throw rmtool::Failure{QStringLiteral("redo of %1 failed with rc=%2").arg(name).arg(r2)};
    if (document->toXml() != after)
        throw rmtool::Failure{QStringLiteral("redo of %1 does not give the result again").arg(name)};

    save(*document, outPath);
    std::printf("commands: %d\nchanged: %s\n", mgr.edits(), unchanged ? "no" : "yes");
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("edit",
                  "edit IN.xml OUT.xml ACTION ARGS... [--rate R] [--fail-after N] [--undone FILE]: one edit "
                  "action as one undo step, proved by undo and redo (mute START END, skip START END, fadein LENGTH, "
                  "fadeout LENGTH, "
                  "cdtrack NUMBER START LENGTH TITLE on an arrangement)",
                  edit);
