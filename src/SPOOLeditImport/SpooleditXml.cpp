/*
 * Builds an arrangement from the XML form while the file is being read. XmlReader handles a nested
 * track or clip by creating its object, letting the children fill it and then attaching it through
 * commands, so a clip is filled before it goes to its track and a track before it goes to the
 * arrangement. The objects in progress are kept in the SpooleditImport state, where the inner
 * handlers find them. readXmlArrangement runs this pass, judges whether the file was an
 * arrangement and takes everything back if not. importArrangementFile chooses between this reader
 * and the text reader.
 */
#include "SPOOLeditImport/SpooleditImport.h"

#include "basic/ErrorException.h"
#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Streams.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/command/LoadErrors.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/region/SetRegionXFadeCommand.h"
#include "doc/commands/track/AddClipCommand.h"
#include "doc/commands/track/AddTrackCommand.h"
#include "doc/commands/track/MuteTrackCommand.h"
#include "doc/commands/track/SetTrackFreezeClipCommand.h"
#include "doc/commands/track/SetTrackGainCommand.h"
#include "doc/commands/track/SetTrackNameCommand.h"
#include "doc/commands/track/SetTrackSoloCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/CanonicalDirs.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

QString xtr(const char *text)
{
    return QCoreApplication::translate("SpooleditImport", text);
}

// One load line; without collection the element aborts the read.
void elementFailed(XML::Element &e, const char *text, QStringList values, int rc)
{
    // The result code and the line go behind the caller's values, so their placeholders depend on
    // how many values there are: with one they are %1 and %2, with the region's five they are %5
    // and %6.
    values << QString::number(rc) << QString::number(e.GetInput().GetLine());
    // The exception leaves the open handlers and is caught in readXmlArrangement, which can still
    // return what was built up to then.
    if (!appendLoadError(fillPlaceholders(xtr(text), values)))
        throw ErrorException(rc);
}

QString textOf(XML::Element &e)
{
    QString s;
    readXmlText(e, s);
    return s;
}


// The target stays empty when the element is absent, which tells a missing value from 0. Text that
// is no whole number, or does not fit an int, ends the whole pass. The handler keeps a reference,
// so the target has to live until Process is done.
XML::Handler optInt(const char *name, std::optional<int> &target)
{
    return XML::Handler(name, [&target](XML::Element &e) {
        bool ok = false;
        const int v = e.GetText().trimmed().toInt(&ok);
        if (!ok)
            throw XML::ParseException(e.GetInput(), QStringLiteral("not a whole number"));
        target = v;
    });
}

// The handlers rely on nesting: trackObject puts its clip on s.track, and region and marker work
// on s.clip, so these have to be set before the children are processed. The rate is left in
// frequency for the caller to read after the pass.
class XmlReader {
public:
    explicit XmlReader(SpooleditImport &state) : s(state) {}

    void arrangement(XML::Element &e)
    {
        s.arrangement = ref_ptr<ArrangerDoc>(new ArrangerDoc(0));
        e.Process({XML::Handler("Frequency", &frequency, 0, 0),
                   XML::Handler("ArrangementMarker", [this](XML::Element &c) { arrangementMarker(c); }),
                   XML::Handler("Track", [this](XML::Element &c) { track(c); })});
    }

    int frequency = 0;

private:
    void arrangementMarker(XML::Element &e)
    {
        int locator = 0;
        QString param;
        e.Process({XML::Handler("Locator", &locator, 0, 0),
                   XML::Handler("Param", [&](XML::Element &c) { param = textOf(c); })});
        // Follows the same rule as elementFailed but builds its own line: that function would put
        // the line number at %3, where this text expects it at %4.
        CommandManager cmd;
        const int rc = cmd.executeCommand(new AddMarkerCommand(s.arrangement->TextMarkers(), locator, param));
        if (rc != 0) {
            // Its placeholders skip %3.
            QStringList v{QString::number(locator), param, QString::number(rc), QString(),
                          QString::number(e.GetInput().GetLine())};
            if (!appendLoadError(fillPlaceholders(
                    xtr(QT_TRANSLATE_NOOP("SpooleditImport", "Ladefehler : Eine Marke im Arranger konnte nicht "
                                                             "vollständig geladen werden.(Marke %0, %1) %2 %4 \n")),
                    v)))
                throw ErrorException(rc);
        }
    }

