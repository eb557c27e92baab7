// libFuzzer target for the settings files a user copies between machines: the first byte
// chooses the kind (a ".keys" or ".midi" binding list, a ".colors" scheme, a ".io" channel
// preset, a project's "settings.xml" window layout), the rest is the file. Whatever loads
// is written, loaded again and written again to the same bytes.

#include "WidgetSupport.h"

#include "app/shell/window/WindowLayout.h"
#include "basic/DeviceIOConfig.h"
#include "basic/HotKey.h"
#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"
#include "dialogs/ioconfig/IOConfigDialog.h"

#include <functional>
#include <memory>

namespace {

// Loads the input into a fresh object; when that succeeds, writes it, loads the written
// file into another fresh object and writes that: both files must be the same.
template <class T>
void roundTrip(const QString &input, const std::function<std::unique_ptr<T>()> &make,
               const std::function<int(T &, const QString &)> &load,
               const std::function<int(const T &, const QString &)> &save)
{
    using namespace fuzzsupport;
    std::unique_ptr<T> first = make();
    if (load(*first, input) != 0)
        return;
    const QString once = scratchFile(QStringLiteral("once"));
    const QString twice = scratchFile(QStringLiteral("twice"));
    require(save(*first, once) == 0, "the first save");
    std::unique_ptr<T> second = make();
    require(load(*second, once) == 0, "a written file that does not load");
    require(save(*second, twice) == 0, "the second save");
    require(readBytes(once) == readBytes(twice), "a file that does not write back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    if (size < 1)
        return 0;
    ensureWidgetApplication();
    const QString input = scratchFile(QStringLiteral("input"));
    require(writeBytes(input, data + 1, size - 1), "input file");
    switch (data[0] % 5) {
    case 0:
    case 1: {
        const bool keyboard = data[0] % 5 == 0; // the MIDI list keeps its texts as written
        roundTrip<HotKeyList>(
            input, [keyboard] { return std::make_unique<HotKeyList>(keyboard); },
            [](HotKeyList &k, const QString &p) { return k.load(p); },
            [](const HotKeyList &k, const QString &p) { return k.save(p); });
        break;
    }
    case 2:
        roundTrip<ColorSettings>(
            input, [] { return std::make_unique<ColorSettings>(); },
            [](ColorSettings &c, const QString &p) { return c.load(p); },
            [](const ColorSettings &c, const QString &p) { return c.save(p); });
        break;
    case 3:
        roundTrip<DeviceIOConfig>(
            input, [] { return std::make_unique<DeviceIOConfig>(); },
            [](DeviceIOConfig &c, const QString &p) { return loadIOPreset(c, p); },
            [](const DeviceIOConfig &c, const QString &p) { return saveIOPreset(c, p); });
        break;
    default: {
        struct Layout {
            MTSettings settings;
            WindowLayout layout{settings};
        };
        roundTrip<Layout>(
            input, [] { return std::make_unique<Layout>(); },
            [](Layout &l, const QString &p) { return l.layout.load(p); },
            [](const Layout &l, const QString &p) { return l.layout.save(p); });
        break;
    }
    }
    return 0;
}
