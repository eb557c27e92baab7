/*
 * Turns a parsed text arrangement and the clip files it names into an arrangement document.
 * readTextArrangement walks the samples, adds tracks where needed and has _readFromSPOOLFile build
 * the clips. That method makes the regions from the cut list first, since volume nodes and markers
 * are placed by the lengths of these regions. Track names and states follow once the samples have
 * made their tracks. Files are looked up through findFile, which keeps its answers in foundFiles.
 * A clip that cannot be built or placed is left out; later failures cost a line in the load
 * problems and the import goes on.
 */
#include "SPOOLeditImport/ArgImport.h"
#include "SPOOLeditImport/SPOOLFileImport.h"
#include "SPOOLeditImport/SpooleditImport.h"
#include "SPOOLeditImport/TextScan.h"

#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/command/LoadErrors.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/track/AddClipCommand.h"
#include "doc/commands/track/AddTrackCommand.h"
#include "doc/commands/track/MuteTrackCommand.h"
#include "doc/commands/track/SetTrackClipFadeinCommand.h"
#include "doc/commands/track/SetTrackClipFadeoutCommand.h"
#include "doc/commands/track/SetTrackFreezeClipCommand.h"
#include "doc/commands/track/SetTrackMuteClipCommand.h"
#include "doc/commands/track/SetTrackNameCommand.h"
#include "doc/commands/track/SetTrackSoloCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/CanonicalDirs.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace {

// The context has to match the one given to QT_TRANSLATE_NOOP at the calls below: the macro only
// marks a text for the translation tools, the lookup happens here.
QString tr(const char *text)
{
    return QCoreApplication::translate("SpooleditImport", text);
}

void report(const char *text, const QStringList &values)
{
    // Values are filled in after translating, so a translation may move %0 and %1 about. The
    // result is ignored: the text import carries on either way, while the XML reader stops.
    appendLoadError(fillPlaceholders(tr(text), values));
}

// More tracks than the older editor ever had: a track number beyond is corrupt.
constexpr int kMaxTracks = 256;

struct FadePair {
    float inHor, inVer, outHor, outVer;
};

// Indexed by the fade type, so a type has to pass through correctFadeType first. Plain fades and
// crossfades share the table: type 3 gives 0.0 and 0.0 for a fade-in, 0.0 and 0.5 for a fade-out.
constexpr FadePair kFades[6] = {
    {0.0f, 0.0f, 0.0f, 0.0f},   {1.0f, 0.75f, -0.5f, -1.0f}, {0.0f, -0.25f, -1.0f, 0.05f},
    {0.0f, 0.0f, 0.0f, 0.5f},   {0.5f, 0.5f, 0.0f, 1.0f},    {0.0f, -1.0f, -0.5f, -1.0f},
};

// Types outside 0..5 were stored with a tag in their upper half; anything else left is 0.
// True when the type had to be corrected.
bool correctFadeType(int &type)
{
    if (type >= 0 && type <= 5)
        return false;
    // In 64 bits, because a large negative type would overflow an int here. A stored 979566595
    // leaves 3 and becomes type 3; 979566600 leaves 8, which is no type, and becomes 0.
    const long long untagged = (long long)type - 979566592LL;
    type = untagged >= 0 && untagged <= 5 ? int(untagged) : 0;
    return true;
}

} // namespace

QString findOldProjectFile(const QString &path, const QString &folder)
{
    if (QFileInfo::exists(path))
        return path;
    const QString own = spooledit::ownName(path);
    // Without a name the candidate would be the folder followed by a slash, which can exist, and
    // the folder would be returned as if it were the file.
    if (own.isEmpty())
        return path;
    const QString candidate = folder + QLatin1Char('/') + own;
    return QFileInfo::exists(candidate) ? candidate : path;
}

QString SpooleditImport::findFile(const QString &path, const QString &folder)
{
    // The same name can lead to different files from different folders, so both form the key. The
    // line break keeps them apart: "a" with "bc" and "ab" with "c" would otherwise meet.
    const QString key = folder + QLatin1Char('\n') + path;
    const auto known = foundFiles.constFind(key);
    if (known != foundFiles.constEnd())
        return known.value();
    const QString found = findOldProjectFile(path, folder);
    // Misses are kept too, as the unchanged path, so a file that turns up while the import runs
    // may not be noticed.
    foundFiles.insert(key, found);
    return found;
}

