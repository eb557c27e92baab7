// The clip pool's actions of the project drivers.

#include "arrctl_pool.h"

#include "ArrctlActions.h"
#include "Subcommand.h"

#include "app/project/MTDoc.h"
#include "app/project/maintenance/PoolMaintenance.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/fileutil.h"
#include "basic/resultcodes.h"
#include "control/IMergeController.h"
#include "doc/clip/ClipRegion.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"

#include <QDir>

#include <cstdio>
#include <optional>

namespace rmtool {

namespace {

// Renders without progress window; the project directory is the opened one.
class ToolMergeController : public IMergeController {
public:
    // The directory is fixed when the controller is made, so a new one is needed when the project
    // directory changes.
    explicit ToolMergeController(QString dir) : _dir(std::move(dir)) {}
    bool startProgress(const QString &, const QString &) override { return false; }
    void stopProgress() override {}
    bool setProgress(int) override { return true; }
    void setProgressText(const QString &, const QString &) override {}
    // The database members have nothing behind them in the tool: there is no export format,
    // registering a file answers NOT_SUPPORTED and the export target is empty.
    AudioFormat *dbExportFormat() override { return nullptr; }
    int registerFile2DB(const QString &, const QString &) override { return rc::NOT_SUPPORTED; }
    QString dbExportTarget() override { return {}; }
    QString projectDir() override { return _dir; }
    int mpegBitrate() override { return 128; }
    int sampleFormat() override { return -1; }

private:
    QString _dir;
};

std::optional<ToolMergeController> &mergeControllerSlot()
{
    // One slot lives for the whole process. It is optional because no controller can be made
    // before a project directory is known.
    static std::optional<ToolMergeController> slot;
    return slot;
}

bool titleUsed(const MTDoc &doc, const QString &title, bool inArrangement, bool inPool)
{
    // Both searches compare titles exactly, including case, and stop at the first match. With both
    // flags off, or with the document missing, a title counts as free.
    if (inArrangement)
        if (const ref_ptr<ArrangerDoc> arr = doc.Arranger())
            for (int t = 0; t < arr->TrackCount(); ++t)
                for (int i = 0; i < arr->Track(t)->ClipCount(); ++i)
                    if (arr->Track(t)->Clip(i)->Title() == title)
                        return true;
    // Takes do not reserve their title in the pool: a take called "Gtr" leaves "Gtr" free, while
    // an ordinary pool clip of that name blocks it. Clips placed in the arrangement count without
    // this distinction.
    if (inPool)
        if (const ref_ptr<ClipBoardDoc> pool = doc.ClipBoard())
            for (int i = 0; i < pool->ClipCount(); ++i)
                if (pool->clipAt(i)->Title() == title && !pool->clipAt(i)->isTake())
                    return true;
    return false;
}

ref_ptr<ClipDoc> poolClipArg(MTClipBoardControl &control, const QStringList &args)
{
    // The count is checked here as well as at registration because runPoolAction can be called
    // directly, without the action table.
    if (args.size() != 1)
        throw Failure{"a pool action needs the clip index"};
    // The result may be null, so callers test it before use and turn null into INVALID_ARGUMENT.
    return control.clipAt(wholeArg(args.at(0), "pool clip index"));
}

} // namespace

CommandManager *PoolToolHost::poolCmdMgr()
{
    return _doc.ClipBoardCmdMgr();
}

CommandManager *PoolToolHost::arrangerCmdMgr()
{
    return _doc.ArrangerCmdMgr();
}

ref_ptr<ArrangerDoc> PoolToolHost::arrangement()
{
    return _doc.Arranger();
}

QString PoolToolHost::projectDir()
{
    return _doc.ProjectDir();
}

int PoolToolHost::sampleRate()
{
    return _doc.SampleRate();
}

QString PoolToolHost::uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool)
{
    // The setting widens the search to both places whatever the caller asked for. It never narrows
    // one.
    if (_settings.globalUniqueClipNames)
        inArrangement = inPool = true;
    // The predicate captures the flags by reference, after they were widened, and so is valid only
    // during this call.
    return uniqueTitle(title, roundBrackets,
                       [&](const QString &t) { return titleUsed(_doc, t, inArrangement, inPool); });
}

void PoolToolHost::restartJournals(bool arrangement, bool pool)
{
    // Stopping comes before starting, and both get the same pair of flags, so a journal that was
    // not asked for is named in neither call.
    _doc.stopLogging(arrangement, pool);
    _doc.startLogging(false, arrangement, pool);
}

IMergeController *PoolToolHost::mergeController()
{
    // The slot keeps ownership and the caller borrows the pointer. Each call destroys the previous
    // controller, so a pointer must not be kept for use beyond the next call.
    mergeControllerSlot().emplace(_doc.ProjectDir());
    return &*mergeControllerSlot();
}

