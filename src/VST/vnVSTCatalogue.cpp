// The catalogue side of the host: the cache file and the scan of the plug-in directory.

#include "VST/vnVSTHost.h"

#include "VST/ScanWorkers.h"
#include "VST/host/CEffect.h"
#include "VST/host/ElfExports.h"
#include "basic/Globals.h"
#include "basic/XmlText.h"
#include "basic/log.h"
#include "basic/pathutil.h"
#include "basic/progressFileCallBack.h"
#include "basic/resultcodes.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace {

// Milliseconds and UTC: a time read back compares equal to the file's, whatever the zone
// or daylight saving time when it was written.
QDateTime fileTime(const QFileInfo &info)
{
    return info.lastModified().toUTC();
}

QByteArray timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODateWithMs).toUtf8() : QByteArray();
}

// This compares text only, so root must end in "/": without it, "/usr/lib/vst" would also take in
// "/usr/lib/vst2/a.so". An empty root contains nothing, which makes a scan without a directory
// drop its entries.
bool isInside(const QString &root, const QString &path)
{
    return !root.isEmpty() && path.startsWith(root);
}

// Library files below root: each directory's files (by name) before its sub-directories.
// Directories reached twice through links are walked once.
void collectLibraries(const QString &dir, QStringList &files, QSet<QString> &seen)
{
    // The canonical path serves just to recognise a directory met before, which also ends link
    // cycles; it is empty when the directory does not exist. Files are listed under the path they
    // were reached by, so they keep the root as their prefix, as isInside and submenuOf need.
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    if (canonical.isEmpty() || seen.contains(canonical))
        return;
    seen.insert(canonical);
    QDir d(dir);
    for (const QFileInfo &f : d.entryInfoList({"*.so"}, QDir::Files | QDir::Hidden, QDir::Name))
        files.append(f.absoluteFilePath());
    for (const QFileInfo &sub : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        collectLibraries(sub.absoluteFilePath(), files, seen);
}

// The library's directory relative to the root, "/"-terminated; empty directly in the root.
// Only a leading root is removed, compared exactly: letter case matters on this system.
QString submenuOf(const QString &root, const QString &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    // With root "/usr/lib/vst/", the file "/usr/lib/vst/dyn/comp.so" first gives
    // "/usr/lib/vst/dyn/" and then the submenu "dyn/".
    QString dir = slash > 0 ? file.left(slash + 1) : QString();
    if (isInside(root, dir))
        dir = dir.mid(root.size());
    return dir;
}

// Copies out what the catalogue needs while the effect is still loaded, since probeLibrary removes
// it right afterwards. A plug-in with one input and two outputs gets 1 channel. The name stays
// empty for a library with a single effect, because catalogueReport names that one after its file.
ScanReport::Plugin publishedBy(const CEffect *effect, const QByteArray &name)
{
    ScanReport::Plugin p;
    p.name = name;
    p.loaded = true;
    p.channels = std::min(effect->NumInputs(), effect->NumOutputs());
    p.uniqueID = effect->UniqueId();
    p.flags = effect->Flags();
    return p;
}

// Scanner processes for the libraries to load, or null when the scan loads them here.
std::unique_ptr<ScanWorkers> startScanners(const QStringList &libraries, float sampleRate)
{
    if (libraries.isEmpty() || !vnVSTHost::scanInChildren())
        return nullptr;
    const QString program = vnVSTHost::scannerProgram();
    if (!QFileInfo(program).isExecutable()) {
        logMessage("VST: no scanner program %s; the plug-ins are loaded in this process", qPrintable(program));
        return nullptr;
    }
    QStringList args{QStringLiteral("--rate"), QString::number(double(sampleRate))};
    if (!logPath().isEmpty())
        args << QStringLiteral("--log") << logPath();
    // No more processes than there are libraries: with 8 allowed and 3 to load, 3 are started.
    const int processes = std::min(vnVSTHost::scanProcesses(), int(libraries.size()));
    auto workers = std::make_unique<ScanWorkers>(program, args, processes, vnVSTHost::kScanTimeoutMs);
    // Queued in the order of the file list, which is also the order in which scanPlugins later
    // takes the reports.
    for (const QString &library : libraries)
        workers->add(library);
    return workers;
}

// A small file holding the path of the library now being loaded in this process. It is set before
// the load and removed after it, so a marker found at the start of a scan means the process ended
// in between. Reading gives an empty string when there is no marker.
class ScanMarker {
public:
    explicit ScanMarker(const QString &path) : _path(path) {}
    QString read() const
    {
        QFile f(_path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Trimming takes off the newline that set() writes after the path.
        return QString::fromUtf8(f.readAll()).trimmed();
    }
    void set(const QString &library)
    {
        // The first scan can come before any cache was written, so the directory may not exist
        // yet.
        QDir().mkpath(QFileInfo(_path).absolutePath());
        QFile f(_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            logMessage("VST: scan marker %s cannot be written", qPrintable(_path));
            return;
        }
        f.write(library.toUtf8());
        f.write("\n");
        // Must be in the file before the library's code runs: it may end the process.
        f.flush();
    }
    void clear() { QFile::remove(_path); }

private:
    QString _path;
};

} // namespace

// The result of readCatalogue is not used: a missing or malformed cache just leaves the catalogue
// empty, and the next scan then treats its libraries as new.
void vnVSTHost::loadCatalogue()
{
    _catalogue.clear();
    _names.clear();
    SetSampleRate(float(sampleRate()));
    readCatalogue(QStringLiteral("plugins"), cacheFile());
    rebuildNames();
}

// Adds to the catalogue without emptying it first; loadCatalogue does that beforehand. The plug-in
// directory must already be set, because entries are filtered against it while they are read.
int vnVSTHost::readCatalogue(const QString &rootName, const QString &path)
{
    if (path.isEmpty())
        return rc::EMPTY_NAME;
    const QString root = pluginDirectory();
    // Entries gather here and join the catalogue after the whole document was parsed, so a syntax
    // error halfway adds none of them.
    std::vector<std::unique_ptr<PluginInfo>> read;
    try {
        XML::FileInputStream stream(path);
        XML::Input input(stream);
        // The bytes are UTF-8 whatever the variable is called. They are held in a variable because
        // the pointer from constData() is valid only as long as the array lives.
        const QByteArray rootLatin1 = rootName.toUtf8();
        auto readPlugin = [&](XML::Element &e) {
            auto info = std::make_unique<PluginInfo>();
            QString time;
            e.Process({
                XML::Handler("name", readXmlText, &info->name),
                XML::Handler("submenu", readXmlText, &info->submenu),
                XML::Handler("dllname", readXmlText, &info->dllname),
                XML::Handler("scanFileTime", readXmlText, &time),
                XML::Handler("channels", &info->channels, 0, 0),
                XML::Handler("flags", &info->flags, 0, 0),
                XML::Handler("uniqueID", &info->uniqueID, 0, 0),
            });
            // An empty or malformed time gives an invalid QDateTime. That does not equal a file's
            // valid time, so the next scan examines the library again instead of keeping the
            // entry.
            info->scanFileTime = QDateTime::fromString(time, Qt::ISODateWithMs);
            // A library that is gone, or that lies outside the directory now set, has no
            // place in the menus.
            if (isInside(root, info->dllname) && QFileInfo::exists(info->dllname))
                read.push_back(std::move(info));
        };
        const XML::Handler pluginHandlers[] = {XML::Handler("plugin", readPlugin)};
        input.Process({XML::Handler(rootLatin1.constData(), std::span<const XML::Handler>(pluginHandlers))});
    } catch (const XML::ParseException &e) {
        std::fprintf(stderr, "ERROR: %s (line %d, column %d)\n", qPrintable(e.GetMessage()), e.GetLine(),
                     e.GetColumn());
        return rc::XML_SYNTAX;
    } catch (const XML::FileException &) {
        return rc::FILE_OPEN;
    }
    for (auto &info : read)
        _catalogue.push_back(std::move(info));
    rebuildNames();
    return rc::OK;
}

// Writes the same elements that readCatalogue handles; a new field has to be added in both places.
// The commit comes after the document is complete, and a file exception on the way skips it and
// becomes FILE_WRITE.
int vnVSTHost::writeCatalogue(const QString &rootName, const QString &path) const
{
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        XML::AtomicFileOutputStream stream(path);
        XML::Output out(stream);
        const QByteArray root = rootName.toUtf8();
        out.BeginDocument();
        out.BeginElement(root.constData());
        for (const auto &info : _catalogue) {
            out.BeginElement("plugin");
            out.WriteElement("name", toXmlText(info->name));
            out.WriteElement("submenu", toXmlText(info->submenu));
            out.WriteElement("dllname", toXmlText(info->dllname));
            // Milliseconds must survive the round trip, since scanPlugins compares this time for
            // equality with the file's.
            out.WriteElement("scanFileTime", timeText(info->scanFileTime));
            out.WriteElement("channels", info->channels);
            out.WriteElement("flags", info->flags);
            out.WriteElement("uniqueID", info->uniqueID);
            out.EndElement();
        }
        out.EndElement();
        out.EndDocument();
        stream.commit();
    } catch (const XML::FileException &) {
        return rc::FILE_WRITE;
    }
    return rc::OK;
}

