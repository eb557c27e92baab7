// The settings file: a declaration, then a sequence of top-level elements without one root.

#include "control/settings/MTSettings.h"
#include "control/settings/MTSettingsFields.h"

#include "basic/AudioDevices.h"
#include "basic/DeviceIOConfig.h"
#include "basic/ErrorException.h"
#include "basic/XmlText.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/xml/XML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

using S = MTSettings;

// #k turns the member's own name into the element name, so renaming a member here also renames its
// key, and values stored under the old key are no longer found. TEXT, INT, BOOL and FLOAT expand
// to the same text. The declared type of the member, not the macro chosen, decides which pointer
// type lands in the variant.
#define TEXT(k) SettingField{#k, &S::k}
// Marks a text as a path. The flag takes effect in writeSettingField only; the reading side and
// settingFieldText treat the entry like other texts.
#define PATH(k) SettingField{#k, &S::k, SettingField::DrivePath}
#define INT(k) SettingField{#k, &S::k}
#define BOOL(k) SettingField{#k, &S::k}
#define FLOAT(k) SettingField{#k, &S::k}

// The order of the entries is the order of the elements in the file, because write() walks the
// table from front to back. "useLastRecColor" is written, but load() makes no handler for it, so
// the value in the file never reaches the member. The two monostate entries only hold a place in
// that order: write() and load() recognise them by key and pass the work to the record's own
// functions.
const std::vector<SettingField> kFields = {
    TEXT(DatabaseDDEName), TEXT(DatabaseWindowName), PATH(newProjectDir), PATH(ExportDir), PATH(ImportedAudioDir),
    TEXT(defaultAudioFormat), TEXT(dbmPath), TEXT(digasExportAudioFormat), INT(digasExportAudioFormatSampleRate),
    INT(digasExportAudioFormatChannels), TEXT(debugLogFile), TEXT(vstPluginDir), TEXT(lastVstPresetDir),
    BOOL(fxMergeDefault), BOOL(fxAddTail), BOOL(fxWhileStopped), TEXT(recordTitle), TEXT(reportTitle),
    TEXT(recordFileBase), TEXT(reportFileBase), TEXT(mergeFileBase),
    SettingField{"useLastRecColor", &S::useLastRecColor, SettingField::WriteOnly}, BOOL(useLastClipColor),
    BOOL(useLastReportColor), SettingField{"ColorSettings", std::monostate{}},
    SettingField{"RecorderSettings", std::monostate{}}, BOOL(restoreLayoutFromProject),
    BOOL(restoreWindowSizeFromProject), TEXT(clipSplitterState), TEXT(trackSplitterState),
    TEXT(trackHeadSplitterState), TEXT(cbSplitterState), INT(trackSplitterT), INT(trackSplitterB),
    INT(trackHeadSplitterL), INT(trackHeadSplitterR), INT(clipSplitterL), INT(clipSplitterR), INT(cbSplitterL),
    INT(cbSplitterR), INT(propSplitterT), INT(propSplitterB), BOOL(clipboardFullRight), INT(maximizedWindow),
    TEXT(windowSetup), INT(windowLeft), INT(windowTop), INT(windowWidth), INT(windowHeight), BOOL(windowMaximized),
    INT(markerWinLeft), INT(markerWinTop), INT(markerWinWidth), INT(markerWinHeight), INT(propWinLeft),
    INT(propWinTop), INT(propWinWidth), INT(propWinHeight), INT(undoWinLeft), INT(undoWinTop), INT(undoWinWidth),
    INT(undoWinHeight), BOOL(showToolbar), BOOL(showClock), BOOL(showProjectBar), BOOL(showDBBar), BOOL(largeIcons),
    BOOL(xpStyle), BOOL(askForTakeName), BOOL(askForCutterTakeName), INT(lastMergeTakeAnswer),
    INT(lastMergeCutterTakeAnswer), BOOL(useSPOOLdb), BOOL(clipPropertyFollow), BOOL(digasExportAskTable),
    INT(timeFormatSamples), BOOL(audioInProjectDir), BOOL(rddInProjectDir), BOOL(dragMovesClip),
    BOOL(deleteMovesClip), BOOL(globalUniqueClipNames), BOOL(newProjectDialog), BOOL(arrangerFollowLocator),
    BOOL(fixheadScrolling), BOOL(arrangerSyncLocator), BOOL(arrangerSnapMarker), BOOL(arrangerSnapSample),
    BOOL(arrangerAdjustFollowing), BOOL(arrangerTrimSingleClip), INT(timermsec), INT(recordDelayCorrection),
    BOOL(exportMarker), INT(autoSaveMinutes), INT(faderPortInvertMask), BOOL(mtBoxClipboardShowClips),
    BOOL(mtBoxClipboardShowTakes), BOOL(mtBoxClipboardShowArrangerClips), INT(mtBoxClipboardSort),
    PATH(referenceProjectPath), BOOL(useReferenceProject), INT(showTrackPlaybackControls),
    INT(showTrackRecordControls), INT(timeFormat), FLOAT(framesPerSecond), INT(appScaleMode),
};

