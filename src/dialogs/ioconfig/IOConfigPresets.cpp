// The channel presets of the audio channel window: "*.io" files in the template places,
// chosen through the template menu.

#include "dialogs/ioconfig/IOConfigDialog.h"

#include "basic/AudioConfiguration.h"
#include "basic/DeviceIOConfig.h"
#include "basic/DocumentObject.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "control/settings/MTSettings.h"
#include "gui/templates/Templates.h"

#include <QtDebug>

namespace {

// A routing pair seen as a document, so that the whole-file reader and writer serve it.
class PresetDocument : public DocumentObject {
public:
    // For loading: the same object serves as the target of read and as the source of writeContent.
    explicit PresetDocument(DeviceIOConfig &config) : _read(&config), _write(&config) {}
    // For saving: a const configuration cannot be a read target, so _read is null and read would
    // leave it untouched.
    explicit PresetDocument(const DeviceIOConfig &config) : _read(nullptr), _write(&config) {}
    const char *typeName() const override { return "ioconfig"; }
    void writeContent(XML::Output &out) const override { _write->write(out); }
    void read(XML::Element &element) override
    {
        // Noted before anything is parsed, so loadIOPreset can tell a file with an empty
        // "ioconfig" element from one that has none.
        _rootSeen = true;
        if (_read)
            DeviceIOConfig::read(element, _read);
    }
    bool rootSeen() const { return _rootSeen; }

private:
    DeviceIOConfig *_read;
    const DeviceIOConfig *_write;
    bool _rootSeen = false;
};

} // namespace

// config may be partly filled when an error comes back, so callers should read into a temporary
// object, as loadConfig does.
int loadIOPreset(DeviceIOConfig &config, const QString &path)
{
    PresetDocument document(config);
    const int rc = loadXMLfromFile(static_cast<DocumentObject &>(document), "ioconfig", path);
    if (rc != rc::OK)
        return rc;
    // A file can be read without error and still hold some other root element; read is then not
    // called, and this is reported as a syntax error instead of an empty preset.
    if (!document.rootSeen()) {
        qDebug().noquote() << QStringLiteral("ERROR: no element \"ioconfig\" in %1").arg(path);
        return rc::XML_SYNTAX;
    }
    return rc::OK;
}

int saveIOPreset(const DeviceIOConfig &config, const QString &path)
{
    const PresetDocument document(config);
    return saveXMLtoFile(document, "ioconfig", path);
}

void IOConfigDialog::templateConfig()
{
    const QStringList list = templateList(QStringLiteral("*.io"));
    std::vector<MenuItem> menu;
    templateAddToMenu(menu, list, tr("Audiokanäle"));
    // The entries for a global and a project default are taken out, because the code below handles
    // just loading (0) and saving (1); any other id does nothing.
    std::erase_if(menu, [](const MenuItem &item) {
        return item.id == templates::GlobalDefaultId || item.id == templates::ProjectDefaultId;
    });
    QString path;
    const int id = templateMenuExec(menu, QStringLiteral(".io"), list, tr("Audiokanäle speichern"), path, this);
    if (id == 0) {
        if (loadConfig(path) != 0)
            userDialogs().critical(tr("Audiokanäle laden"),
                                   tr("Konfiguration konnte nicht von \"%1\" geladen werden").arg(path));
    } else if (id == 1) {
        if (saveConfig(path) != 0)
            userDialogs().critical(tr("Audiokanäle speichern"),
                                   tr("Konfiguration konnte nicht nach \"%1\" gespeichern werden").arg(path));
    }
}

// Works on copies of the running configuration. A side without one is written as the
// default-constructed DeviceIOConfig has it.
int IOConfigDialog::saveConfig(const QString &path) const
{
    DeviceIOConfig config;
    AudioConfiguration &audio = Globals::AudioConfig();
    if (audio.inputStreamConfig())
        config.InputConfig().assign(*audio.inputStreamConfig());
    if (audio.outputStreamConfig())
        config.OutputConfig().assign(*audio.outputStreamConfig());
    return saveIOPreset(config, path);
}

// The preset is read completely into a local object first, so a failed load leaves the running
// configuration as it was. Tracks keep their stream names, whatever the preset contains.
int IOConfigDialog::loadConfig(const QString &path)
{
    DeviceIOConfig config;
    const int rc = loadIOPreset(config, path);
    if (rc != 0) {
        logMessage("IOConfigDialog.cpp(%d):IOConfigDialog::_loadConfig(): loadXMLfromFile( iocfg, \"ioconfig\", path ) "
                   "fails with rc=%d",
                   __LINE__, rc);
        return rc;
    }
    // Holds back the refills from notify while both sides are replaced; the tables are filled
    // once, after the loop.
    _updating = true;
    AudioConfiguration &audio = Globals::AudioConfig();
    // A preset of another computer or sound card lands on the devices in use; a side the
    // program has no routing for stays without one.
    for (const bool input : {true, false}) {
        const DeviceStreamConfig *current = audio.streamConfig(input);
        if (!current)
            continue;
        DeviceStreamConfig &side = input ? config.InputConfig() : config.OutputConfig();
        side.setInput(input);
        const int device = current->deviceIndex();
        // A known device is set by its index. With a negative index only the current name and host
        // are copied, so the streams stay assigned to that device although it is not present.
        if (device >= 0) {
            side.setDevice(device);
        } else {
            side.setDeviceName(current->Device());
            side.setHost(current->Host());
        }
        // Goes the same way as an edit in the table, so the preset is also stored in the settings
        // and the engine gets more channels if its streams need them.
        applyStreamConfig(input, side);
    }
    _updating = false;
    updateTables(true, true);
    return 0;
}
