// Fade, crossfade and duck templates on the arranger view: a template file turned into
// the same requests as the gestures, in one undo group, and the right-click menus of the
// handles that load and save them.

#include "arranger/ArrangerEdit.h"

#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <map>
#include <memory>
#include <utility>

namespace {
// The context must be the one given to QT_TRANSLATE_NOOP at the callers, or the lookup misses and
// the German source text is shown.
QString trTemplates(const char *text) { return QCoreApplication::translate("ArrangerEdit", text); }

// Templates read before, by root element and path. A move of many clips lays the standard
// crossfade on every new overlap; parsing the same small file for each pair cost more
// than the move itself. A file changed on disk (time or size) is read again.
struct CachedTemplate {
    // File time and size as they were when data was read; both must still match for the entry to
    // be used.
    QDateTime modified;
    qint64 size = -1;
    // Null until a load has succeeded, which marks an entry just created by the map's operator[].
    std::unique_ptr<TrackClipData> data;
};
// One cache for all views, built at the first call and kept until the program ends.
std::map<std::pair<QString, QString>, CachedTemplate> &templateCache()
{
    static std::map<std::pair<QString, QString>, CachedTemplate> cache;
    return cache;
}
} // namespace

// Returns 0 with data filled, or the load's error code. The user has been told of the error by
// then, so callers just pass the code on.
int ArrangerEdit::loadTemplate(TrackClipData &data, const char *root, const QString &path, const QString &title)
{
    // The standard crossfade is applied at every step of a clip drag: a broken file
    // says so once in a gesture, not at every mouse movement.
    if (_editMode != 0) {
        // Only asked during a gesture; outside one, a path that failed before is tried again.
        const auto known = _failedTemplates.find(path);
        if (known != _failedTemplates.end())
            return known->second;
    }
    const QFileInfo info(path);
    // The root element belongs to the key, so one path read under two roots gets two entries.
    const std::pair<QString, QString> key(QString::fromLatin1(root), path);
    // This creates an empty entry for an unknown key; it is filled after a good load and erased
    // after a failed one.
    CachedTemplate &cached = templateCache()[key];
    if (cached.data && info.exists() && cached.modified == info.lastModified() && cached.size == info.size()) {
        // copyParams writes into its argument: here from the cache to the caller, after a load
        // from the caller's data to the cache.
        cached.data->copyParams(data);
        return 0;
    }
    const int rc = loadXMLfromFile(data, root, path);
    if (rc == 0) {
        cached.modified = info.lastModified();
        cached.size = info.size();
        cached.data = std::make_unique<TrackClipData>(nullptr, 0);
        data.copyParams(*cached.data);
    } else {
        // Erasing ends the life of the entry behind cached, so that reference must not be used
        // from here on.
        templateCache().erase(key);
        userDialogs().critical(title, templateLoadFailedText(path));
        if (_editMode != 0)
            _failedTemplates[path] = rc;
    }
    return rc;
}

// With curveOnly the clips keep their fade lengths and take only the two stretch values. The group
// opens after the template has loaded, so the early return leaves no group open.
int ArrangerEdit::setFadeFromTemplate(bool fadeOut, const ClipDocList &clips, const QString &path, bool curveOnly)
{
    const QString kind = fadeOut ? trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Ausblende"))
                                 : trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Einblende"));
    TrackClipData data(nullptr, 0);
    const int loaded =
        loadTemplate(data, "fade", path, trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "%1-Vorlage laden")).arg(kind));
    if (loaded != 0)
        return loaded;
    emit startCommandGroup(trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "%1 setzen")).arg(kind));
    // The signals take rc by reference, and the code is read right after each emit. That works
    // only with slots that run directly, not queued.
    ErrorCode rc = 0;
    if (!fadeOut) {
        if (!curveOnly)
            emit fadeInClips(_arrangement, clips, LocatorDiff(data.fadeinLen()), rc);
        // The curve is not sent once setting the length has failed.
        if (rc == 0)
            emit fadeInStretchClips(_arrangement, clips, data.fadeinStretchHor(), data.fadeinStretchVer(), rc);
    } else {
        if (!curveOnly)
            emit fadeOutClips(_arrangement, clips, LocatorDiff(data.fadeoutLen()), rc);
        if (rc == 0)
            emit fadeOutStretchClips(_arrangement, clips, data.fadeoutStretchHor(), data.fadeoutStretchVer(), rc);
    }
    // A failure cancels the group, so a new length is not left behind without its curve.
    emit endCommandGroup(rc != 0);
    return rc;
}

