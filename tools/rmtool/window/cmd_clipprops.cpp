// rmtool clipprops CLIP --project DIR [--pool] [--answer N]... [--shot PNG] OP...: a clip
// property window on the clip titled CLIP of the project in DIR (placed in the arrangement,
// or in the pool with --pool, edited through that document's manager); --shot writes a
// picture of the window at the end. OPs: normalize, gain TEXT, absgain TEXT, pan TEXT,
// title TEXT, start TIME, tick, undo; after each "op: NAME rc: N". At the end the clip's
// title, gain, the window's absolute level and pan fields, its file rows and how many lie
// outside the project, the undo steps, the newest step and whether the window edits
// nothing. --answer N answers the title question with button N.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "app/project/MTDoc.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/levels.h"
#include "control/IClipPropertyHost.h"
#include "control/settings/MTSettings.h"
#include "cutter/ClipPropertyDialog.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Opens a ClipPropertyDialog on one clip of a project and feeds it texts as its fields would.
// clipprops loads the project into an MTDoc, finds the clip by title in the arrangement or the
// pool and gives the window the clip with the command manager of that same document.
// ToolPropertyHost answers the window from the same MTDoc, which it holds by reference, so the
// document has to outlive both. After the operations the results are read partly from the clip and
// partly from the window's fields, while the window still exists.
const char *kClipPropsUsage = "clipprops CLIP --project DIR [--pool] [--answer N]... [--shot PNG] OP...";

class ToolPropertyHost : public IClipPropertyHost {
public:
    explicit ToolPropertyHost(MTDoc &doc) : _doc(doc) {}
    MTSettings &settings() override { return s; }
    ref_ptr<ArrangerDoc> arrangement() override { return _doc.Arranger(); }
    CommandManager *poolCmdMgr() override { return _doc.ClipBoardCmdMgr(); }
    QString projectDir() override { return _doc.ProjectDir(); }
    bool dbAvailable() override { return false; }
    // Looks for an exact match of the title. In the pool takes are passed over; in the arrangement
    // the clips of every track count. No clip is left out of the search, so a clip's own current
    // title counts as used.
    bool clipTitleUsed(const QString &title, bool inPool) override
    {
        if (inPool) {
            const ref_ptr<ClipBoardDoc> pool = _doc.ClipBoard();
            // The pool pointer is tested in the loop condition, so a project without a pool gives
            // false.
            for (int i = 0; pool && i < pool->ClipCount(); ++i)
                if (pool->clipAt(i)->Title() == title && !pool->clipAt(i)->isTake())
                    return true;
            return false;
        }
        const ref_ptr<ArrangerDoc> arr = _doc.Arranger();
        for (int t = 0; arr && t < arr->TrackCount(); ++t)
            for (int i = 0; i < arr->Track(t)->ClipCount(); ++i)
                if (arr->Track(t)->Clip(i)->Title() == title)
                    return true;
        return false;
    }
    // Copying and merging are answered with 0 and leave the clip as it is.
    int copyExternalAudioFiles(const ref_ptr<ClipDoc> &) override { return 0; }
    int mergeClip2File(const ref_ptr<ClipDoc> &) override { return 0; }
    int mergeClip2DB(const ref_ptr<ClipDoc> &, const QString &) override { return 0; }

    MTSettings s;

private:
    MTDoc &_doc;
};

int propsUndoSteps(CommandManager &mgr)
{
    // Counts down from the newest step and stops at the first empty text, or at the end of the
    // stack.
    int n = 0;
    while (n < mgr.undoCount() && !mgr.undoText(n).isEmpty())
        ++n;
    return n;
}

// Returns the first clip with the title, going by track and then by placement, or null when there
// is none. Unlike clipTitleUsed, the pool search here also accepts takes.
ref_ptr<ClipDoc> findPropsClip(MTDoc &doc, const QString &title, bool inPool)
{
    if (inPool) {
        const ref_ptr<ClipBoardDoc> pool = doc.ClipBoard();
        for (int i = 0; pool && i < pool->ClipCount(); ++i)
            if (pool->clipAt(i)->Title() == title)
                return pool->clipAt(i);
        return nullptr;
    }
    const ref_ptr<ArrangerDoc> arr = doc.Arranger();
    for (int t = 0; arr && t < arr->TrackCount(); ++t)
        for (int i = 0; i < arr->Track(t)->ClipCount(); ++i)
            if (arr->Track(t)->Clip(i)->Title() == title)
                return arr->Track(t)->Clip(i);
    return nullptr;
}

