/*
 * Keeps a process-wide map from element name to reader function and builds clip objects from XML
 * elements. A start-up hook enters one shared reader under three names; that reader picks the
 * class from the element's own name and lets the new object read its content. Every access to the
 * map takes the registry's lock.
 */
#include "doc/clip/ClipReaders.h"

#include "basic/startup.h"
#include "basic/xml/Input.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/WritableClipDoc.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace {

// Filled once at start-up and read by loaders afterwards; the lock only keeps a late
// registration (a test, a plug-in) from racing a reader on another thread.
struct Registry {
    QMutex mutex;
    std::map<QString, ClipReader> readers;
};

Registry &registry()
{
    // A function-local static is constructed on first use, so registration works at whatever point
    // of start-up it happens.
    static Registry r;
    return r;
}

} // namespace

void registerClipReader(const QString &elementName, ClipReader reader)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // A null reader removes the name, so the map never holds null entries.
    if (reader)
        r.readers[elementName] = reader;
    else
        r.readers.erase(elementName);
}

ClipReader clipReaderFor(const QString &elementName)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    const auto it = r.readers.find(elementName);
    // The pointer is copied out under the lock, and the caller runs the reader without holding it.
    return it == r.readers.end() ? nullptr : it->second;
}

QStringList clipReaderNames()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names;
    for (const auto &entry : r.readers)
        names.append(entry.first);
    return names;
}

int registerClipReaders()
{
    for (const char *name : {"Clip", "WritableClip", "SequenceClip"})
        registerClipReader(QString::fromLatin1(name), &readClipElement);
    return 0;
}

void addClipReaderStartupHook()
{
    addStartupHook(QStringLiteral("clip readers"), &registerClipReaders);
}

ref_ptr<ClipDoc> createClipByTag(const QString &tag)
{
    if (tag == QLatin1String("WritableClip"))
        return ref_ptr<ClipDoc>(new WritableClipDoc);
    if (tag == QLatin1String("SequenceClip"))
        return ref_ptr<ClipDoc>(new SequenceClipDoc);
    // Any other name, an empty one included, gives a plain ClipDoc, so the result is never null.
    return ref_ptr<ClipDoc>(new ClipDoc);
}

ref_ptr<ClipDoc> createClipByTag(const char *tag)
{
    return createClipByTag(tag ? QString::fromLatin1(tag) : QString());
}

ref_ptr<ClipDoc> readClipElement(XML::Element &element)
{
    ref_ptr<ClipDoc> clip = createClipByTag(element.GetName());
    clip->read(element);
    return clip;
}
