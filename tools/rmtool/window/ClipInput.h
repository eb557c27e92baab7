#pragma once
// The CLIP argument of the view and clip-control subcommands: a file holding one clip
// element, or an audio file, opened as a clip of one region over the whole file. Relative
// audio paths of a clip file are taken from its directory.

#include "AudioToolSetup.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "basic/Globals.h"
#include "basic/xml/Input.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "file/AudioFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>

namespace rmtool {

// A whole-number argument that fits 32 bits; what names it in the error line.
inline int wholeNumber(const QString &text, const char *what)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        throw Failure{QStringLiteral("%1 must be a whole number, not \"%2\"").arg(what, text)};
    return int(v);
}

// Takes "name A B" out of args: {A, B}, or empty when name is not given.
inline QStringList takePair(QStringList &args, const QString &name)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return {};
    if (i + 2 >= args.size())
        throw Failure{name + " needs two values"};
    QStringList v{args.at(i + 1), args.at(i + 2)};
    args.remove(i, 3);
    return v;
}

inline bool looksLikeXml(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure{"cannot read " + path};
    const QByteArray head = f.read(64).trimmed();
    return head.startsWith('<');
}

inline ref_ptr<ClipDoc> loadClipInput(const QString &path)
{
    AudioFactory &fab = audioFactoryWithFormats();
    registerClipReaders();
    setCurrentProjectDir(QFileInfo(path).absolutePath() + "/");
    if (looksLikeXml(path)) {
        ref_ptr<ClipDoc> clip;
        const QString problems = readXmlDocument(path, [&](XML::Element &e) {
            if (ClipReader reader = clipReaderFor(e.GetName()); reader && !clip)
                clip = reader(e);
        });
        if (!clip)
            throw Failure{path + " holds no Clip, SequenceClip or WritableClip element"};
        if (!problems.isEmpty())
            throw Failure{path + " did not load completely: " + problems.trimmed()};
        return clip;
    }
    AudioFile *file = fab.open(QFileInfo(path).absoluteFilePath());
    if (!file)
        throw Failure{path + " is neither a clip nor an audio file"};
    const LocatorDiff length = file->Length();
    fab.release(file);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    if (clip->_insertRegion(0, QFileInfo(path).absoluteFilePath(), 0, length) != 0)
        throw Failure{"cannot open " + path + " as a clip"};
    clip->setTitle(QFileInfo(path).completeBaseName());
    return clip;
}

} // namespace rmtool