int clipprops(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString dir = rmtool::takeOption(args, "--project");
    const bool inPool = rmtool::takeFlag(args, "--pool");
    const QString shot = rmtool::takeOption(args, "--shot");
    ScriptedUserDialogs dialogs;
    // Takes out one --answer at a time, so the answers are queued in the order of the command
    // line.
    for (QString a = rmtool::takeOption(args, "--answer"); !a.isEmpty(); a = rmtool::takeOption(args, "--answer"))
        dialogs.answerButton(rmtool::wholeArg(a, "--answer"));
    if (args.isEmpty() || dir.isEmpty())
        throw rmtool::Failure{QStringLiteral("usage: ") + kClipPropsUsage};
    const QString title = args.takeFirst();

    rmtool::audioFactoryWithFormats();
    registerClipReaders();
    MTDoc doc;
    // A result of -936 is let through like 0; the run then depends on whether the clip can be
    // found.
    if (const int r = doc.load(dir); r != 0 && r != -936)
        throw rmtool::Failure{QStringLiteral("cannot load the project %1 (rc=%2)").arg(dir).arg(r)};
    const ref_ptr<ClipDoc> clip = findPropsClip(doc, title, inPool);
    if (!clip)
        throw rmtool::Failure{"no clip titled " + title};
    // Has to belong to the document the clip was found in, since the window's edits and the undo
    // operation both go through it.
    CommandManager *mgr = inPool ? doc.ClipBoardCmdMgr() : doc.ArrangerCmdMgr();
    // The host and the dialog scope are declared before the window's block, so they are still
    // there when the window is destroyed.
    ToolPropertyHost host(doc);
    ScopedUserDialogs scope(&dialogs);
    {
        ClipPropertyDialog w(host, nullptr);
        w.setClip(clip, mgr);
        QStringList ops = args;
        // Takes the next word whatever it is: "title undo" sets the title "undo" and does not undo
        // anything.
        auto text = [&](const QString &op) {
            if (ops.isEmpty())
                throw rmtool::Failure{op + " needs a text"};
            return ops.takeFirst();
        };
        while (!ops.isEmpty()) {
            const QString op = ops.takeFirst();
            int rc = 0;
            if (op == "normalize") {
                rc = w.normalizeRc();
            } else if (op == "gain") {
                rc = w.gainText(text(op));
            } else if (op == "absgain") {
                rc = w.absGainText(text(op));
            } else if (op == "pan") {
                rc = w.panText(text(op));
            } else if (op == "title") {
                // Kept in a variable because each call of text() removes a word from the list, and
                // the title is needed twice: once for the edit field and once for the call that
                // applies it.
                const QString t = text(op);
                w.titleEdit->setText(t);
                rc = w.titleText(t);
            } else if (op == "start") {
                rc = w.startText(text(op));
            } else if (op == "tick") {
                // The timer gives no result, so a tick is reported with code 0.
                w.timer();
            } else if (op == "undo") {
                // Goes straight to the command manager and not through the window.
                rc = mgr->undo();
            } else {
                throw rmtool::Failure{"unknown operation " + op};
            }
            std::printf("op: %s rc: %d\n", qPrintable(op), rc);
        }
        // One more tick before the fields are read, as the last operation may have changed the
        // clip behind the window's back.
        w.timer();
        int external = 0;
        // The slash at the end keeps folders with a similar name apart: for the project
        // "/p/song/", a row with "/p/song2" counts as external, while "/p/song" gets its own slash
        // below and does not.
        const QString project = QDir(doc.ProjectDir()).absolutePath() + "/";
        for (int i = 0; i < w.takeList->topLevelItemCount(); ++i)
            if (!(w.takeList->topLevelItem(i)->text(1) + "/").startsWith(project))
                ++external;
        // Title and gain come from the clip itself; level and pan are the texts shown in the
        // window.
        std::printf("title: %s\ngain-db: %.1f\npeak-dbfs: %s\npan: %s\nfiles: %d\nexternal: %d\n",
                    qPrintable(clip->Title()), linearToDb(clip->Gain()), qPrintable(w.absGainEdit->text()),
                    qPrintable(w.panEdit->text()), w.takeList->topLevelItemCount(), external);
        if (!shot.isEmpty() && !w.grab().save(shot))
            throw rmtool::Failure{"cannot write " + shot};
        // The window counts as read-only when its gain field is disabled.
        std::printf("steps: %d\nundo: %s\nreadonly: %d\n", propsUndoSteps(*mgr), qPrintable(mgr->undoText(0)),
                    w.gainEdit->isEnabled() ? 0 : 1);
    }
    // Codes of single operations do not change the exit code; they appear only in the "op" lines.
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("clipprops", kClipPropsUsage, clipprops);
