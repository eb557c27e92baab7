// Deleting pool clips, arrangement clips shown in the pool and takes with their audio
// files. A take's audio goes only when nothing else uses it; the user is led through the
// questions of what stands in the way, and a run over several clips answers each kind of
// question once for all when asked to.

#include "box/ClipBoardControl.h"

#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/pool/RemoveClipboardClipCommand.h"
#include "file/AudioFactory.h"
#include "file/DisplayFile.h"

#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

// The clips other than the take that use one of its audio files.
class s_sameAudioFiles : public s_executeForEachClip {
public:
    explicit s_sameAudioFiles(const ref_ptr<ClipDoc> &t) : take(t)
    {
        for (int i = 0; i < take->RegionCount(); ++i)
            if (AudioFile *f = take->Region(i)->File())
                files.insert(f);
    }
    int execute(ref_ptr<ClipDoc> clip) override
    {
        if (!clip || clip == take)
            return 0;
        for (int i = 0; i < clip->RegionCount(); ++i)
            if (files.count(clip->Region(i)->File())) {
                clips.append(clip);
                ++matches;
                break;
            }
        return 0;
    }

    ref_ptr<ClipDoc> take;
    ClipDocList clips;
    int matches = 0;
    std::set<const AudioFile *> files;
};

// The factory's uses of the distinct files of the clip's regions.
int audioFileUseCount(const ClipDoc &clip)
{
    AudioFactory *fab = Globals::AudioFab();
    if (!fab)
        return 0;
    std::set<const AudioFile *> seen;
    int n = 0;
    for (int i = 0; i < clip.RegionCount(); ++i) {
        const AudioFile *f = clip.Region(i)->File();
        if (f && seen.insert(f).second)
            n += fab->useCount(f);
    }
    return n;
}

} // namespace

int MTClipBoardControl::ask(const QString &caption, const QString &text, const QStringList &buttons, int escape,
                            bool &applyAll, int &answer, bool takes)
{
    // A remembered answer holds only within a run whose box was ticked.
    if (_multiDelete && applyAll)
        return answer;
    MessageRequest request;
    request.kind = MessageKind::Question;
    request.title = caption;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = 0;
    request.escapeButton = escape;
    if (_multiDelete)
        request.applyAllText = takes ? tr("Antwort für alle weiteren Takes übernehmen")
                                     : tr("Antwort für alle weiteren Clips übernehmen");
    request.applyAllChecked = applyAll;
    const MessageAnswer reply = userDialogs().message(request);
    const int chosen = reply.button >= 0 && reply.button < buttons.size() ? reply.button : -1;
    if (_multiDelete) {
        applyAll = reply.applyAll;
        if (applyAll)
            answer = chosen;
    }
    return chosen;
}

void MTClipBoardControl::fileError(const QString &text)
{
    MessageRequest request;
    request.kind = MessageKind::Critical;
    request.title = tr("Take löschen");
    request.text = text;
    request.buttons = {tr("&Ok")};
    userDialogs().message(request);
}

int MTClipBoardControl::delMultipleClips(const ClipDocList &clips)
{
    _multiDelete = true;
    _deleteClipApplyAll = _deleteTakeApplyAll = _poolUseApplyAll = _arrangerUseApplyAll = _mixedUseApplyAll = false;
    // A copy: deleting changes the lists the caller may have handed in.
    const ClipDocList list = clips;
    for (int i = 0; i < list.count(); ++i)
        delClip(list.at(i));
    _multiDelete = false;
    return 0;
}