#undef TEXT
#undef PATH
#undef INT
#undef BOOL
#undef FLOAT

// Joins several lambdas into one object whose call operator is picked by argument type. std::visit
// needs a match for each type in the variant, so a new type added to SettingField::ptr stops the
// three visits below from compiling until they handle it.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} take its base types from the lambdas passed in, whose types have no name
// that could be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace

// Hands out the table itself, not a copy, so pointers to its entries stay valid until the program
// ends.
const std::vector<SettingField> &mtSettingsFields()
{
    return kFields;
}

// Compares exactly, including case, and key must not be null. Write-only entries and the two
// record entries are found as well, so a caller that wants to read or print a value has to look at
// flags and ptr itself. An unknown key gives nullptr.
const SettingField *findSettingField(const char *key)
{
    for (const SettingField &f : kFields)
        if (std::strcmp(f.key, key) == 0)
            return &f;
    return nullptr;
}

// Writes nothing for a monostate entry. A caller walking the whole table must write those records
// itself, as MTSettings::write does, or they would be missing from the file without any error.
void writeSettingField(XML::Output &out, const MTSettings &s, const SettingField &f)
{
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](QString MTSettings::*p) {
                       const QString &v = s.*p;
                       // The path is converted only on its way out; the member keeps the form the
                       // running program uses.
                       out.WriteElement(f.key, toXmlText(f.flags & SettingField::DrivePath ? s.toDriveIndependentPath(v) : v));
                   },
                   [&](int MTSettings::*p) { out.WriteElement(f.key, s.*p); },
                   [&](bool MTSettings::*p) { out.WriteElement(f.key, s.*p); },
                   [&](float MTSettings::*p) { out.WriteElement(f.key, double(s.*p)); },
               },
               f.ptr);
}

// The handler is given the address of a member of s, so s must stay alive and in place until
// parsing is over. A monostate entry gets a handler that does nothing, which is why load()
// registers the two records separately. The WriteOnly flag is not looked at here; leaving such
// fields out is up to the caller.
XML::Handler settingFieldHandler(MTSettings &s, const SettingField &f)
{
    return std::visit(Overloaded{
                          [&](std::monostate) { return XML::Handler(f.key, [](XML::Element &) {}); },
                          [&](QString MTSettings::*p) { return XML::Handler(f.key, readXmlText, &(s.*p)); },
                          [&](int MTSettings::*p) { return XML::Handler(f.key, &(s.*p), 0, 0); },
                          [&](bool MTSettings::*p) { return XML::Handler(f.key, &(s.*p)); },
                          [&](float MTSettings::*p) { return XML::Handler(f.key, &(s.*p), 0.0f, 0.0f); },
                      },
                      f.ptr);
}

// Shows the value as it is in memory, so a path appears without the conversion used for the file.
// A float is printed with QString::number's default of six significant digits: 29.97f is
// 29.9699993 as a double, yet comes out as "29.97". A monostate entry gives an empty text.
QString settingFieldText(const MTSettings &s, const SettingField &f)
{
    return std::visit(Overloaded{
                          [](std::monostate) { return QString(); },
                          [&](QString MTSettings::*p) { return s.*p; },
                          [&](int MTSettings::*p) { return QString::number(s.*p); },
                          [&](bool MTSettings::*p) { return QString::fromLatin1(s.*p ? "true" : "false"); },
                          [&](float MTSettings::*p) { return QString::number(double(s.*p)); },
                      },
                      f.ptr);
}

// ---- writing ---------------------------------------------------------------------------

