/*
 * Loads a format plug-in and copies out the format records it offers. loadFormatPlugin yields the
 * library and its entry function, which collectAudioFormats then calls with rising indexes. The
 * library must stay loaded as long as the entry or a copied record's functions are in use.
 */
#include "file/FormatLibrary.h"

#include "basic/log.h"
#include "basic/resultcodes.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

void forwardPluginLog(const char *line)
{
    logMessage("%s", line ? line : "");
}

} // namespace

int loadFormatPlugin(const QString &path, std::unique_ptr<QLibrary> &library, GetAudioFormatFunc &entry)
{
    // Cleared first, so every failing return leaves both outputs null.
    library.reset();
    entry = nullptr;
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        logMessage("loadFormatPlugin(%s): not an absolute path", path.toUtf8().constData());
        return rc::FILE_OPEN;
    }
    // The exact file when it exists, else the usual suffix; nothing else is tried, so the
    // loader never goes looking for the name elsewhere.
    QString file = QDir::cleanPath(path);
    if (!QFileInfo(file).isFile())
        file += QStringLiteral(".so");
    if (!QFileInfo(file).isFile()) {
        logMessage("loadFormatPlugin(%s): no such library", path.toUtf8().constData());
        return rc::FILE_OPEN;
    }
    auto lib = std::make_unique<QLibrary>(file);
    // Makes a plug-in with unresolved symbols fail in load() instead of at some later call.
    lib->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!lib->load()) {
        logMessage("loadFormatPlugin(%s): %s", path.toUtf8().constData(),
                   lib->errorString().toUtf8().constData());
        return rc::FILE_OPEN;
    }
    auto fn = reinterpret_cast<GetAudioFormatFunc>(lib->resolve(kGetAudioFormatSymbol));
    if (!fn) {
        // Destroying a QLibrary does not unload it, so this has to be explicit.
        lib->unload();
        return rc::NO_ENTRY_POINT;
    }
    if (auto setLog = reinterpret_cast<SetAudioFormatLogFunc>(lib->resolve(kSetAudioFormatLogSymbol)))
        setLog(&forwardPluginLog);
    library = std::move(lib);
    entry = fn;
    return 0;
}

int collectAudioFormats(GetAudioFormatFunc entry, std::vector<std::unique_ptr<AudioFormat>> &out)
{
    if (!entry)
        return 0;
    int n = 0;
    // The plug-in ends the loop by returning null; an entry that never does would keep it running.
    for (int i = 0;; ++i) {
        const AudioFormat *f = entry(i);
        if (!f)
            break;
        out.push_back(std::make_unique<AudioFormat>(*f));
        ++n;
    }
    return n;
}