bool runPoolAction(MTClipBoardControl &control, const QString &action, const QStringList &args, int &rc)
{
    // Both actions share the path and title handling and differ in the last argument of
    // addClipFromFile, which marks the clip as a take.
    if (action == QLatin1String("pool-add") || action == QLatin1String("pool-take")) {
        if (args.isEmpty() || args.size() > 2)
            throw Failure{action + " needs FILE [TITLE]"};
        const QString file = QFileInfo(args.at(0)).absoluteFilePath();
        // value(1) gives an empty string when the argument is absent, so a missing title and an
        // empty one are both replaced by the file name.
        QString title = args.value(1);
        if (title.isEmpty()) {
            const QString name = QFileInfo(file).fileName();
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            // Only the last suffix is cut: "take.1.wav" becomes "take.1". A name without a dot
            // (-1) or with its only dot in front (0), such as ".wav", is kept whole, so the title
            // does not end up empty.
            title = dot > 0 ? name.left(dot) : name;
        }
        // A cancelled copy is returned in rc without an error line. For other failures the line
        // breaks in the text are replaced, which keeps the message on one output line.
        rc = control.addClipFromFile(file, title, false, nullptr, action == QLatin1String("pool-take"));
        // Said in words, as the editor's import says it.
        if (rc != 0 && rc != rc::COPY_CANCELLED)
            std::printf("error: %s\n", qPrintable(MTClipBoardControl::importFailureText(file, rc, Globals::AudioConfig().sampleRate())
                                                       .replace(QLatin1Char('\n'), QLatin1Char(' '))));
        // True says that the action was recognised, not that it succeeded; success or failure is
        // in rc.
        return true;
    }
    if (action == QLatin1String("pool-copy-audio")) {
        const ref_ptr<ClipDoc> clip = poolClipArg(control, args);
        rc = clip ? control.copyExternalAudioFiles(clip) : rc::INVALID_ARGUMENT;
        return true;
    }
    if (action == QLatin1String("pool-merge")) {
        const ref_ptr<ClipDoc> clip = poolClipArg(control, args);
        // The target directory comes from the control's host, so a control without a host is
        // answered like a bad index.
        rc = clip && control.host() ? control.mergeAndReplace(clip, control.host()->projectDir()) : rc::INVALID_ARGUMENT;
        return true;
    }
    if (action == QLatin1String("pool-copy-question")) {
        const ref_ptr<ClipDoc> clip = poolClipArg(control, args);
        if (clip)
            control.copyAudio(clip);
        // The code tells whether the clip exists. What copyAudio did with it is not part of the
        // result.
        rc = clip ? 0 : rc::INVALID_ARGUMENT;
        return true;
    }
    if (action == QLatin1String("pool-takes-from-dir")) {
        if (!args.isEmpty())
            throw Failure{"pool-takes-from-dir takes no arguments"};
        rc = control.addTakesFromProjectDir();
        return true;
    }
    // rc is left untouched here, so a caller must look at the return value before reading it.
    return false;
}

} // namespace rmtool

namespace {

int poolAction(rmtool::arrctl::Context &c, const QString &name, const QStringList &args)
{
    // The cast gives null for a missing pool as well as for a pool of another type, and both end
    // in NO_OBJECT.
    auto *control = dynamic_cast<MTClipBoardControl *>(c.pool);
    if (!control)
        return rc::NO_OBJECT;
    // The boolean answer can be dropped because the names registered below are all handled by
    // runPoolAction.
    int result = 0;
    rmtool::runPoolAction(*control, name, args, result);
    return result;
}

// The name must be a string literal, since QStringLiteral needs one at compile time. The lambda
// passes it on because a handler receives its arguments but not the name it was registered under.
#define RM_POOL_ACTION(name, minArgs, maxArgs, usage)                                                        \
    RMTOOL_ARRCTL_ACTION(name, minArgs, maxArgs, usage,                                                      \
                         [](rmtool::arrctl::Context &c, const QStringList &args) {                           \
                             return poolAction(c, QStringLiteral(name), args);                               \
                         })

// The limits repeat the checks in runPoolAction, 1 to 2 here and exactly 1 for the index actions,
// so a change to one must be made in the other.
RM_POOL_ACTION("pool-add", 1, 2, "pool-add FILE [TITLE]");
RM_POOL_ACTION("pool-take", 1, 2, "pool-take FILE [TITLE]");
RM_POOL_ACTION("pool-copy-audio", 1, 1, "pool-copy-audio I");
RM_POOL_ACTION("pool-merge", 1, 1, "pool-merge I");
RM_POOL_ACTION("pool-copy-question", 1, 1, "pool-copy-question I");
RM_POOL_ACTION("pool-takes-from-dir", 0, 0, "pool-takes-from-dir");

} // namespace