void MTSettings::write(XML::Output &out) const
{
    out.BeginElement("MTSettings");
    for (const SettingField &f : kFields) {
        // Both records carry the same empty monostate, so only the key tells them apart. Without
        // these two branches writeSettingField would skip them silently.
        if (std::strcmp(f.key, "ColorSettings") == 0) {
            out.BeginElement("ColorSettings");
            colorSettings.write(out);
            out.EndElement();
        } else if (std::strcmp(f.key, "RecorderSettings") == 0) {
            out.BeginElement("RecorderSettings");
            recorderSettings.write(out);
            out.EndElement();
        } else {
            writeSettingField(out, *this, f);
        }
    }
    out.EndElement();

    // From here on the elements are siblings of "MTSettings", not children, which leaves the file
    // without a single root; load() supplies one before parsing. Each name must equal the one its
    // handler has in load().
    writeSoundConfig(out);
    out.WriteElement("midi_out_device", toXmlText(midi_out_device));
    out.WriteElement("mtcmode", mtcmode);
    out.WriteElement("midi_device", toXmlText(midi_device));
    _midiShortCuts.writeKeyboardElement(out, "MIDI");
    // The pairs hold pointers, so the formats are not copied. TextFormat::write emits only the
    // children, so the surrounding element is opened and closed here.
    for (const auto &[name, format] : {std::pair{"RecordTextFormat", &RecordTextFormat},
                                       std::pair{"ReporterTextFormat", &ReporterTextFormat},
                                       std::pair{"PropertiesTextFormat", &PropertiesTextFormat}}) {
        out.BeginElement(name);
        format->write(out);
        out.EndElement();
    }
    vunoSettings::save(out);
}

// The counterpart of readSoundConfig, which has to know each element name used here. Devices are
// stored by name although memory holds an index.
void MTSettings::writeSoundConfig(XML::Output &out) const
{
    const AudioDeviceConfig &d = audioDeviceConfig;
    out.BeginElement("SoundConfig");
    out.WriteElement("sampleRate", sampleRate);
    out.WriteElement("newProjectTracks", newProjectTracks);
    out.WriteElement("framesPerBuffer", int(d.framesPerBuffer));
    out.WriteElement("recordBufSize", int(d.recordBufSize));
    out.WriteElement("playbackBufSize", int(d.playbackBufSize));
    out.WriteElement("recordLatency", d.recordLatency);
    out.WriteElement("playbackLatency", d.playbackLatency);
    out.WriteElement("disableInput", d.disableInput);
    out.WriteElement("waveInputGain", waveInputGain);
    out.WriteElement("waveOutputGain", waveOutputGain);
    out.WriteElement("waveMonitorGain", waveMonitorGain);
    out.WriteElement("innerOuterPlayTime", innerOuterPlayTime);
    out.WriteElement("normalizeLevel", double(normalizeLevel));
    out.WriteElement("externalMixer", externalMixer);
    out.WriteElement("mpegBitrate", mpegBitrate);
    out.WriteElement("playFasterMethod", playFasterMethod);
    out.WriteElement("volumeRampLength", long(volumeRampLength));
    out.WriteElement("soundProblemMode", soundProblemMode);
    out.WriteElement("ioAdjustTrackNames", ioAdjustTrackNames);
    out.WriteElement("individualAudioOut", individualAudioOut);
    const bool devicesKnown = haveAudioDeviceLayer();
    // Three cases: a valid index gives the device's current name; a negative index with a device
    // layer present means no device, and the element is left out; a negative index without a layer
    // writes back the name found in the file. The last case keeps a run without audio devices from
    // erasing the user's choice.
    const QString in = d.inputDevice >= 0 ? inputDeviceName(d.inputDevice) : devicesKnown ? QString() : _inputDeviceAsRead;
    if (!in.isEmpty())
        out.WriteElement("inputDevice", toXmlText(in));
    const QString outName =
        d.outputDevice >= 0 ? outputDeviceName(d.outputDevice) : devicesKnown ? QString() : _outputDeviceAsRead;
    if (!outName.isEmpty())
        out.WriteElement("outputDevice", toXmlText(outName));
    // One element per configuration, in list order. The reader appends them one by one, so the
    // order survives a round trip.
    for (const auto &c : _inputConfigs) {
        out.BeginElement("inputConfig");
        c->write(out);
        out.EndElement();
    }
    for (const auto &c : _outputConfigs) {
        out.BeginElement("outputConfig");
        c->write(out);
        out.EndElement();
    }
    out.EndElement();
}