    void track(XML::Element &e)
    {
        const int index = e.GetAttribute("index", QStringLiteral("-1")).toInt();
        // Created before the children are read, because trackObject adds its clips to it; it joins
        // the arrangement only afterwards. If the pass stops inside the element, the unfinished
        // track is therefore not part of the arrangement.
        s.track = ref_ptr<TrackDoc>(new TrackDoc());
        double volume = 1.0;
        // The two states count in opposite directions: SoloState 1 means solo, while MuteState 0
        // means muted. With both elements missing, the starting values give a track that is
        // neither.
        int solo = 0, mute = 1;
        QString title;
        e.Process({XML::Handler("Volume", &volume, 0, 0), XML::Handler("SoloState", &solo, 0, 0),
                   XML::Handler("MuteState", &mute, 0, 0),
                   XML::Handler("Title", [&](XML::Element &c) { title = textOf(c); }),
                   XML::Handler("TrackObject", [this](XML::Element &c) { trackObject(c); })});
        CommandManager cmd;
        // The first failing step skips the others and gives one line. A track whose gain or name
        // failed has already been added and is not taken out again.
        int rc = cmd.executeCommand(new AddTrackCommand(s.arrangement, s.track, index));
        if (rc == 0)
            rc = cmd.executeCommand(new SetTrackGainCommand(s.track, float(volume)));
        if (rc == 0)
            rc = cmd.executeCommand(new SetTrackNameCommand(s.track, title));
        if (rc == 0)
            rc = cmd.executeCommand(new SetTrackSoloCommand(s.track, solo == 1));
        if (rc == 0)
            rc = cmd.executeCommand(new MuteTrackCommand(s.track, mute == 0));
        if (rc != 0)
            elementFailed(e, QT_TRANSLATE_NOOP("SpooleditImport",
                    "Ladefehler : Der Track '%0' konnte nicht vollständig geladen werden. %1 %2\n"),
                          {QString::number(index)}, rc);
    }

    void trackObject(XML::Element &e)
    {
        s.clip = ref_ptr<ClipDoc>(new ClipDoc());
        std::optional<int> start;
        double volume = 1.0;
        bool fixed = false, enabled = true;
        QString description, filename;
        e.Process({optInt("StartLocator", start), XML::Handler("Volume", &volume, 0, 0),
                   XML::Handler("Enabled", &enabled), XML::Handler("Fixed", &fixed),
                   XML::Handler("Filename", [&](XML::Element &c) { filename = textOf(c); }),
                   XML::Handler("Description", [&](XML::Element &c) { description = textOf(c); }),
                   XML::Handler("Region", [this](XML::Element &c) { region(c); }),
                   XML::Handler("Marker", [this](XML::Element &c) { marker(c); })});
        // Regions and markers have filled the clip by now, so it goes to the track with its full
        // length.
        CommandManager cmd;
        // A placement without its position cannot be placed anywhere sensible.
        int rc = start ? cmd.executeCommand(new AddClipCommand(s.track, s.clip, *start)) : rc::INVALID_ARGUMENT;
        // A new placement starts loose; only a fixed one needs the step, which looks the
        // clip up along the whole track.
        if (rc == 0 && fixed)
            rc = cmd.executeCommand(new SetTrackFreezeClipCommand(s.track, s.clip, fixed));
        if (rc == 0)
            rc = cmd.executeCommand(new SetClipGainCommand(s.clip, float(volume)));
        if (rc == 0)
            rc = cmd.executeCommand(new SetClipTitleCommand(s.clip, description));
        if (rc != 0)
            elementFailed(e, QT_TRANSLATE_NOOP("SpooleditImport",
                    "Ladefehler : Der Clip '%0' konnte nicht vollständig geladen werden. %1 %2 \n"),
                          {s.clip->Title()}, rc);
    }