// Appends one entry and leaves _names alone, so the caller must run rebuildNames once it is done.
// A null effect makes a failed entry with -1 channels and zero id and flags.
void vnVSTHost::addPlugin(const QString &root, const QString &file, const QString &name,
                          const ScanReport::Plugin *effect)
{
    auto info = std::make_unique<PluginInfo>();
    info->name = name;
    info->submenu = submenuOf(root, file);
    info->dllname = file;
    info->channels = effect ? effect->channels : -1;
    info->uniqueID = effect ? effect->uniqueID : 0;
    info->flags = effect ? effect->flags : 0;
    // Failed entries get the file's time too. That is what keeps a library that did not load from
    // being tried again at each scan until its file changes.
    info->scanFileTime = fileTime(QFileInfo(file));
    _catalogue.push_back(std::move(info));
}

bool vnVSTHost::recordCrashedLibrary(const QString &root)
{
    ScanMarker marker(scanMarkerFile());
    const QString crashed = marker.read();
    // Cleared before the checks, so a leftover marker is acted on once, even when it names a
    // library outside this root or one that is gone.
    marker.clear();
    if (crashed.isEmpty() || !isInside(root, crashed) || !QFileInfo::exists(crashed))
        return false;
    logMessage("VST: %s ended the last scan; it is not loaded again until it changes", qPrintable(crashed));
    // The old entries go first, or a shell's former plug-ins would stay listed beside the failed
    // entry. The new entry carries the file's current time, which makes the running scan keep it
    // without loading the library.
    removeEntriesOf(crashed);
    addPlugin(root, crashed, QFileInfo(crashed).baseName(), nullptr);
    return true;
}