// Returns 0 on success and -984 for an empty path, a folder that cannot be made or a file error.
// Exceptions other than XML::FileException pass through to the caller.
int MTSettings::save(const QString &path) const
{
    if (path.isEmpty())
        return -984;
    // The default file lies in a folder of its own that the first save makes.
    const QString dir = QFileInfo(path).absolutePath();
    if (!makePath(dir)) {
        logMessage("MTSettings(%d):MTSettings::save(): makePath( dir ) fails with rc=%d", __LINE__, -984);
        return -984;
    }
    try {
        XML::AtomicFileOutputStream stream(path);
        XML::Output out(stream);
        out.BeginDocument("1.0", "UTF-8", true);
        write(out);
        out.EndDocument();
        // Comes after EndDocument, so an exception during writing skips the commit.
        stream.commit();
    } catch (const XML::FileException &) {
        return -984;
    }
    return 0;
}

// ---- reading ---------------------------------------------------------------------------

void MTSettings::readSoundConfig(XML::Element &element)
{
    AudioDeviceConfig &d = audioDeviceConfig;
    // Both start empty, so a file without these elements also clears the remembered names further
    // down.
    QString in, outName;
    // The handler takes a long while the member is an int. Starting from the current value keeps
    // it when the element is absent, and the limits passed below are those of a 32-bit int, to
    // suit the cast back.
    long rampLength = volumeRampLength;
    auto readConfig = [](std::vector<std::unique_ptr<DeviceStreamConfig>> &list) {
        return [&list](XML::Element &e) {
            // Made as an output configuration; its "input" child sets the direction.
            auto config = std::make_unique<DeviceStreamConfig>(false);
            DeviceStreamConfig::read(e, config.get());
            // Added only once it has been read completely. If reading throws, the unique_ptr frees
            // the object and the list stays unchanged.
            list.push_back(std::move(config));
        };
    };
    element.Process({
        XML::Handler("sampleRate", &sampleRate, 0, 0),
        XML::Handler("newProjectTracks", &newProjectTracks, 0, 0),
        XML::Handler("framesPerBuffer", &d.framesPerBuffer, 0, 0),
        XML::Handler("recordBufSize", &d.recordBufSize, 0, 0),
        XML::Handler("playbackBufSize", &d.playbackBufSize, 0, 0),
        XML::Handler("recordLatency", &d.recordLatency, 0, 0),
        XML::Handler("playbackLatency", &d.playbackLatency, 0, 0),
        XML::Handler("disableInput", &d.disableInput),
        XML::Handler("waveInputGain", &waveInputGain, 0, 0),
        XML::Handler("waveOutputGain", &waveOutputGain, 0, 0),
        XML::Handler("waveMonitorGain", &waveMonitorGain, 0, 0),
        XML::Handler("innerOuterPlayTime", &innerOuterPlayTime, 0, 0),
        XML::Handler("normalizeLevel", &normalizeLevel, 0.0f, 0.0f),
        XML::Handler("externalMixer", &externalMixer),
        XML::Handler("mpegBitrate", &mpegBitrate, 0, 0),
        XML::Handler("playFasterMethod", &playFasterMethod, 0, 0),
        XML::Handler("volumeRampLength", &rampLength, long(INT32_MIN), long(INT32_MAX)),
        XML::Handler("soundProblemMode", &soundProblemMode, 0, 0),
        XML::Handler("ioAdjustTrackNames", &ioAdjustTrackNames),
        XML::Handler("individualAudioOut", &individualAudioOut),
        XML::Handler("inputDevice", readXmlText, &in),
        XML::Handler("outputDevice", readXmlText, &outName),
        XML::Handler("inputConfig", readConfig(_inputConfigs)),
        XML::Handler("outputConfig", readConfig(_outputConfigs)),
    });
    volumeRampLength = int(rampLength);
    // Kept whether or not the lookup below finds the device, because writeSoundConfig falls back
    // on these names when there is no device layer.
    _inputDeviceAsRead = in;
    _outputDeviceAsRead = outName;
    // An absent or empty name leaves the device index as it was.
    if (!in.isEmpty())
        d.inputDevice = inputDeviceIndexByName(in);
    if (!outName.isEmpty())
        d.outputDevice = outputDeviceIndexByName(outName);
}