// first is the clip that fades out and second the one that fades in; swapping them would put the
// template's halves on the wrong clips.
int ArrangerEdit::setCrossFadeFromTemplate(ref_ptr<ClipDoc> first, ref_ptr<ClipDoc> second, const QString &path)
{
    TrackClipData data(nullptr, 0);
    const int loaded = loadTemplate(data, "Crossfade", path,
                                    trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Kreuzblendenvorlage laden")));
    if (loaded != 0)
        return loaded;
    emit startCommandGroup(trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Kreuzblende setzen")));
    ErrorCode rc = 0;
    emit setClipCrossFadeIn(_arrangement, second, data.fadeinLen(), data.fadeinStretchHor(), data.fadeinStretchVer(), rc);
    emit setClipCrossFadeOut(_arrangement, first, data.fadeoutLen(), data.fadeoutStretchHor(), data.fadeoutStretchVer(),
                             rc);
    emit endCommandGroup(false);
    return rc;
}

// The duck requests carry no result code, so 0 says only that the template was loaded and the
// requests were sent.
int ArrangerEdit::setDuckFromTemplate(ref_ptr<ClipDoc> clip, const QString &path)
{
    TrackClipData data(nullptr, 0);
    const int loaded =
        loadTemplate(data, "Duck", path, trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Duckkurvenvorlage laden")));
    if (loaded != 0)
        return loaded;
    emit startCommandGroup(trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Duckkurve setzen")));
    emit setClipDuckin(_arrangement, clip, data.duckinStart(), data.duckinLength(), data.duckinStretchHor(),
                       data.duckinStretchVer());
    emit setClipDuckout(_arrangement, clip, data.duckoutEnd(), data.duckoutLength(), data.duckoutStretchHor(),
                        data.duckoutStretchVer());
    emit setClipDuckDepth(_arrangement, clip, data.duckDepth());
    emit endCommandGroup(false);
    return 0;
}

// Loading acts on all selected clips and changes only their curves, while saving takes its values
// from the one clip given.
void ArrangerEdit::fadeTemplateMenu(bool fadeOut, const QPoint &, ref_ptr<ClipDoc> clip)
{
    if (!clip)
        return;
    const QString extension = QStringLiteral(".fade");
    const QString kind = trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Ein-/Ausblende"));
    const QString caption = trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "%1-Vorlage speichern")).arg(kind);
    const QStringList list = templateList(QLatin1String("*") + extension);
    std::vector<MenuItem> menu;
    templateAddToMenu(menu, list, kind);
    QString path;
    const int result = templateMenuExec(menu, extension, list, caption, path, this);
    // Result 0 means that path names a template to apply and 1 that it names a file to write; with
    // other results nothing happens.
    if (result == 0) {
        setFadeFromTemplate(fadeOut, _selectedClips, path, true);
    } else if (result == 1) {
        TrackClipData data(nullptr, 0);
        // The sign turns the clip's curve into the fade-in form. A fade-out with h of 0.3 is
        // stored as -0.3 for the fade-in and 0.3 for the fade-out, so the file serves both sides.
        const float s = fadeOut ? -1.0f : 1.0f;
        const FadeParams &fade = fadeOut ? clip->Fadeout() : clip->Fadein();
        const float length = float(fade.Length());
        const float h = fade.StretchHor();
        const float v = fade.StretchVer();
        // One template holds the fade as a fade-in and its mirror image as a fade-out.
        data.setFadein(length, s * h, s * v);
        data.setFadeout(length, -s * h, -s * v);
        if (saveXMLtoFile(data, "fade", path) != 0)
            userDialogs().critical(caption, templateSaveFailedText(path));
    }
}

// The clip must be the one that fades out: its partner is looked up at its end.
void ArrangerEdit::crossfadeTemplateMenu(const QPoint &, ref_ptr<ClipDoc> clip)
{
    int k = -1;
    const int t = trackOfClip(clip, &k);
    if (t < 0)
        return;
    const ref_ptr<TrackDoc> track = _arrangement->Track(t);
    // The pair is the clip and the one that overlaps its end: with a short clip nested in
    // the first, the next placement by index is not the crossfade's partner.
    const int j = track->nextOverlappingClip(clip.get(), track->ClipLocator(k));
    TrackClipData *first = track->clipData(k);
    TrackClipData *second = j >= 0 ? track->clipData(j) : nullptr;
    // Without an overlapping partner there is no crossfade to load or save, and the menu does not
    // open.
    if (!first || !second)
        return;
    const QString extension = QStringLiteral(".cfade");
    const QString caption = trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Kreuzblendenvorlage speichern"));
    const QStringList list = templateList(QLatin1String("*") + extension);
    std::vector<MenuItem> menu;
    templateAddToMenu(menu, list, trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Kreuzblende")));
    QString path;
    const int result = templateMenuExec(menu, extension, list, caption, path, this);
    if (result == 0) {
        setCrossFadeFromTemplate(clip, track->Clip(j), path);
    } else if (result == 1) {
        TrackClipData data(nullptr, 0);
        // The fade-in comes from the second clip and the fade-out from the first, matching how
        // setCrossFadeFromTemplate hands them out again.
        data.setFadein(second->fadeinLen(), second->fadeinStretchHor(), second->fadeinStretchVer());
        data.setFadeout(first->fadeoutLen(), first->fadeoutStretchHor(), first->fadeoutStretchVer());
        if (saveXMLtoFile(data, "Crossfade", path) != 0)
            userDialogs().critical(caption, templateSaveFailedText(path));
    }
}

// Takes track and index instead of a clip, since the ducking values are read from the placement on
// the track.
void ArrangerEdit::duckTemplateMenu(const QPoint &, int t, int k)
{
    const ref_ptr<TrackDoc> track = _arrangement ? _arrangement->Track(t) : nullptr;
    TrackClipData *placement = track ? track->clipData(k) : nullptr;
    if (!placement)
        return;
    const QString extension = QStringLiteral(".duck");
    const QString caption = trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Duckkurven-Vorlage speichern"));
    const QStringList list = templateList(QLatin1String("*") + extension);
    std::vector<MenuItem> menu;
    templateAddToMenu(menu, list, trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Duckkurve")));
    QString path;
    const int result = templateMenuExec(menu, extension, list, caption, path, this);
    if (result == 0) {
        setDuckFromTemplate(track->Clip(k), path);
    } else if (result == 1) {
        TrackClipData data(nullptr, 0);
        // Depth and both curves are saved together because setDuckFromTemplate sends all three
        // back as one group.
        data.setDuckDepth(placement->duckDepth());
        data.setDuckin(placement->duckinStart(), placement->duckinLength(), placement->duckinStretchHor(),
                       placement->duckinStretchVer());
        data.setDuckout(placement->duckoutEnd(), placement->duckoutLength(), placement->duckoutStretchHor(),
                        placement->duckoutStretchVer());
        if (saveXMLtoFile(data, "Duck", path) != 0)
            userDialogs().critical(trTemplates(QT_TRANSLATE_NOOP("ArrangerEdit", "Duckkurvenvorlage speichern")),
                                   templateSaveFailedText(path));
    }
}
