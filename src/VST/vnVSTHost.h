#pragma once
// The program's VST host: the catalogue of the plug-ins under the plug-in directory, kept
// in "plugins.cache" so that unchanged libraries are not loaded again at the next start,
// and the loading of effects by catalogue name (which lets a shell library create the one
// plug-in of that name).
//
// The scan loads each library in a scanner process of its own (the program
// "reelmonarch-vstscan" beside ours), several at once: a plug-in that crashes or hangs while
// it loads cannot take the program with it, and is catalogued as a library that did not
// load. Where no scanner program is found the libraries are loaded here, one after the
// other; a plug-in that then crashes the process would crash every later start as well,
// since the cache is written only when a scan ends. So that scan notes each library in a
// marker file before loading it; a library still named there at the next scan is
// catalogued as failed and left alone until it changes.

#include "VST/AutomationRing.h"
#include "VST/ScanReport.h"
#include "VST/host/CVSTHost.h"
#include "VST/vnVSTEffect.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class progressFileCallBack;

class vnVSTHost : public CVSTHost {
public:
    struct PluginInfo {
        QString name;
        QString submenu; // directory below the scanned root, "/"-separated with a trailing "/"
        QString dllname; // absolute path of the library
        int channels = -1; // smaller of inputs and outputs; -1: the plug-in did not load
        int uniqueID = 0;
        int flags = 0;
        QDateTime scanFileTime; // the library's modification time when it was scanned
    };

    vnVSTHost();
    // A host that does not read the cache (the scanner program's).
    struct NoCatalogue {};
    explicit vnVSTHost(NoCatalogue);
    ~vnVSTHost() override;

    // Empties the catalogue and reads the cache file again.
    void loadCatalogue();
    // 0; -955 empty path; -982 missing or unreadable file; -947 syntax error (the catalogue
    // is then empty). Entries whose library is gone or lies outside the plug-in directory
    // are left out.
    int readCatalogue(const QString &rootName, const QString &path);
    // 0 or -984.
    int writeCatalogue(const QString &rootName, const QString &path) const;
    // Brings the catalogue up to date with the "*.so" files under directory (which becomes
    // the plug-in directory) and writes the cache when anything changed: 0 or the write's code.
    int scanPlugins(const QString &directory, progressFileCallBack *progress);
    // Loads one library in this process and reports what it offers (each plug-in of a
    // shell); every library it loads is removed again.
    ScanReport probeLibrary(const QString &file);

    PluginInfo *findPlugin(const QString &name) const;
    PluginInfo *findByDll(const QString &path) const;
    QString dllNameOf(const QString &name) const;
    const std::vector<std::unique_ptr<PluginInfo>> &catalogue() const { return _catalogue; }
    // Submenu + name of every entry, sorted.
    const QStringList &names() const { return _names; }
    int currentShellId() const { return _currentShellId.load(std::memory_order_relaxed); }

    // GUI thread: hands the parameter changes plug-ins reported from their process calls to
    // their effects (as a report from the editor is handled at once); the number handed.
    int deliverAutomation();

    vnVSTEffect *loadEffect(const QString &path);
    vnVSTEffect *loadEffectByName(const QString &name);
    void unloadEffect(vnVSTEffect *effect);

    // Process-wide places. The cache defaults to "plugins.cache" in the user's configuration
    // directory (the program directory is read-only here).
    static void setCacheFile(const QString &path);
    static QString cacheFile();
    // The file that names the library being loaded by a scan, beside the cache.
    static QString scanMarkerFile();
    // The scanner program; empty (the default) means "reelmonarch-vstscan" in the directory
    // of the running program.
    static void setScannerProgram(const QString &path);
    static QString scannerProgram();
    // Off: scans load every library in this process, one after the other.
    static void setScanInChildren(bool on);
    static bool scanInChildren();
    // How many scanner processes run at once; 0 (the default): one per core.
    static void setScanProcesses(int count);
    static int scanProcesses();
    // How long one library may take to load in the scanner before it counts as failed.
    static constexpr int kScanTimeoutMs = 10000;
    // The plug-in directory setting; defaults to defaultPluginDir().
    static void setPluginDirectory(const QString &directory);
    static QString pluginDirectory();
    // The first directory of $VST_PATH, else /usr/lib/vst.
    static QString defaultPluginDir();

    // Overrides of the base host.
    CEffect *createEffect() override;
    intptr_t OnAudioMasterCallback(int effIndex, int32_t opcode, int32_t index, intptr_t value, void *ptr,
                                   float opt) override;
    bool OnCanDo(const char *text) override;
    int hostVendorVersion() override;
    bool hostProductString(char *buffer) override;
    bool onParameterAutomated(int effIndex, int param, float value) override;
    bool onCloseWindow(int effIndex, void *window) override;

private:
    // effect: what the library's plug-in published; null for an entry without effect.
    void addPlugin(const QString &root, const QString &file, const QString &name, const ScanReport::Plugin *effect);
    void removeEntriesOf(const QString &dllname);
    void rebuildNames();
    // Loads one library in this process, under the crash marker.
    ScanReport probeUnderMarker(const QString &file);
    // Catalogues what loading the library showed; a shell's plug-ins are announced to
    // progress one by one, and a false answer leaves out the rest of that shell.
    void catalogueReport(const QString &root, const QString &file, const ScanReport &report,
                         progressFileCallBack *progress);
    // A library the last scan did not come back from becomes a failed entry; true when added.
    bool recordCrashedLibrary(const QString &root);

    std::vector<std::unique_ptr<PluginInfo>> _catalogue;
    QStringList _names;
    std::atomic<int> _currentShellId{0};
    QMutex _mutex;
    AutomationRing _automation;
};

// The program-wide host, created on first use; it lives until the program ends.
vnVSTHost *vstHost();
// The host when something created it already, else null (creating it reads the catalogue).
vnVSTHost *vstHostIfCreated();