    void region(XML::Element &e)
    {
        const int index = e.GetAttribute("index", QStringLiteral("-1")).toInt();
        std::optional<int> first, last;
        int blend = 0, audioLength = 0, locator = 0;
        // baseFolder ends in a slash, so the name is first tried there as given, then by its last
        // part: with "/work/", the name "D:\Audio\take.wav" leads to "/work/take.wav". chopped(1)
        // takes the slash off because findOldProjectFile puts in its own.
        QString filename;
        e.Process({optInt("LastSample", last), XML::Handler("AudioLength", &audioLength, 0, 0),
                   optInt("FirstSample", first), XML::Handler("BlendLength", &blend, 0, 0),
                   XML::Handler("Locator", &locator, 0, 0),
                   XML::Handler("Filename", [&](XML::Element &c) { readXmlTextLatin1(c, &filename); })});
        // A name with backslashes only is a Windows name: it is looked for in the folder.
        if (!filename.contains(QLatin1Char('/')))
            filename = s.findFile(s.baseFolder + filename, s.baseFolder.chopped(1));
        // LastSample is exclusive: 1000 to 5000 gives 4000. The difference of two ints can exceed
        // an int, hence the 64 bits. A missing limit gives 0, which the test below refuses along
        // with negative lengths.
        const long long length = first && last ? (long long)*last - *first : 0;
        CommandManager cmd;
        // Stays in force when the limits are refused, so such a region is reported like one whose
        // command failed.
        int rc = rc::INVALID_ARGUMENT;
        if (first && last && length > 0 && length <= INT32_MAX) {
            // The crossfade is addressed by the region's index and so can only follow once the
            // region is in.
            rc = cmd.executeCommand(new AddRegionCommand(s.clip, index, filename, *first, int32_t(length)));
            if (rc == 0)
                rc = cmd.executeCommand(new SetRegionXFadeCommand(s.clip, index, blend, blend, 0, 0, 0));
        }
        if (rc != 0)
            elementFailed(e, QT_TRANSLATE_NOOP("SpooleditImport",
                    "Ladefehler : Eine Region in Clip '%0' konnte nicht vollständig geladen werden. (Region %1, "
                          "%2, %3, %4) %5, %6\n"),
                          {s.clip->Title(), QString::number(index), filename, QString::number(first.value_or(0)),
                           QString::number(length)},
                          rc);
    }

    void marker(XML::Element &e)
    {
        int locator = 0;
        QString type, param;
        e.Process({XML::Handler("Locator", &locator, 0, 0),
                   XML::Handler("Type", [&](XML::Element &c) { type = textOf(c); }),
                   XML::Handler("Param", [&](XML::Element &c) { param = textOf(c); })});
        CommandManager cmd;
        // Remains for a type that none of the branches knows and for a "Volume" marker whose text
        // does not start with a number; both are reported.
        int rc = rc::NOT_SUPPORTED;
        if (type == QLatin1String("FadeIn")) {
            // A fade-in begins at the clip's start, so the position of its marker is also its
            // length.
            rc = cmd.executeCommand(new SetFadeinLengthCommand(s.clip, locator));
        } else if (type == QLatin1String("FadeOut")) {
            // The marker stands where the fade-out begins: in a clip of 10000 samples a position
            // of 8000 gives a length of 2000. The clip's length comes from the regions read so
            // far, so these have to come before the marker in the file.
            rc = cmd.executeCommand(new SetFadeoutLengthCommand(s.clip, s.clip->Length() - locator));
        } else if (type == QLatin1String("Name")) {
            rc = cmd.executeCommand(new AddMarkerCommand(s.clip->TextMarkers(), locator, param));
        } else if (type == QLatin1String("Volume")) {
            bool ok = false;
            // Only the part before the first space is the gain: "0.5 1" gives 0.5.
            const double gain = param.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
            if (ok)
                rc = cmd.executeCommand(new AddVolumeMarkerCommand(s.clip->VolumeMarkers(), locator, float(gain), 0));
        }
        if (rc != 0)
            elementFailed(e, QT_TRANSLATE_NOOP("SpooleditImport",
                    "Ladefehler : Eine Marke in Clip '%0' konnte nicht vollständig geladen werden.(Marke %1, "
                          "%2, %3) %4 %5 \n"),
                          {s.clip->Title(), type, QString::number(locator), param}, rc);
    }

