#include "basic/Globals.h"

#include "basic/pathutil.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

namespace {

struct Context {
    std::atomic<AudioFactory *> audioFab{nullptr};
    std::atomic<CommandRegistry *> cmdRegistry{nullptr};
    std::atomic<CommandManager *> cmdMgr{nullptr};
    CommandConfig cmdCfg;
    AudioConfiguration audioConfig;

    // The texts are set on the GUI thread but read wherever documents are written.
    std::mutex textMutex;
    QString currentProjectDir;
    QString jobFilePath;
};

Context &context()
{
    // Made on first use, so it exists before any document, command or audio file asks.
    static Context c;
    return c;
}

std::mutex &xfadeMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

XFadeSettings CommandConfig::DefaultRegionXFade() const
{
    std::lock_guard<std::mutex> lock(xfadeMutex());
    return _defaultRegionXFade;
}

void CommandConfig::setDefaultRegionXFade(const XFadeSettings &xfade)
{
    std::lock_guard<std::mutex> lock(xfadeMutex());
    _defaultRegionXFade = xfade;
}

AudioFactory *Globals::AudioFab()
{
    return context().audioFab.load(std::memory_order_acquire);
}

void Globals::setAudioFab(AudioFactory *factory)
{
    context().audioFab.store(factory, std::memory_order_release);
}

CommandConfig &Globals::CmdCfg()
{
    return context().cmdCfg;
}

CommandRegistry *Globals::CmdRegistry()
{
    return context().cmdRegistry.load(std::memory_order_acquire);
}

void Globals::setCmdRegistry(CommandRegistry *registry)
{
    context().cmdRegistry.store(registry, std::memory_order_release);
}

CommandManager *Globals::CmdMgr()
{
    return context().cmdMgr.load(std::memory_order_acquire);
}

void Globals::setCmdMgr(CommandManager *manager)
{
    context().cmdMgr.store(manager, std::memory_order_release);
}

AudioConfiguration &Globals::AudioConfig()
{
    return context().audioConfig;
}

int sampleRate()
{
    return Globals::AudioConfig().sampleRate();
}

int maxTimeLength(int rate)
{
    if (rate <= 0)
        rate = sampleRate();
    // 596523 hours of seconds is the most that stays below 2^31 after the *3600.
    const int hoursThatFit = 596523 / rate;
    for (int h : {10, 5, 2}) {
        if (h <= hoursThatFit)
            return rate * 3600 * h;
    }
    // Only rates far above any real device get here; an hour of them no longer fits.
    return int(std::min<long long>(static_cast<long long>(rate) * 3600, INT_MAX));
}

int maxTimeLength()
{
    return maxTimeLength(sampleRate());
}

QString currentProjectDir()
{
    Context &c = context();
    std::lock_guard<std::mutex> lock(c.textMutex);
    return c.currentProjectDir;
}

void setCurrentProjectDir(const QString &dir)
{
    const QString normalized = absoluteDirPath(dir);
    Context &c = context();
    std::lock_guard<std::mutex> lock(c.textMutex);
    c.currentProjectDir = normalized;
}

QString jobFilePath()
{
    Context &c = context();
    std::lock_guard<std::mutex> lock(c.textMutex);
    return c.jobFilePath;
}

void setJobFilePath(const QString &path)
{
    Context &c = context();
    std::lock_guard<std::mutex> lock(c.textMutex);
    c.jobFilePath = path;
}
