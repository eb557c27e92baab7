/*
 * Writes and reads the window layout part of the settings as XML without holding values of its
 * own: everything goes to or from the MTSettings given. save and load wrap the object in a
 * LayoutFile, whose callbacks lead back to write and read. Both walk the same key table, so the
 * two directions cover the same fields.
 */
#include "app/shell/window/WindowLayout.h"

#include "control/settings/MTSettings.h"
#include "control/settings/MTSettingsFields.h"
#include "basic/DocumentObject.h"
#include "basic/xml/XML.h"

// Each name must be one that findSettingField finds, as write and read dereference its result.
const char *const WindowLayout::kKeys[38] = {
    "clipSplitterState", "trackSplitterState", "trackHeadSplitterState", "cbSplitterState", "maximizedWindow",
    "trackSplitterT", "trackSplitterB", "trackHeadSplitterL", "trackHeadSplitterR", "clipSplitterL",
    "clipSplitterR", "cbSplitterL", "cbSplitterR", "propSplitterT", "propSplitterB", "clipboardFullRight",
    "windowSetup", "windowLeft", "windowTop", "windowWidth", "windowHeight", "windowMaximized", "markerWinLeft",
    "markerWinTop", "markerWinWidth", "markerWinHeight", "propWinLeft", "propWinTop", "propWinWidth",
    "propWinHeight", "undoWinLeft", "undoWinTop", "undoWinWidth", "undoWinHeight", "showToolbar", "showClock",
    "showProjectBar", "showDBBar",
};

namespace {

// The layout under the XML layer's whole-file functions (atomic write, the usual codes).
class LayoutFile : public DocumentObject {
public:
    explicit LayoutFile(WindowLayout &layout) : _layout(layout) {}
    const char *typeName() const override { return "ProjectSettings"; }
    void writeContent(XML::Output &out) const override { _layout.write(out); }
    void read(XML::Element &element) override { _layout.read(element); }

private:
    WindowLayout &_layout;
};

} // namespace

void WindowLayout::write(XML::Output &out) const
{
    for (const char *key : kKeys)
        writeSettingField(out, _settings, *findSettingField(key));
}

int WindowLayout::read(XML::Element &element)
{
    std::vector<XML::Handler> handlers;
    handlers.reserve(std::size(kKeys));
    for (const char *key : kKeys)
        handlers.push_back(settingFieldHandler(_settings, *findSettingField(key)));
    element.Process(std::span<const XML::Handler>(handlers));
    // Runs after the children are in, so it sees the whole layout and not a half-read one.
    _settings.validate();
    return 0;
}

int WindowLayout::save(const QString &path) const
{
    // The adapter serves reading too and so holds a mutable reference; its writeContent calls only
    // the const write.
    LayoutFile file(const_cast<WindowLayout &>(*this));
    return saveXMLtoFile(file, "ProjectSettings", path);
}

int WindowLayout::load(const QString &path)
{
    LayoutFile file(*this);
    return loadXMLfromFile(file, "ProjectSettings", path);
}
