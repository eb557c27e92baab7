/*
 * Makes the process's audio file factory, fills it with formats and writes empty wave files
 * through it. The start-up hook leads to registerAudioFormatsAtStartup, which makes the factory if
 * needed and registers the formats on it. Making it also publishes it in Globals, where
 * writeEmptyWave finds it; without a factory or a wave format there, writeEmptyWave returns a
 * write error.
 */
#include "file/AudioFormats.h"
#include "file/MediaDecoder.h"

#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/startup.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/singlefile.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormat.h"

#include <QCoreApplication>
#include <QDir>

AudioFactory &processAudioFactory()
{
    // The initialiser of a local static runs once, even when several threads make the first call
    // together.
    static AudioFactory *factory = [] {
        // Lives to the end of the process: plug-in code stays mapped for files still open.
        auto *f = new AudioFactory;
        Globals::setAudioFab(f);
        setEmptyWaveWriter(&writeEmptyWave);
        return f;
    }();
    return *factory;
}

int registerAudioFormats(AudioFactory &factory, const QString &programDir)
{
    RM_CHECK(factory.addFormats(&algGetAudioFormat));
    const QString dir = QDir(programDir).absolutePath();
    setMediaDecoderDirectory(dir);
    RM_CHECK(factory.loadFormatLibrary(dir + QStringLiteral("/wavefile")));
    // A failure of one of these is not passed on: the remaining names are still tried and the
    // result stays 0.
    for (const char *name : {"/mpegfile", "/cdafile", "/tdxfile"})
        factory.loadFormatLibrary(dir + QLatin1String(name));
    return 0;
}

int writeEmptyWave(const QString &path)
{
    AudioFactory *fab = Globals::AudioFab();
    if (!fab)
        return rc::FILE_WRITE;
    const AudioFormat *wave = fab->formatByName(QStringLiteral("Linear Wave"));
    if (!wave)
        return rc::FILE_WRITE;
    // Changed on a copy, so that the registered record keeps its own values.
    AudioFormat fmt(*wave);
    fmt.sampleRate = sampleRate();
    fmt.channels = 1;
    fmt.sampleFormat = 1;
    fmt.byteOrder = 0;
    AudioFile *f = fab->create(path, fmt);
    if (!f)
        return rc::FILE_WRITE;
    fab->release(f);
    return 0;
}

int registerAudioFormatsAtStartup(const QString &programDir)
{
    const int rc = registerAudioFormats(processAudioFactory(), programDir);
    if (rc != 0)
        userDialogs().critical(QCoreApplication::translate("file", "Fehler"),
                               QCoreApplication::translate(
                                   "file", "Der Wav-Codec konnte nicht geladen werden. Bitte installieren Sie neu."));
    return rc;
}

void addAudioFormatStartupHook(const QString &programDir)
{
    // The directory is captured by value, because the hook runs after this call has returned.
    addStartupHook(QStringLiteral("audio formats"), [programDir] { return registerAudioFormatsAtStartup(programDir); });
}
