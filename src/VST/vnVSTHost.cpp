/*
 * Holds the process-wide settings of the VST host, creates the one shared host, loads and unloads
 * effects and answers the calls plug-ins make back. loadEffectByName looks up the catalogue entry,
 * stores its id and goes on to loadEffect; a shell library asks for that id while it loads.
 * Parameter changes reported inside a process call wait in a ring until deliverAutomation passes
 * them to their effects, others are passed on at once. The cache file and plug-in directory must
 * be set before the first vstHost() call, whose constructor reads the catalogue.
 */
#include "VST/vnVSTHost.h"

#include "basic/Globals.h"
#include "basic/fileutil.h"
#include "basic/pathutil.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <QMutexLocker>
#include <QThread>
#include <QStandardPaths>
#include <cstring>

namespace {
// A static inside a function is built on first use, so the setting also works during start-up of
// other statics. The strings have no lock, unlike the atomics below: set them before other threads
// read them.
QString &cacheFilePath()
{
    static QString path;
    return path;
}
QString &pluginDirectorySetting()
{
    static QString dir;
    return dir;
}
QString &scannerProgramSetting()
{
    static QString path;
    return path;
}
std::atomic<bool> scanInChildrenSetting{true};
std::atomic<int> scanProcessesSetting{0};
} // namespace

namespace {
std::atomic<vnVSTHost *> createdHost{nullptr};
}

vnVSTHost *vstHost()
{
    // Deliberately never destroyed: effects may still be held by documents torn down late.
    static vnVSTHost *host = [] {
        auto *h = new vnVSTHost;
        // Published after the constructor has returned, so vstHostIfCreated gives null, not a
        // half-built host, while the catalogue is still being read.
        createdHost.store(h, std::memory_order_release);
        return h;
    }();
    return host;
}

vnVSTHost *vstHostIfCreated()
{
    return createdHost.load(std::memory_order_acquire);
}

vnVSTHost::vnVSTHost()
{
    loadCatalogue();
}

vnVSTHost::vnVSTHost(NoCatalogue)
{
    SetSampleRate(float(sampleRate()));
}

vnVSTHost::~vnVSTHost() = default;

void vnVSTHost::setScannerProgram(const QString &path)
{
    scannerProgramSetting() = path;
}

QString vnVSTHost::scannerProgram()
{
    if (!scannerProgramSetting().isEmpty())
        return scannerProgramSetting();
    // Tools without an application object still find the scanner beside themselves.
    const QString dir = QCoreApplication::instance() ? applicationDir()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
    // For a tool at "/opt/rm/tool" the section call leaves "/opt/rm", without a trailing slash,
    // hence the slash here.
    return dir + QStringLiteral("/reelmonarch-vstscan");
}

void vnVSTHost::setScanInChildren(bool on)
{
    scanInChildrenSetting.store(on);
}

bool vnVSTHost::scanInChildren()
{
    return scanInChildrenSetting.load();
}

void vnVSTHost::setScanProcesses(int count)
{
    // A negative count becomes 0, which scanProcesses reads as one process per core.
    scanProcessesSetting.store(std::max(0, count));
}

int vnVSTHost::scanProcesses()
{
    const int set = scanProcessesSetting.load();
    return set > 0 ? set : std::max(1, QThread::idealThreadCount());
}

void vnVSTHost::setCacheFile(const QString &path)
{
    cacheFilePath() = path;
}

QString vnVSTHost::cacheFile()
{
    if (!cacheFilePath().isEmpty())
        return cacheFilePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/reelMonarch/plugins.cache";
}

QString vnVSTHost::scanMarkerFile()
{
    const QString cache = cacheFile();
    const qsizetype slash = cache.lastIndexOf('/');
    // "/tmp/x/plugins.cache" gives "/tmp/x/plugins.scanning"; a cache path without a slash puts
    // the marker in the working directory.
    return (slash >= 0 ? cache.left(slash + 1) : QString()) + "plugins.scanning";
}

void vnVSTHost::setPluginDirectory(const QString &directory)
{
    pluginDirectorySetting() = absoluteDirPath(directory);
}

QString vnVSTHost::pluginDirectory()
{
    if (pluginDirectorySetting().isEmpty())
        return absoluteDirPath(defaultPluginDir());
    return pluginDirectorySetting();
}

QString vnVSTHost::defaultPluginDir()
{
    const QString env = qEnvironmentVariable("VST_PATH");
    // Returns in its first pass. Empty parts are skipped, so ":/a:/b" gives "/a".
    for (const QString &dir : env.split(':', Qt::SkipEmptyParts))
        return dir;
    return QStringLiteral("/usr/lib/vst");
}

CEffect *vnVSTHost::createEffect()
{
    // loadEffect and the callbacks below cast the host's effects to vnVSTEffect, which works
    // because they are created here.
    return new vnVSTEffect(this);
}

