// The arranger's actions of rmtool arrctl: clip edits on the --select clips, track
// operations and settings (a gain or pan list is one slider drag), and clips arriving on
// tracks.

#include "ArrctlActions.h"
#include "Subcommand.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

namespace {

using rmtool::arrctl::Context;

// Never returns null: a missing arrangement and a track that Track() does not give both end in a
// Failure, so callers can hand the result straight to a setter.
ref_ptr<TrackDoc> trackArg(Context &c, const QString &text)
{
    const int t = Context::wholeArg(text, "T");
    const ref_ptr<TrackDoc> track = c.arrangement() ? c.arrangement()->Track(t) : nullptr;
    if (!track)
        throw rmtool::Failure{"no track " + text + " in the arrangement"};
    return track;
}

// Takes exactly "0" or "1"; "true" or "01" throws rather than counting as on or off.
bool flagArg(const QString &text)
{
    if (text != QLatin1String("0") && text != QLatin1String("1"))
        throw rmtool::Failure{"a switch is 0 or 1, not " + text};
    return text == QLatin1String("1");
}

// A clip of one region over the whole file, titled with the file's full path.
int clipOverFile(const QString &file, ref_ptr<ClipDoc> &clip)
{
    clip = new ClipDoc;
    // The region and the title both use this absolute path.
    const QString path = Context::fileArg(file);
    if (const int r = clip->_insertRegion(0, path, 0, -1); r != 0) {
        // Drops the empty clip on failure, so the caller is left with null and the error code.
        clip = nullptr;
        return r;
    }
    clip->setTitle(path);
    return 0;
}

// The arguments are parsed before moveClips is entered, so a bad number throws with the
// arrangement untouched. The value left in code is dropped; only the return value becomes the
// action's result, as in the two trims below.
int move(Context &c, const QStringList &a)
{
    int code = 0;
    return c.arranger->moveClips(c.arrangement(), c.selectedClips(), Context::wholeArg(a.at(0), "DIFF"),
                                 Context::wholeArg(a.at(1), "DT"), code);
}

int trimStart(Context &c, const QStringList &a)
{
    int code = 0;
    return c.arranger->trimClipStart(c.arrangement(), c.selectedClips(), Context::wholeArg(a.at(0), "D"), code);
}

int trimEnd(Context &c, const QStringList &a)
{
    int code = 0;
    return c.arranger->trimClipEnd(c.arrangement(), c.selectedClips(), Context::wholeArg(a.at(0), "D"), code);
}

int duplicate(Context &c, const QStringList &a)
{
    // Checked here because the call below only compares with "same": any other word would
    // otherwise pass as "next".
    if (a.at(0) != QLatin1String("same") && a.at(0) != QLatin1String("next"))
        throw rmtool::Failure{"duplicate takes same or next, not " + a.at(0)};
    return c.arranger->duplicateClips(c.arrangement(), c.selectedClips(), a.at(0) == QLatin1String("same"));
}

// One slider drag: a group around one setter call per value.
template <class Setter> int drag(Context &c, const QStringList &a, const QString &group, Setter set)
{
    // The track and all values are read before the group is opened, since a Failure thrown inside
    // it would skip endCommandGroup and leave the group open.
    const ref_ptr<TrackDoc> track = trackArg(c, a.at(0));
    std::vector<float> values;
    for (const QString &v : a.at(1).split(QLatin1Char(',')))
        values.push_back(float(Context::numberArg(v, "VALUE")));
    c.arranger->startCommandGroup(group);
    // Keeps the first error but still applies the later values, as the loop does not stop: setter
    // results 0, -3, -5 return -3. The group is closed in that case too.
    int result = 0;
    for (float v : values)
        if (const int r = set(track, v); r != 0 && result == 0)
            result = r;
    c.arranger->endCommandGroup(false);
    return result;
}

int insertClip(Context &c, const QStringList &a)
{
    ref_ptr<ClipDoc> clip;
    // The file is opened before T and POS are parsed, so a file that cannot be used returns its
    // code even when those arguments are wrong as well.
    if (const int r = clipOverFile(a.at(0), clip); r != 0)
        return r;
    const int t = Context::wholeArg(a.at(1), "T");
    const int pos = Context::wholeArg(a.at(2), "POS");
    // Without a TITLE argument the shorter call is made, and the clip carries the full path that
    // clipOverFile gave it as title.
    return a.size() > 3 ? c.arranger->insertClip(clip, t, pos, a.at(3)) : c.arranger->insertClip(clip, t, pos);
}

int recordClip(Context &c, const QStringList &a)
{
    ref_ptr<ClipDoc> clip;
    if (const int r = clipOverFile(a.at(0), clip); r != 0)
        return r;
    return c.arranger->dropRecordClip(ref_ptr<const ClipDoc>(clip.get()), Context::wholeArg(a.at(1), "POS"));
}

} // namespace