// A failure up to and including the regions gives null; later ones are reported and the clip is
// kept. Some null returns come without a line of their own, and readTextArrangement then adds one.
ref_ptr<ClipDoc> SpooleditImport::_readFromSPOOLFile(const QString &path)
{
    SPOOLFileImport file;
    if (file.readFile(path) != 0 || !file.parse()) {
        report(QT_TRANSLATE_NOOP("SpooleditImport",
                "Datei '%0' \"%1\" konnte nicht gelesen werden.\n"), {path, file.name});
        return nullptr;
    }
    CommandManager cmd;
    ref_ptr<ClipDoc> c(new ClipDoc);
    int rc = cmd.executeCommand(new SetClipTitleCommand(c, file.name));
    if (rc != 0) {
        RM_LOG_FAILURE("cmdmgr.executeCommand( new SetClipTitleCommand( clip, sf.name ) )", rc);
        return nullptr;
    }
    rc = cmd.executeCommand(new SetClipGainCommand(c, float(file.sampleVolume)));
    if (rc != 0) {
        RM_LOG_FAILURE("cmdmgr.executeCommand( new SetClipGainCommand( clip, sf.sampleVolume ) )", rc);
        return nullptr;
    }
    // The second look-up uses the folder of the clip file, which need not be the arrangement's.
    const QString audioPath = findFile(file.audioFile, QFileInfo(path).path());
    AudioFactory *fab = Globals::AudioFab();
    AudioFile *audio = fab ? fab->open(audioPath) : nullptr;
    // Nothing is open yet at this return; each one further down has to give the file back through
    // fab->release.
    if (!audio)
        return nullptr;
    // Files with these endings get the rate from the clip file's header, and get it before
    // Length() is asked.
    const QString suffix = QFileInfo(audioPath).suffix().toLower();
    if (suffix == QLatin1String("tds") || suffix == QLatin1String("tdm"))
        audio->setParam("samplerate", QByteArray::number(file.rate).constData());
    const long long audioLength = audio->Length();

    // The cut list: each element jumps from one place of the file to another.
    long long running = 0;
    bool cutsOk = true;
    // running is the place in the audio file where playing goes on. Take count 3, jumpFrom 5000
    // and jumpTo 1000 in a file of 20000 samples: the first round adds 0 to 5000, the second 1000
    // to 5000, and the tail below adds 1000 to 20000.
    for (const SPOOLFileSequence &s : file.sequence) {
        // A count of 0 or 1 still makes one jump, a count of 3 makes two.
        const int times = std::max(1, s.count - 1);
        for (int k = 0; k < times && cutsOk; ++k) {
            // A gap of at most one sample makes no region: at 1000 with a jump from 1001, only the
            // jump is carried out.
            if (std::llabs((long long)s.jumpFrom - running) > 1) {
                const long long len = (long long)s.jumpFrom - running;
                rc = cmd.executeCommand(
                    new AddRegionCommand(c, c->RegionCount(), audioPath, int32_t(running), int32_t(len)));
                cutsOk = rc == 0;
            }
            // A jump to the end leaves nothing behind it.
            running = s.jumpTo < 0 ? audioLength : s.jumpTo;
        }
        if (!cutsOk)
            break;
    }
    // What lies behind the last jump becomes the closing region. With an empty cut list running is
    // still 0, and the whole file becomes one region.
    if (cutsOk && running < audioLength)
        cutsOk = cmd.executeCommand(new AddRegionCommand(c, c->RegionCount(), audioPath, int32_t(running), -1)) == 0;
    if (!cutsOk) {
        fab->release(audio);
        report(QT_TRANSLATE_NOOP("SpooleditImport",
                "Schnitte der Datei '%0' \"%1\" konnten nicht erstellt werden.\n"), {path, file.name});
        return nullptr;
    }

    bool nodesOk = true;
    for (const SPOOLFileVol &v : file.vols) {
        // Needs the regions in place, as they give the clip its length. A negative position, which
        // is how the word for the end is read, and one behind the clip both land on the end.
        int32_t pos = v.position;
        if (pos < 0 || pos > c->Length())
            pos = c->Length();
        // 8192 stands for a gain of 1.0: 4096 gives 0.5, and values from 16384 up stay at 2.0.
        const float gain = std::clamp(float(v.volume) / 8192.0f, 0.0f, 2.0f);
        if (cmd.executeCommand(new AddVolumeMarkerCommand(c->VolumeMarkers(), pos, gain, 0)) != 0)
            nodesOk = false;
    }
    if (!nodesOk)
        report(QT_TRANSLATE_NOOP("SpooleditImport",
                "Lautstärkeknoten der Datei '%0' \"%1\" konnten nicht fehlerfrei erstellt werden.\n"),
               {path, file.name});

    bool markersOk = true;
    for (const SPOOLFileDef &d : file.defs) {
        // A named position counts samples of the audio file, a text marker samples of the clip.
        // regionPos adds up the regions passed so far and so translates between them.
        long long regionPos = 0;
        for (int r = 0; r < c->RegionCount(); ++r) {
            const ClipRegion *region = c->Region(r);
            const long long first = region->FirstSample();
            const long long len = region->Length();
            // The end is exclusive. A passage that the cuts repeat gets the marker each time: with
            // regions 0 to 5000 and 1000 to 5000, position 2000 gives markers at 2000 and at 5000
            // + 1000 = 6000. A position in no region gives none.
            if (d.value >= first && d.value < first + len) {
                const long long at = regionPos + (d.value - first);
                if (cmd.executeCommand(new AddMarkerCommand(c->TextMarkers(), int32_t(at), d.name)) != 0)
                    markersOk = false;
            }
            regionPos += len;
        }
    }
    if (!markersOk)
        report(QT_TRANSLATE_NOOP("SpooleditImport",
                "Marken der Datei '%0' \"%1\" konnten nicht fehlerfrei erstellt werden.\n"), {path, file.name});
    fab->release(audio);
    return c;
}

