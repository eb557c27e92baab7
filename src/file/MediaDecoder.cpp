/*
 * Decodes media files through a backend that lives in a separately loaded module. The first open
 * that passes the file check loads the module through decoderFactory, and the resulting factory
 * function is shared by all decoders in the process under g_moduleMutex. Each MediaDecoder keeps
 * its own backend and forwards to it; decode needs a successful open first, while the getters fall
 * back to defaults when there is no backend.
 */
#include "file/MediaDecoder.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "file/MediaDecoderBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

namespace {

std::mutex g_moduleMutex;
QString g_moduleDir;
CreateMediaDecoderBackendFunc g_create = nullptr;
// Remembers a failed attempt too, so later opens return at once instead of trying the load again.
bool g_tried = false;
QLibrary *g_library = nullptr; // kept reachable: the module stays loaded

QString defaultModuleDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object the running program's path is resolved and its last part cut
    // off: /opt/app/tool gives /opt/app.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

// Loaded once and never unloaded: decoders made by it may live until the program ends.
CreateMediaDecoderBackendFunc decoderFactory()
{
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (g_tried)
        return g_create;
    g_tried = true;
    const QString dir = g_moduleDir.isEmpty() ? defaultModuleDir() : g_moduleDir;
    // By absolute path only, like the format plug-ins: never through the loader's search
    // path or the working directory.
    const QString path = QDir(dir).absoluteFilePath(QStringLiteral(RM_MEDIA_DECODER_MODULE ".so"));
    auto *lib = new QLibrary(path);
    if (!lib->load()) {
        logMessage("media decoder module %s cannot be loaded: %s", path.toUtf8().constData(),
                   lib->errorString().toUtf8().constData());
        delete lib;
        return nullptr;
    }
    g_library = lib;
    g_create = reinterpret_cast<CreateMediaDecoderBackendFunc>(lib->resolve(RM_MEDIA_DECODER_ENTRY));
    return g_create;
}

} // namespace

void setMediaDecoderDirectory(const QString &dir)
{
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (g_moduleDir == dir)
        return;
    g_moduleDir = dir;
    // A module already loaded stays; a failed attempt is retried from the new place.
    if (!g_create)
        g_tried = false;
}

MediaDecoder::MediaDecoder() = default;
MediaDecoder::~MediaDecoder() = default;

int MediaDecoder::open(const QString &path)
{
    // Cleared before any check, so that after a failed reopen decode refuses to run on the earlier
    // file.
    _open = false;
    const QFileInfo fi(path);
    // Checked before the module is loaded, so a missing or tiny file does not cost that load.
    if (!fi.isFile() || fi.size() <= 43)
        return rc::MEDIA_DECODE;
    // The backend is created once and reused when the same decoder opens another file.
    if (!_impl) {
        CreateMediaDecoderBackendFunc create = decoderFactory();
        if (!create)
            return rc::MEDIA_DECODE;
        _impl.reset(create());
        if (!_impl)
            return rc::OUT_OF_MEMORY;
    }
    const int r = _impl->open(path.toUtf8().constData());
    _open = r == rc::OK;
    return r;
}

int MediaDecoder::channels() const { return _impl ? _impl->channels() : 0; }
int MediaDecoder::sampleRate() const { return _impl ? _impl->sampleRate() : 0; }
int MediaDecoder::sampleFormatCode() const { return _impl ? _impl->sampleFormatCode() : 1; }
double MediaDecoder::durationSeconds() const { return _impl ? _impl->durationSeconds() : 0.0; }
int64_t MediaDecoder::framesDecoded() const { return _impl ? _impl->framesDecoded() : 0; }

int MediaDecoder::bitsPerSample() const
{
    switch (sampleFormatCode()) {
    case 0: return 8;
    case 3: return 32;
    default: return 16;
    }
}

int MediaDecoder::frameBytes() const
{
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes; without a backend the channel count, and
    // so the result, is 0.
    return channels() * bitsPerSample() / 8;
}

int MediaDecoder::decode(const Sink &sink, const std::atomic<bool> *stop)
{
    if (!_impl || !_open)
        return rc::MEDIA_DECODE;
    return _impl->decode(sink, stop);
}