// Loads the library once to see what it is. A plain effect is described and removed; a shell stays
// loaded while its plug-ins are listed, and each one is loaded from the same file in a second
// slot, described and removed. An exception from a load counts as a failed load.
ScanReport vnVSTHost::probeLibrary(const QString &file)
{
    const int loadsBefore = LoadCount();
    ScanReport report;
    int index = -1;
    try {
        index = LoadPlugin(file);
    } catch (...) {
        index = -1;
    }
    CEffect *effect = index >= 0 ? GetAt(index) : nullptr;
    if (!effect) {
        report.kind = ScanReport::Kind::Failed;
    } else if (effect->EffGetPlugCategory() == vst2::category::Shell) {
        report.kind = ScanReport::Kind::Shell;
        QByteArray subName;
        // An id of 0 ends the shell's list.
        while (const int id = effect->EffGetNextShellPlugin(subName)) {
            ScanReport::Plugin entry;
            // Named before the load, so a plug-in that fails to load is still reported, with no
            // published data.
            entry.name = subName;
            // Must be set before LoadPlugin: the library asks for this id through
            // OnAudioMasterCallback to learn which of its plug-ins to create.
            _currentShellId.store(id, std::memory_order_relaxed);
            int subIndex = -1;
            try {
                subIndex = LoadPlugin(file);
            } catch (...) {
                subIndex = -1;
            }
            if (CEffect *subEffect = subIndex >= 0 ? GetAt(subIndex) : nullptr) {
                entry = publishedBy(subEffect, subName);
                RemoveAt(subIndex);
            }
            report.entries.push_back(std::move(entry));
        }
        // Back to 0, so that the next library is not asked for a plug-in of this shell.
        _currentShellId.store(0, std::memory_order_relaxed);
    } else {
        report.kind = ScanReport::Kind::Effect;
        report.effect = publishedBy(effect, {});
    }
    // The shell itself goes last, because the loop above keeps asking it for the next plug-in.
    if (index >= 0)
        RemoveAt(index);
    // The counter runs for the whole host, so the difference gives this probe's share, including
    // the loads of a shell's plug-ins.
    report.loads = LoadCount() - loadsBefore;
    return report;
}

ScanReport vnVSTHost::probeUnderMarker(const QString &file)
{
    ScanMarker marker(scanMarkerFile());
    marker.set(file);
    ScanReport report = probeLibrary(file);
    // Reached only when the probe comes back; if the library ends the process, the marker stays
    // for recordCrashedLibrary.
    marker.clear();
    return report;
}

