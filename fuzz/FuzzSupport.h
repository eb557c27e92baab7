#pragma once
// What the harnesses share: a Qt core application, a private scratch directory, the
// program directory (the format plug-ins lie beside the harness), and a factory with the
// placeholder format and the WAV plug-in for the document harnesses.

#include "basic/DocumentObject.h"
#include "basic/Globals.h"
#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace fuzzsupport {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// One scratch directory per process, removed at exit.
inline const QString &scratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rmfuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

inline QString scratchFile(const QString &name)
{
    return scratchDir() + QLatin1Char('/') + name;
}

inline bool writeBytes(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The directory of the running program: the plug-ins are built into it.
inline QString programDir()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        std::abort();
    buf[n] = 0;
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

// A harness must never pass because its set-up failed: that would replay nothing.
inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz set-up failed: %s\n", what);
        std::abort();
    }
}

// A mono and a stereo 16-bit ramp WAV ("a.wav", 1000 frames; "b.wav", 2000 frames) in the
// scratch directory, which is the current project directory, and the program-wide factory
// with ".alg" and "wavefile": documents of the corpus name these files.
inline AudioFactory &documentFactory()
{
    static AudioFactory *fab = [] {
        ensureApplication();
        auto *f = new AudioFactory;
        f->addFormats(&algGetAudioFormat);
        require(f->loadFormatLibrary(programDir() + QStringLiteral("/wavefile.so")) == 0, "wavefile.so");
        Globals::setAudioFab(f);
        setCurrentProjectDir(scratchDir() + QLatin1Char('/'));
        auto ramp = [](const char *name, int frames, int channels) {
            auto le = [](QByteArray &o, uint32_t v, int bytes) {
                for (int i = 0; i < bytes; ++i)
                    o.append(char(v >> (8 * i)));
            };
            QByteArray w("RIFF");
            le(w, 36 + uint32_t(frames * channels * 2), 4);
            w += "WAVEfmt ";
            le(w, 16, 4);
            le(w, 1, 2);
            le(w, uint32_t(channels), 2);
            le(w, 48000, 4);
            le(w, uint32_t(48000 * channels * 2), 4);
            le(w, uint32_t(channels * 2), 2);
            le(w, 16, 2);
            w += "data";
            le(w, uint32_t(frames * channels * 2), 4);
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    le(w, uint32_t(uint16_t(int16_t(c == 0 ? i : -i))), 2);
            QFile file(scratchFile(QString::fromLatin1(name)));
            require(file.open(QIODevice::WriteOnly) && file.write(w) == w.size(), name);
        };
        ramp("a.wav", 1000, 1);
        ramp("b.wav", 2000, 2);
        return f;
    }();
    return *fab;
}

// A document's element as the writer writes it.
inline QByteArray xmlOf(const DocumentObject &doc)
{
    XML::MemoryOutputStream stream;
    {
        XML::Output out(stream);
        doc.write(out);
    }
    return stream.data();
}

} // namespace fuzzsupport