int MTClipBoardControl::delClip(ref_ptr<ClipDoc> clip)
{
    if (!clip)
        return 0;
    const bool arrangementClip = notInPool(clip);
    if (!arrangementClip && clip->isTake()) {
        delTake(clip);
        return 0;
    }
    const QString place = arrangementClip ? tr("Arrangement") : tr("Clipboard");
    const int answer = ask(tr("Clip löschen"),
                           tr("Soll der Clip \"%1\" aus dem %2 gelöscht werden?").arg(clip->Title(), place),
                           {tr("&Ja"), tr("&Nein")}, 1, _deleteClipApplyAll, _deleteClipAnswer, false);
    if (answer != 0)
        return 0;
    uneditClip(clip);
    if (_mt)
        _mt->uneditClip(clip);
    if (arrangementClip) {
        ClipDocList one;
        one.append(clip);
        if (const int r = _mt ? _mt->deleteArrangementClips(one) : rc::NO_OBJECT; r != 0)
            RM_LOG_FAILURE("deleteClips( arrangement, clip )", r);
        return 0;
    }
    if (CommandManager *mgr = CmdMgr()) {
        if (const int r = mgr->executeCommand(new RemoveClipboardClipCommand(_doc, clip), true); r != 0)
            RM_LOG_FAILURE("executeCommand( new RemoveClipboardClipCommand( _doc, clip ) )", r);
    }
    return 0;
}

void MTClipBoardControl::selectInArrangement(const ClipDocList &clips)
{
    if (_mt)
        _mt->selectInArrangement(clips, !_multiDelete);
}

int MTClipBoardControl::removePoolClips(const ClipDocList &clips)
{
    CommandManager *mgr = CmdMgr();
    for (int i = 0; i < clips.count(); ++i) {
        const int r = mgr ? mgr->executeCommand(new RemoveClipboardClipCommand(_doc, clips.at(i)), true)
                          : int(rc::NO_OBJECT);
        if (r != 0) {
            RM_LOG_FAILURE("executeCommand( new RemoveClipboardClipCommand( _doc, clip ) )", r);
            return r;
        }
    }
    return 0;
}