vnVSTEffect *vnVSTHost::loadEffect(const QString &path)
{
    QMutexLocker lock(&_mutex);
    const int index = LoadPlugin(path);
    if (index < 0)
        return nullptr;
    auto *effect = dynamic_cast<vnVSTEffect *>(GetAt(index));
    if (!effect)
        return nullptr;
    // The effect remembers its slot because unloadEffect has nothing else to remove it by.
    effect->setIndex(index);
    effect->setInputs(effect->NumInputs());
    return effect;
}

vnVSTEffect *vnVSTHost::loadEffectByName(const QString &name)
{
    // Matches the bare name, without the submenu that names() puts in front.
    const PluginInfo *info = findPlugin(name);
    if (!info)
        return nullptr;
    // Stored before the load, during which a shell asks for it; it stays set afterwards.
    _currentShellId.store(info->uniqueID, std::memory_order_relaxed);
    return loadEffect(info->dllname);
}

void vnVSTHost::unloadEffect(vnVSTEffect *effect)
{
    if (effect)
        RemoveAt(effect->index());
}

intptr_t vnVSTHost::OnAudioMasterCallback(int effIndex, int32_t opcode, int32_t index, intptr_t value, void *ptr,
                                          float opt)
{
    if (opcode == vst2::hostop::CurrentId)
        return currentShellId();
    if (opcode == vst2::hostop::GetNumAutomatableParameters)
        return 0x7FFF;
    return CVSTHost::OnAudioMasterCallback(effIndex, opcode, index, value, ptr, opt);
}

bool vnVSTHost::OnCanDo(const char *text)
{
    if (std::strcmp(text, "supportShell") == 0 || std::strcmp(text, "shellCategory") == 0)
        return true;
    return CVSTHost::OnCanDo(text);
}

int vnVSTHost::hostVendorVersion()
{
    return 1000;
}

bool vnVSTHost::hostProductString(char *buffer)
{
    if (!buffer)
        return false;
    // Five bytes: four letters and the terminating zero, so the buffer must hold at least that
    // many.
    std::memcpy(buffer, "RMON", 5);
    return true;
}

// Inside a process call the result is whether the ring took the report. Otherwise it is true, even
// when the slot holds no effect and the report is dropped.
bool vnVSTHost::onParameterAutomated(int effIndex, int param, float value)
{
    // From the audio thread the report travels on: answering it means calling the plug-in
    // back and telling its slot, neither of which belongs inside a process call.
    if (CEffect::InProcessCall())
        return _automation.push({effIndex, param, value});
    if (auto *effect = dynamic_cast<vnVSTEffect *>(GetAt(effIndex)))
        effect->setParameterAutomated(param, value);
    return true;
}

int vnVSTHost::deliverAutomation()
{
    int handed = 0;
    AutomationRing::Report r;
    while (_automation.pop(r)) {
        // A slot removed since is empty for good: its numbers are never given again.
        if (auto *effect = dynamic_cast<vnVSTEffect *>(GetAt(r.effIndex)))
            effect->setParameterAutomated(r.param, r.value);
        // Counts reports taken from the ring, including those whose effect is gone.
        ++handed;
    }
    return handed;
}

bool vnVSTHost::onCloseWindow(int effIndex, void *window)
{
    if (auto *effect = dynamic_cast<vnVSTEffect *>(GetAt(effIndex)))
        effect->onCloseWindow(window);
    return true;
}

vnVSTHost::PluginInfo *vnVSTHost::findPlugin(const QString &name) const
{
    // With duplicate names the first entry wins. The pointer survives growth of the vector, since
    // entries are held by unique_ptr, but not the removal of its entry.
    for (const auto &info : _catalogue)
        if (info->name == name)
            return info.get();
    return nullptr;
}

vnVSTHost::PluginInfo *vnVSTHost::findByDll(const QString &path) const
{
    // A shell has several entries with one path; the first stands for them, as they share file
    // time and submenu.
    for (const auto &info : _catalogue)
        if (info->dllname == path)
            return info.get();
    return nullptr;
}

QString vnVSTHost::dllNameOf(const QString &name) const
{
    const PluginInfo *info = findPlugin(name);
    return info ? info->dllname : QString();
}

void vnVSTHost::rebuildNames()
{
    _names.clear();
    // Sorted apart from the catalogue, so a position in _names is no index into _catalogue.
    for (const auto &info : _catalogue)
        _names.append(info->submenu + info->name);
    _names.sort();
}

void vnVSTHost::removeEntriesOf(const QString &dllname)
{
    // Takes out a shell's entries together and leaves _names stale until rebuildNames. dllname
    // must not refer to the string inside an entry, which would be destroyed during the erase.
    std::erase_if(_catalogue, [&](const auto &info) { return info->dllname == dllname; });
}