void vnVSTHost::catalogueReport(const QString &root, const QString &file, const ScanReport &report,
                                progressFileCallBack *progress)
{
    const QFileInfo info(file);
    // The base name ends at the first dot: "comp.v2.so" becomes "comp", while the hidden file
    // ".comp.so" would have none and keeps its full file name.
    const QString name = info.baseName().isEmpty() ? info.fileName() : info.baseName();
    switch (report.kind) {
    case ScanReport::Kind::Failed:
        addPlugin(root, file, name, nullptr);
        break;
    case ScanReport::Kind::Effect:
        addPlugin(root, file, name, &report.effect);
        break;
    case ScanReport::Kind::Shell:
        for (const ScanReport::Plugin &entry : report.entries) {
            const QString sub = QString::fromUtf8(entry.name);
            if (progress && !progress->nextFile(file + ":" + sub, file))
                break;
            addPlugin(root, file, sub, entry.loaded ? &entry : nullptr);
        }
        break;
    }
}

// Runs in three passes: list the files, decide a step for each, then apply the steps in file order
// while scanners may already be loading ahead. Entries without a file are dropped at the end, and
// the cache is written if anything changed, also after a cancel.
int vnVSTHost::scanPlugins(const QString &directory, progressFileCallBack *progress)
{
    const QString root = absoluteDirPath(directory);
    setPluginDirectory(root);
    QStringList files;
    QSet<QString> seen;
    if (!root.isEmpty())
        collectLibraries(root, files, seen);
    if (progress)
        progress->start(QString(), qint64(files.size()));

    // Must come before the steps are chosen: the failed entry it adds is up to date, so the
    // library that ended the last scan gets Keep rather than Load.
    bool changed = recordCrashedLibrary(root);

    // What each file needs is decided before the first load, so that the loads can run
    // ahead in scanner processes; the catalogue is still built file by file in this order.
    enum class Step { Keep, Drop, Unloadable, Load };
    std::vector<Step> steps;
    QStringList toLoad;
    for (const QString &file : files) {
        const PluginInfo *entry = findByDll(file);
        // The submenu is compared as well because it depends on the root: moving the root from
        // "/usr/lib/vst/" to "/usr/lib/vst/dyn/" turns "dyn/" into an empty submenu although the
        // file is unchanged.
        if (entry && entry->scanFileTime == fileTime(QFileInfo(file)) && entry->submenu == submenuOf(root, file)) {
            steps.push_back(Step::Keep);
            continue;
        }
        switch (vstEntryOf(file)) {
        case ElfEntry::NoEntryPoint:
            // A helper library beside the plug-ins: never loaded, never listed.
            steps.push_back(entry ? Step::Drop : Step::Keep);
            break;
        case ElfEntry::NotElf:
            // Nothing is loaded for such a file; its report stays at the failed default and it is
            // listed as a library that did not load.
            steps.push_back(Step::Unloadable);
            break;
        case ElfEntry::HasEntryPoint:
            steps.push_back(Step::Load);
            toLoad.append(file);
            break;
        }
    }
    std::unique_ptr<ScanWorkers> workers = startScanners(toLoad, GetSampleRate());

    qint64 count = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files[i];
        const Step step = steps[size_t(i)];
        if (step == Step::Keep || step == Step::Drop) {
            if (step == Step::Drop) {
                removeEntriesOf(file);
                changed = true;
            }
            ++count;
            continue;
        }
        changed = true;
        removeEntriesOf(file);
        // loadEffectByName leaves the id of its plug-in behind, and a shell probed with it would
        // create that plug-in instead of showing its list.
        _currentShellId.store(0, std::memory_order_relaxed);
        // On a cancel this file has already lost its entries, so the next scan takes it as new.
        // Files after it keep their old entries and are checked again then.
        if (progress && (!progress->nextFile(file, file) || !progress->progress(count)))
            break;
        ScanReport report; // failed unless a load shows otherwise
        if (step == Step::Load && workers) {
            if (std::optional<ScanReport> got = workers->take(file))
                report = std::move(*got);
            else
                report.loads = 1; // it was opened, whatever became of it
            // Loads made in a scanner process do not pass through this host's LoadPlugin, so they
            // are added to its count here.
            countLoads(report.loads);
        } else if (step == Step::Load) {
            report = probeUnderMarker(file);
        }
        catalogueReport(root, file, report, progress);
        ++count;
    }
    // Scanners still running after a cancel are ended here.
    workers.reset();

    // Libraries that are gone or lie outside the directory (it may have changed).
    const QSet<QString> present(files.begin(), files.end());
    // Comparing sizes is enough to notice a change, because the erase can only shrink the
    // catalogue.
    const auto kept = _catalogue.size();
    std::erase_if(_catalogue, [&](const auto &e) { return !isInside(root, e->dllname) || !present.contains(e->dllname); });
    changed = changed || _catalogue.size() != kept;
    rebuildNames();
    if (progress)
        progress->finish();
    if (changed)
        RM_CHECK(writeCatalogue(QStringLiteral("plugins"), cacheFile()));
    return rc::OK;
}