// Registration runs while static objects are initialised. The two counts must fit the a.at()
// indices the function uses, because the functions here don't check the list's size themselves,
// apart from the optional title of insert-clip.
RMTOOL_ARRCTL_ACTION("move", 2, 2, "move DIFF DT", move);
RMTOOL_ARRCTL_ACTION("trim-start", 1, 1, "trim-start D", trimStart);
RMTOOL_ARRCTL_ACTION("trim-end", 1, 1, "trim-end D", trimEnd);
// A lambda can stand inside the macro only while its commas are within parentheses; a bare comma
// in its body, as in "int x, y;", would be taken as the start of another macro argument.
RMTOOL_ARRCTL_ACTION("split", 1, 1, "split POS", [](Context &c, const QStringList &a) {
    return c.arranger->splitClips(c.arrangement(), c.selectedClips(), Context::wholeArg(a.at(0), "POS"));
});
RMTOOL_ARRCTL_ACTION("duplicate", 1, 1, "duplicate same|next", duplicate);
// The delete, duplicate and insert actions pass the index on as a number instead of using
// trackArg, so an index without a track is answered by the controller's return code and not by a
// Failure.
RMTOOL_ARRCTL_ACTION("track-delete", 1, 1, "track-delete T", [](Context &c, const QStringList &a) {
    return c.arranger->deleteTrack(c.arrangement(), Context::wholeArg(a.at(0), "T"));
});
RMTOOL_ARRCTL_ACTION("track-duplicate", 1, 1, "track-duplicate T", [](Context &c, const QStringList &a) {
    return c.arranger->duplicateTrack(c.arrangement(), Context::wholeArg(a.at(0), "T"));
});
RMTOOL_ARRCTL_ACTION("track-insert", 1, 1, "track-insert T", [](Context &c, const QStringList &a) {
    return c.arranger->insertTrack(c.arrangement(), Context::wholeArg(a.at(0), "T"));
});
RMTOOL_ARRCTL_ACTION("track-name", 2, 2, "track-name T TEXT", [](Context &c, const QStringList &a) {
    return c.arranger->setTrackName(trackArg(c, a.at(0)), a.at(1));
});
// Both arguments are checked before the setter is called, so a wrong track or switch changes
// nothing; solo and arm work the same way.
RMTOOL_ARRCTL_ACTION("track-mute", 2, 2, "track-mute T 0|1", [](Context &c, const QStringList &a) {
    return c.arranger->setTrackMute(trackArg(c, a.at(0)), flagArg(a.at(1)));
});
RMTOOL_ARRCTL_ACTION("track-solo", 2, 2, "track-solo T 0|1", [](Context &c, const QStringList &a) {
    return c.arranger->setTrackSolo(trackArg(c, a.at(0)), flagArg(a.at(1)));
});
RMTOOL_ARRCTL_ACTION("track-arm", 2, 2, "track-arm T 0|1", [](Context &c, const QStringList &a) {
    return c.arranger->setTrackRecord(trackArg(c, a.at(0)), flagArg(a.at(1)));
});
// "track-gain 0 0.5,0.8,1.0" makes three setter calls in one command group. The text in tr() is
// also the lookup key for its translation, so changing it loses the translated group name. The
// setter may capture c by reference because drag is done with it before returning.
RMTOOL_ARRCTL_ACTION("track-gain", 2, 2, "track-gain T G[,G...]", [](Context &c, const QStringList &a) {
    return drag(c, a, MTArrangerControl::tr("Verstärkung ändern"),
                [&c](const ref_ptr<TrackDoc> &t, float v) { return c.arranger->setTrackGain(t, v); });
});
RMTOOL_ARRCTL_ACTION("track-pan", 2, 2, "track-pan T P[,P...]", [](Context &c, const QStringList &a) {
    return drag(c, a, MTArrangerControl::tr("Panorama ändern"),
                [&c](const ref_ptr<TrackDoc> &t, float v) { return c.arranger->setTrackPan(t, v); });
});
// The only action here with an optional argument: the fourth, TITLE, is read only when the list
// holds more than three.
RMTOOL_ARRCTL_ACTION("insert-clip", 3, 4, "insert-clip FILE T POS [TITLE]", insertClip);
RMTOOL_ARRCTL_ACTION("record-clip", 2, 2, "record-clip FILE POS", recordClip);
