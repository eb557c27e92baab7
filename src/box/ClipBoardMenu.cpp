// The pool list's context menu: built from the state of the clicked clip and the
// selection, run through the user-dialog seam, the chosen entry carried out.

#include "box/ClipBoardControl.h"

#include "basic/UserInterface.h"
#include "basic/log.h"
#include "doc/actions/ClipActions.h"

std::vector<MenuItem> MTClipBoardControl::contextMenuItems(const ref_ptr<ClipDoc> &clip, const ClipDocList *selected,
                                                           bool dbAvailable) const
{
    std::vector<MenuItem> items;
    if (!clip)
        return items;
    // Plural ending for the titles: two selected clips give "Clips löschen", one gives "Clip
    // löschen".
    const QString s = selected && selected->count() > 1 ? QStringLiteral("s") : QString();
    bool external = false;
    // With a selection only its clips are examined, not the clicked one; the loop stops at the
    // first clip with an external file.
    if (!selected)
        external = countExternalRegionFiles(clip) > 0;
    else
        for (int i = 0; i < selected->count() && !external; ++i)
            external = countExternalRegionFiles(selected->at(i)) > 0;
    const auto add = [&items](const QString &text, int id) {
        MenuItem item;
        item.text = text;
        item.id = id;
        items.push_back(item);
    };
    add(tr("Clip Eigenschaften"), kPoolMenuProperties);
    add(tr("Clip%0 löschen").replace(QStringLiteral("%0"), s), kPoolMenuDelete);
    // A negative index means the clip is not in the pool document, so it can be shown in the
    // arrangement.
    if (_doc && _doc->indexOf(clip.get()) < 0)
        add(tr("Clip%0 im Arrangement selektieren").replace(QStringLiteral("%0"), s), kPoolMenuSelect);
    if (external)
        add(tr("Audiodateien in das Projektverzeichnis kopieren"), kPoolMenuCopy);
    // A take is offered for merging only if it has external files; any other clip is offered it
    // regardless.
    if (!clip->isTake() || external)
        add(tr("Clip%0 in das Projektverzeichnis zusammenführen").replace(QStringLiteral("%0"), s), kPoolMenuMerge);
    if (dbAvailable)
        add(tr("Clip in die Datenbank exportieren"), kPoolMenuDatabase);
    return items;
}

void MTClipBoardControl::clipContextMenu(ref_ptr<ClipDoc> clip)
{
    clipContextMenu(clip, nullptr);
}

void MTClipBoardControl::clipContextMenu(ref_ptr<ClipDoc> clip, const ClipDocList *selected)
{
    if (!clip)
        return;
    const std::vector<MenuItem> items = contextMenuItems(clip, selected, _mt && _mt->dbAvailable());
    const int chosen = userDialogs().chooseMenu(items);
    // Starts false, so an empty menu also ends in the return below.
    bool shown = false;
    for (const MenuItem &item : items)
        shown = shown || item.id == chosen;
    // Dismissed, or an id the menu did not offer.
    if (!shown)
        return;
    // The selection may change while the entry runs: a copy is acted on.
    const ClipDocList list = selected ? *selected : ClipDocList();
    // Stays 0 for deleting and selecting, so only the other entries can reach the log line at the
    // end.
    int r = 0;
    switch (chosen) {
    case kPoolMenuProperties:
        r = clipProperties(clip);
        break;
    case kPoolMenuDelete:
        // Even a selection of one clip runs as a multiple delete, which puts the box for answering
        // all further clips into the questions.
        if (selected)
            delMultipleClips(list);
        else
            delClip(clip);
        break;
    case kPoolMenuSelect:
        if (selected)
            emit showClipsInArrangement(list);
        else
            emit showClipInArrangement(clip);
        break;
    case kPoolMenuCopy:
        r = selected ? copyExternalAudioFiles(list) : copyExternalAudioFiles(clip);
        break;
    case kPoolMenuMerge:
        r = selected ? mergeAndReplace(list, projectDir()) : mergeAndReplace(clip, projectDir());
        break;
    case kPoolMenuDatabase:
        // The export takes the clicked clip alone, even when several are selected; the properties
        // entry does the same.
        r = _mt ? _mt->exportClipToDB(clip) : -945;
        break;
    default:
        break;
    }
    if (r != 0)
        logMessage("MTClipBoardControl::clipContextMenu entry %d failed %d\n", chosen, r);
}
