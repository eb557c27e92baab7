#pragma once
// Effect slot tests: the program-wide host with the test plug-ins catalogued under short
// names, audio ramps with exact expected values, and an observer that records events.

#include "VstTestUtil.h"
#include "VST/FXDoc.h"
#include "VST/vnVSTHost.h"
#include "file/SampleBuffer.h"

#include <functional>
#include <typeinfo>
#include <vector>

namespace fxtest {

// Installs the test plug-ins once per test program as "gain", "chunk", "latency", "echo",
// "throw", "many" and "slow" in a temporary plug-in directory and lets the program-wide host scan
// it. The cache lives there too, so the user's own catalogue is never touched. "kaputt" is
// one more gain plug-in, for the test that damages its library after the scan.
inline void catalogue()
{
    static QTemporaryDir dir;
    static const QString plugins = dir.path() + "/plugins";
    static const QString cache = dir.path() + "/plugins.cache";
    static const bool installed = [] {
        for (const char *v : {"gain", "chunk", "latency", "echo", "throw", "many", "slow"})
            vsttest::install(v, plugins, QString(v) + ".so");
        vsttest::install("gain", plugins, "kaputt.so");
        return true;
    }();
    ASSERT_TRUE(installed);
    // Scanned again where a test of another suite of the program pointed the program-wide
    // host at its own plug-ins since.
    if (vnVSTHost::pluginDirectory() == plugins && vnVSTHost::cacheFile() == cache)
        return;
    vnVSTHost::setCacheFile(cache);
    vnVSTHost::setPluginDirectory(plugins);
    ASSERT_EQ(vstHost()->scanPlugins(plugins, nullptr), 0);
}

// Frame i of channel c holds (i + 1000 c) / 4096: exact in float, and scaled exactly by
// the gains of the test plug-in's programs (0.25, 0.5, 1).
inline QString pluginDir()
{
    return vnVSTHost::pluginDirectory();
}

inline float ramp(int c, int i)
{
    return float(i + 1000 * c) / 4096.f;
}

inline void fillRamp(SampleBuffer &b)
{
    for (int c = 0; c < b.Channels(); ++c)
        for (int i = 0; i < b.Length(); ++i)
            b.channel(c)[i] = ramp(c, i);
}

// The types of the events a subject posted, in order.
class EventLog : public Observer {
public:
    std::vector<const std::type_info *> types;
    std::vector<bool> loadedFlags; // of every FXLoadedDLLEvent
    std::function<void(ObservedSubject *, Event *)> also;
    int notify(ObservedSubject *subject, Event *event) override
    {
        types.push_back(&typeid(*event));
        if (auto *e = dynamic_cast<FXLoadedDLLEvent *>(event))
            loadedFlags.push_back(e->loaded());
        if (also)
            also(subject, event);
        return 0;
    }
    template <class... E>
    bool is() const
    {
        const std::vector<const std::type_info *> want{&typeid(E)...};
        if (want.size() != types.size())
            return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (*want[i] != *types[i])
                return false;
        return true;
    }
};

} // namespace fxtest