ref_ptr<ArrangerDoc> SpooleditImport::readTextArrangement(const QString &path, int &frequency)
{
    // Thousands of samples name the same few folders.
    const CanonicalDirScope directories;
    CommandManager cmd;
    ArgImport arg;
    if (arg.readFile(path) == 0)
        arg.parse();
    arrangement = ref_ptr<ArrangerDoc>(new ArrangerDoc(int(arg.tracks.size())));
    // Without a rate in the file the target keeps the project's own.
    if (arg.hasFrequency)
        frequency = arg.frequency;
    baseFolder = QFileInfo(path).path();

    std::vector<long long> clipLengths(arg.samples.size(), 0);
    std::vector<ref_ptr<ClipDoc>> clips(arg.samples.size());
    for (size_t i = 0; i < arg.samples.size(); ++i) {
        const ArgSample &s = arg.samples[i];
        // Makes tracks up to the one the sample names: with 3 tracks and a sample on track 5,
        // three are added. A negative number does not enter the loop. If a track cannot be made,
        // the test further down leaves the sample out.
        while (s.track >= arrangement->TrackCount()) {
            // A corrupt track number must not grow the arrangement for ever.
            if (arrangement->TrackCount() >= kMaxTracks
                || cmd.executeCommand(new AddTrackCommand(arrangement, arrangement->TrackCount())) != 0) {
                report(QT_TRANSLATE_NOOP("SpooleditImport",
                        "Kann Spur %0 nicht anlegen.\n"), {QString::number(arrangement->TrackCount())});
                break;
            }
        }
        if (s.track < 0) {
            // No track of the older editor had a number below zero: the sample cannot be
            // placed, and the user learns which one stayed out.
            report(QT_TRANSLATE_NOOP("SpooleditImport",
                    "Datei '%0' hat die ungültige Spurnummer %1 und wurde nicht übernommen.\n"),
                   {s.clipFile, QString::number(s.track)});
            continue;
        }
        if (s.track >= arrangement->TrackCount())
            continue;
        const ref_ptr<TrackDoc> t = arrangement->Track(s.track);
        const QString clipFile = findFile(s.clipFile, baseFolder);
        const ref_ptr<ClipDoc> c = _readFromSPOOLFile(clipFile);
        // The clip has to be on the track before the steps below, as freezing, muting and
        // crossfades address it by track and clip together.
        if (!c || cmd.executeCommand(new AddClipCommand(t, c, s.start)) != 0) {
            report(QT_TRANSLATE_NOOP("SpooleditImport",
                    "Kann Datei '%0' nicht dem Arrangement hinzufügen.\n"), {s.clipFile});
            continue;
        }
        clips[i] = c;
        clipLengths[i] = c->Length();
        const QStringList names{s.clipFile, c->Title()};
        if (cmd.executeCommand(new SetTrackFreezeClipCommand(t, c, s.freeze != 0)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Kann Datei '%0' \"%1\" nicht fixieren.\n"), names);
        if (s.playMode == QLatin1String("mute") && cmd.executeCommand(new SetTrackMuteClipCommand(t, c, true)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Kann Datei '%0' \"%1\" nicht stumm schalten.\n"), names);
        if (cmd.executeCommand(new SetClipGainCommand(c, float(s.volume) / 8192.0f)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport",
                    "Kann Lautstärke der Datei '%0' \"%1\" nicht setzen.\n"), names);

        int inType = s.fadeInType;
        if (correctFadeType(inType))
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Blende der Datei '%0' \"%1\" wurde korrigiert.\n"), names);
        // The first failing command skips the others, so a fade gives one such line at most.
        if (cmd.executeCommand(new SetFadeinLengthCommand(c, s.fadeInLength)) != 0
            || cmd.executeCommand(new SetFadeinStretchHorCommand(c, kFades[inType].inHor)) != 0
            || cmd.executeCommand(new SetFadeinStretchVerCommand(c, kFades[inType].inVer)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Kann Einblende der Datei '%0' \"%1\" nicht setzen.\n"), names);
        int outType = s.fadeOutType;
        if (correctFadeType(outType))
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Blende der Datei '%0' \"%1\" wurde korrigiert.\n"), names);
        if (cmd.executeCommand(new SetFadeoutLengthCommand(c, s.fadeOutLength)) != 0
            || cmd.executeCommand(new SetFadeoutStretchHorCommand(c, kFades[outType].outHor)) != 0
            || cmd.executeCommand(new SetFadeoutStretchVerCommand(c, kFades[outType].outVer)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Kann Ausblende der Datei '%0' \"%1\" nicht setzen.\n"), names);

        // The file gives crossfades as lengths, the track takes them as a share of the overlap
        // with the neighbour. A side for which no overlap is found keeps 1.0.
        if (s.xfadeInLength > 0 || s.xfadeOutLength > 0) {
            float inRatio = 1.0f, outRatio = 1.0f;
            const long long L = c->Length();
            const long long thisStart = s.start, thisEnd = thisStart + L;
            int overlaps = 0;
            for (size_t j = 0; j < arg.samples.size() && overlaps < 2; ++j) {
                const ArgSample &o = arg.samples[j];
                if (j == i || o.track != s.track)
                    continue;
                const long long oStart = o.start, oEnd = oStart + L;
                if (oStart > thisStart && oStart < thisEnd && oEnd > thisEnd) {
                    // A clip from 0 to 10000 and a neighbour starting at 8000 overlap by 2000; a
                    // stored length of 1000 gives 0.5. The condition keeps oStart below thisEnd,
                    // so the divisor is at least 1.
                    outRatio = float(double(s.xfadeOutLength) / double(thisEnd - oStart));
                    ++overlaps;
                } else if (oStart < thisStart && oEnd > thisStart && oEnd < thisEnd) {
                    inRatio = float(double(s.xfadeInLength) / double(oEnd - thisStart));
                    ++overlaps;
                }
            }
            // Crossfades carry types of their own, apart from the plain fades above, but index the
            // same table and need the same correction.
            int xin = s.xfadeInType, xout = s.xfadeOutType;
            if (correctFadeType(xin))
                report(QT_TRANSLATE_NOOP("SpooleditImport",
                        "Kreuzblende der Datei '%0' \"%1\" wurde korrigiert.\n"), names);
            if (correctFadeType(xout))
                report(QT_TRANSLATE_NOOP("SpooleditImport",
                        "Kreuzblende der Datei '%0' \"%1\" wurde korrigiert.\n"), names);
            if (cmd.executeCommand(new SetTrackClipFadeinCommand(t, c, inRatio, kFades[xin].inHor, kFades[xin].inVer)) != 0
                || cmd.executeCommand(
                       new SetTrackClipFadeoutCommand(t, c, outRatio, kFades[xout].outHor, kFades[xout].outVer))
                       != 0)
                report(QT_TRANSLATE_NOOP("SpooleditImport",
                        "Kann Kreuzblende der Datei '%0' \"%1\" nicht setzen.\n"), names);
        }
    }

    // Runs after the samples because these can add tracks: with two listed tracks, one of them
    // numbered 7, that name is set only if a sample has brought the arrangement to eight tracks.
    // Entries without a track are passed over.
    for (const ArgTrack &a : arg.tracks) {
        if (a.number < 0 || a.number >= arrangement->TrackCount())
            continue;
        const ref_ptr<TrackDoc> t = arrangement->Track(a.number);
        const QStringList names{QString::number(a.number), a.name};
        if (cmd.executeCommand(new SetTrackNameCommand(t, a.name)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Kann Spurentitel '%0' - '%1' nicht setzen.\n"), names);
        if (cmd.executeCommand(new MuteTrackCommand(t, a.muted)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Kann Spur '%0' - '%1' nicht stumm schalten.\n"), names);
        if (cmd.executeCommand(new SetTrackSoloCommand(t, a.solo)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport", "Kann Spur '%0' - '%1' nicht solo schalten.\n"), names);
    }
    for (const ArgMarker &m : arg.markers) {
        if (cmd.executeCommand(new AddMarkerCommand(arrangement->TextMarkers(), m.position, m.name)) != 0)
            report(QT_TRANSLATE_NOOP("SpooleditImport",
                    "Kann Spurenmarke '%0' bei '%1' nicht setzen.\n"), {m.name, QString::number(m.position)});
    }
    return arrangement;
}
