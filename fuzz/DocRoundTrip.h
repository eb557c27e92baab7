#pragma once
// The document loaders' round trip: whatever a loader accepts, written and read again,
// writes the same bytes. Load problems are collected (the project-opening way) or abort
// the load (everywhere else), chosen by the input's length so that both paths are fuzzed.

#include "FuzzSupport.h"

#include "basic/ErrorException.h"
#include "basic/xml/Exceptions.h"
#include "doc/clip/ClipReaders.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/LoadErrors.h"

#include <functional>

namespace fuzzsupport {

// load: the document in the file, or null. Aborts when the written form of an accepted
// document does not read back into itself.
inline void documentRoundTrip(const uint8_t *data, size_t size,
                              const std::function<ref_ptr<DocumentObject>(const QString &)> &load)
{
    static const bool ready = [] {
        documentFactory();
        registerClipReaders();
        // A region whose file is missing loads as a silent placeholder, as in a project.
        ClipRegion::usePlaceholders = true;
        return true;
    }();
    (void)ready;
    const QString input = scratchFile(QStringLiteral("input.xml"));
    require(writeBytes(input, data, size), "input file");
    setCollectLoadErrors(size % 2 == 0);
    clearLoadErrors();
    ref_ptr<DocumentObject> doc = load(input);
    if (!doc)
        return;
    const QString once = scratchFile(QStringLiteral("once.xml"));
    const QString twice = scratchFile(QStringLiteral("twice.xml"));
    require(doc->save(once) == 0, "first save");
    // What was written is the program's own file: it reads back without a single problem.
    setCollectLoadErrors(false);
    ref_ptr<DocumentObject> again = load(once);
    if (!again) {
        std::fprintf(stderr, "the written document does not load:\n%s\n", readBytes(once).constData());
        std::abort();
    }
    require(again->save(twice) == 0, "second save");
    if (readBytes(once) != readBytes(twice)) {
        std::fprintf(stderr, "round trip differs:\n%s\n----\n%s\n", readBytes(once).constData(),
                     readBytes(twice).constData());
        std::abort();
    }
}

} // namespace fuzzsupport