    SpooleditImport &s;
};

// The positive "Frequency" of a well-formed arrangement file, else 0: a file that is not
// all XML, or gives no rate, is no arrangement.
int checkedFrequency(const QString &path)
{
    // Converts no value but the rate, so a bad number in a track or region cannot stop this pass,
    // while broken XML still does.
    int freq = 0;
    try {
        XML::FileInputStream stream(path);
        XML::Input in(stream);
        in.Process({XML::Handler("Arrangement", [&](XML::Element &e) {
            e.Process({XML::Handler("Frequency", &freq, 0, 0)});
        })});
    } catch (...) {
        // A rate read before the break does not count.
        return 0;
    }
    return std::max(freq, 0);
}

} // namespace

ref_ptr<ArrangerDoc> SpooleditImport::readXmlArrangement(const QString &path, int &frequency)
{
    if (path.isEmpty())
        return nullptr;
    // Ends in a slash here, unlike in the text reader; region relies on it when it joins a name to
    // the folder and when it cuts off the last character.
    baseFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    // One pass reads the rate and builds the arrangement; a pass that reaches the end has
    // checked the whole file as XML on the way. Only a pass that stops early leaves open
    // whether the file is an arrangement at all, and the rate-only pass decides.
    const QString errorsBefore = loadErrors();
    XmlReader reader(*this);
    // Set only after Process has returned, so the exceptions caught below leave it false.
    bool complete = false;
    QString valueError;
    {
        // Thousands of regions name the same few folders.
        const CanonicalDirScope directories;
        try {
            XML::FileInputStream stream(path);
            XML::Input in(stream);
            in.Process({XML::Handler("Arrangement", [&](XML::Element &e) { reader.arrangement(e); })});
            complete = true;
        } catch (const XML::ParseException &e) {
            // This exception can mean broken XML or a bad value in sound XML. The text is held
            // back until the rate-only pass has told which.
            valueError = QString::asprintf("ERROR: %s (line %d, column %d)\n", qPrintable(e.GetMessage()),
                                           e.GetLine(), e.GetColumn());
        } catch (const XML::FileException &) {
        } catch (const ErrorException &) {
        }
    }
    // After a stopped pass the rate it may already have read is not used: checkedFrequency starts
    // again from the top and gives 0 if the XML is broken further on.
    const int freq = complete ? reader.frequency : checkedFrequency(path);
    if (freq < 1 || !arrangement) {
        // Not an arrangement: nothing of what the pass built or reported stays.
        track = nullptr;
        clip = nullptr;
        arrangement = nullptr;
        // The collector may hold lines from before this call and loses them here too, so the copy
        // taken at the start is put back.
        clearLoadErrors();
        if (!errorsBefore.isEmpty())
            appendLoadError(errorsBefore);
        return nullptr;
    }
    // The file is XML throughout, so what stopped the pass was a value.
    if (!valueError.isEmpty())
        qDebug().noquote() << valueError;
    // Written only on success, so after a null return the caller still has its old rate. The
    // arrangement can be a partial one if a value stopped the pass.
    frequency = freq;
    return arrangement;
}

void importArrangementFile(ref_ptr<ArrangerDoc> &arrangement, const QString &path, int &frequency)
{
    // A new state for each import, so the files found for one project do not answer for another.
    SpooleditImport state;
    // completeSuffix takes everything after the first dot: "song.arg" gives "arg", while
    // "song.2.arg" gives "2.arg" and goes to the XML reader.
    const QString ext = QFileInfo(path).completeSuffix().toLower();
    if (ext == QLatin1String("arg"))
        arrangement = state.readTextArrangement(path, frequency);
    else
        arrangement = state.readXmlArrangement(path, frequency);
}