// Returns 0, -982 for an empty path or a file error, -947 for malformed content, or the code of an
// ErrorException. Values go straight into the members during parsing, so after a failure those
// read before the error stay set.
int MTSettings::load(const QString &path)
{
    if (path.isEmpty())
        return -982;
    int rc = 0;
    try {
        std::vector<XML::Handler> settingsHandlers;
        for (const SettingField &f : kFields) {
            if (f.flags & SettingField::WriteOnly)
                continue;
            if (std::strcmp(f.key, "ColorSettings") == 0)
                settingsHandlers.emplace_back("ColorSettings", &ColorSettings::read, &colorSettings);
            else if (std::strcmp(f.key, "RecorderSettings") == 0)
                settingsHandlers.emplace_back("RecorderSettings", &RecorderSettings::read, &recorderSettings);
            else
                settingsHandlers.push_back(settingFieldHandler(*this, f));
        }
        std::vector<XML::Handler> top = readHandlers();
        // A span does not own its elements. The vector has to be complete at this point, since a
        // later push_back could move its storage, and it must outlive the Process call below.
        top.emplace_back("MTSettings", std::span<const XML::Handler>(settingsHandlers));
        top.emplace_back("SoundConfig", [this](XML::Element &e) { readSoundConfig(e); });
        top.push_back(XML::Handler("midi_out_device", readXmlText, &midi_out_device));
        top.emplace_back("mtcmode", &mtcmode, 0, 0);
        top.push_back(XML::Handler("midi_device", readXmlText, &midi_device));
        top.emplace_back("MIDI", &HotKeyList::read, &_midiShortCuts);
        top.emplace_back("RecordTextFormat", &TextFormat::read, &RecordTextFormat);
        top.emplace_back("ReporterTextFormat", &TextFormat::read, &ReporterTextFormat);
        top.emplace_back("PropertiesTextFormat", &TextFormat::read, &PropertiesTextFormat);
        XML::FileInputStream file(path);
        QByteArray data = file.readAll();
        // The file is a sequence of elements without one root. It is read strictly inside a
        // root of its own: a half-copied or foreign file must fail as a whole rather than
        // pass as an empty one, because it is written back at the end of the run.
        if (data.startsWith("\xEF\xBB\xBF"))
            data.replace(0, 3, "   ");
        // XML allows a declaration only at the very start of a document, so it cannot remain once
        // a root is put before it. It is blanked rather than cut out, and its line breaks are
        // kept, so that line numbers in error messages still match the file.
        if (data.startsWith("<?xml")) {
            const qsizetype end = data.indexOf("?>");
            // Runs up to end + 1 to cover both characters of "?>": in "<?xml?>" end is 5 and the
            // indexes 0 to 6 are blanked. Without a closing "?>" end is -1 and nothing is changed.
            for (qsizetype i = 0; i <= end + 1 && end >= 0; ++i)
                if (data[i] != '\n' && data[i] != '\r')
                    data[i] = ' ';
        }
        // The trimmed copy serves this check only; the parser gets the untrimmed data. An empty
        // file has to be refused here, because inside the added root it would be well-formed and
        // count as a successful load.
        const QByteArray content = data.trimmed();
        if (content.isEmpty() || content.at(0) != '<') {
            const qsizetype at = content.isEmpty() ? data.size() : data.indexOf(content.at(0));
            const int line = int(data.left(at).count('\n')) + 1;
            const int column = int(at - (data.lastIndexOf('\n', at - 1) + 1)) + 1;
            throw XML::ParseException(QStringLiteral("Start tag expected."), line, column);
        }
        // The added end tag also exposes a truncated file: if the text stops inside "SoundConfig",
        // that element is still open when "</rm-settings>" arrives, which is a parse error.
        XML::MemoryInputStream wrapped("<rm-settings>" + data + "</rm-settings>");
        XML::Input input(wrapped);
        input.Process({XML::Handler("rm-settings", std::span<const XML::Handler>(top))});
    } catch (const XML::ParseException &e) {
        std::fprintf(stderr, "ERROR: %s (line %d, column %d)\n", e.GetMessage().toUtf8().constData(), e.GetLine(),
                     e.GetColumn());
        rc = -947;
    } catch (const XML::FileException &) {
        rc = -982;
    } catch (const ErrorException &e) {
        rc = e.code;
    }
    if (rc == -947) {
        // The object is written back at the latest when the program ends, with only what was
        // read before the error; the user's file is kept whole beside it.
        const QString backup = path + QStringLiteral(".bak");
        // QFile::copy does not overwrite an existing file, so the previous backup has to go first.
        // A failed copy is logged but does not change the return code.
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            logMessage("MTSettings(%d):MTSettings::load(): QFile::copy( path, backup ) fails with rc=%d", __LINE__, -984);
    }
    // Done after a failed read too, as the member may then hold its earlier value or one read
    // before the error. Only the early return for an empty path skips it.
    newProjectDir = expandEnvironmentStrings(newProjectDir);
    return rc;
}