void MTClipBoardControl::delTake(ref_ptr<ClipDoc> take)
{
    if (!take || !_doc)
        return;
    // The pool's journal starts anew, and with it the pool's history: its steps could bring
    // back clips of a file that is about to go.
    restartJournals(false);

    s_sameAudioFiles arrangement(take), pool(take), ring(take);
    if (_mt) {
        if (ref_ptr<ArrangerDoc> a = _mt->arrangement())
            forEachClip(ref_ptr<DocumentObject>(a.get()), arrangement);
        if (ClipRing *r = _mt->clipRing())
            r->forEachClip(ring);
    }
    forEachClip(ref_ptr<DocumentObject>(_doc.get()), pool);

    const bool warning =
        arrangement.matches + pool.matches + ring.matches + take->RegionCount() < audioFileUseCount(*take);
    const QString warningText =
        warning ? tr("\nAchtung: danach ist ein Undo bisheriger Operationen nicht mehr möglich!") : QString();
    const bool oneFile = take->RegionCount() <= 1;
    const QString subject = oneFile ? tr("Die Audiodatei des Takes wird") : tr("Audiodateien des Takes werden ");
    const int A = arrangement.matches;
    const int P = pool.matches;
    const QString caption = tr("Take löschen");

    if (A == 0 && P == 0) {
        const QString files = oneFile ? tr("die darin verwendete Audiodatei") : tr("alle darin verwendeten Audiodateien");
        const int answer = ask(caption,
                               tr("Soll der Take %1 und \n%2 im Projektverzeichnis gelöscht werden?")
                                       .arg(take->Title(), files) +
                                   warningText,
                               {tr("&Ja"), tr("&Nein")}, 1, _deleteTakeApplyAll, _deleteTakeAnswer, true);
        if (answer != 0)
            return;
    } else if (A == 0) {
        const int answer = ask(caption,
                               tr("%3 noch von %2 Clips im Clipboard verwendet.\nDer Take %1 kann nur gelöscht "
                                  "werden, wenn auch diese Clips gelöscht werden.")
                                       .arg(take->Title(), QString::number(P), subject) +
                                   warningText,
                               {tr("&Clips löschen"), tr("&Abbruch")}, -1, _poolUseApplyAll, _poolUseAnswer, true);
        if (answer != 0)
            return;
        if (removePoolClips(pool.clips) != 0)
            return;
    } else if (P == 0) {
        const int answer = ask(caption,
                               tr("%3 noch von %2 Clips im Arrangement verwendet.\nDer Take %1 kann daher nicht "
                                  "gelöscht werden.")
                                   .arg(take->Title(), QString::number(A), subject),
                               {tr("&Clips selektieren"), tr("&Abbruch")}, -1, _arrangerUseApplyAll,
                               _arrangerUseAnswer, true);
        if (answer == 0)
            selectInArrangement(arrangement.clips);
        return;
    } else {
        const int answer = ask(caption,
                         tr("%4 noch von %2 Clips im Arrangement und %3 Clips im Clipboard verwendet.\nDer Take "
                            "%1 kann daher nicht gelöscht werden.")
                             .arg(take->Title(), QString::number(A), QString::number(P), subject),
                         {tr("&Clips im Arrangement selektieren"), tr("&Clips aus Clipboard löschen"), tr("&Abbruch")},
                         -1, _mixedUseApplyAll, _mixedUseAnswer, true);
        if (answer == 0)
            selectInArrangement(arrangement.clips);
        else if (answer == 1)
            removePoolClips(pool.clips);
        return;
    }

    // ---- the take goes ----
    uneditClip(take);
    if (_mt)
        _mt->uneditClip(take);
    QStringList names;
    for (int i = 0; i < take->RegionCount(); ++i) {
        const QString name = take->Region(i)->Filename();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    {
        // Run outside the pool's history: undoing the removal would bring back a take whose
        // files are gone. The commands, and the file uses of the removed regions, end with
        // this scope.
        CommandManager once;
        int r = SkipClipRegion(&once, take, 0, take->Length());
        if (r != 0) {
            RM_LOG_FAILURE("SkipClipRegion( CmdMgr(), take, 0, take->Length() )", r);
            return;
        }
        r = once.executeCommand(new RemoveClipboardClipCommand(_doc, take), true);
        if (r != 0) {
            RM_LOG_FAILURE("executeCommand( new RemoveClipboardClipCommand( _doc, take ) )", r);
            return;
        }
    }
    if (ring.matches > 0 && _mt)
        if (ClipRing *r = _mt->clipRing())
            r->clear();
    // The lists of clips in the way let go of them, or they would keep the files open.
    arrangement.clips.clear();
    pool.clips.clear();
    ring.clips.clear();
    // Before any file goes, the histories that may still hold it are emptied: undoing
    // there would bring back clips whose audio is gone.
    restartJournals(warning);
    deleteTakeFiles(names);
}

void MTClipBoardControl::restartJournals(bool arrangement)
{
    if (CommandManager *mgr = CmdMgr())
        mgr->closeLog();
    if (arrangement)
        if (CommandManager *mgr = arrangerMgr())
            mgr->closeLog();
    if (_mt)
        _mt->restartJournals(arrangement, true);
}

void MTClipBoardControl::deleteTakeFiles(const QStringList &names)
{
    const QString dir = projectDir();
    AudioFactory *fab = Globals::AudioFab();
    for (const QString &name : names) {
        const bool inside = !dir.isEmpty() && isInsideDirectory(name, dir);
        if (inside && QFileInfo::exists(name)) {
            // Linux deletes open files; one still in use elsewhere stays.
            const bool held = fab && fab->isOpen(name);
            const bool gone = !held && QFile::remove(name);
            emit takeFileHandled(name, gone);
            if (!gone) {
                fileError(tr("Die Audiodatei %1 kann nicht gelöscht werden!").arg(name));
                continue;
            }
        } else {
            emit takeFileHandled(name, false);
        }
        // Only the display data kept in the project directory; never a file beside an
        // outside audio file.
        const QString rdd = s_rddFileInProjectDir(name + QStringLiteral(".rdd"));
        if (!rdd.isEmpty() && isInsideDirectory(rdd, dir) && QFileInfo::exists(rdd) && !QFile::remove(rdd))
            fileError(tr("Die Hilfsdatei %1 kann nicht gelöscht werden!").arg(rdd));
    }
}
