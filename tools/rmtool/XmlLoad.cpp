/*
 * Streams an XML file through a callback for each top-level element and turns load trouble into
 * either a thrown one-line failure or a returned text of problems. The two finders at the end are
 * thin callbacks over that reader and keep their result in a captured local. Load-error collection
 * is program-wide state, switched on for one read and off again afterwards, so reads must not be
 * nested.
 */
#include "XmlLoad.h"

#include "Subcommand.h"

#include "basic/ErrorException.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Streams.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/LoadErrors.h"

#include <cstdio>

namespace rmtool {

QString readXmlDocument(const QString &path, const std::function<void(XML::Element &)> &onElement)
{
    setCollectLoadErrors(true);
    clearLoadErrors();
    // Collecting stays on only for this file, whichever way the read ends.
    struct StopCollecting {
        ~StopCollecting()
        {
            setCollectLoadErrors(false);
            clearLoadErrors();
        }
    } stop;
    try {
        XML::FileInputStream stream(path);
        XML::Input input(stream);
        input.Process({XML::Handler("*", onElement)});
    } catch (const XML::ParseException &e) {
        throw Failure{QStringLiteral("%1: %2 (line %3)").arg(path, e.GetMessage()).arg(e.GetLine())};
    } catch (const XML::FileException &) {
        throw Failure{"cannot read " + path};
    } catch (const ErrorException &e) {
        throw Failure{QStringLiteral("loading %1 failed with rc=%2").arg(path).arg(e.code)};
    }
    // The returned string is built before stop's destructor runs, so the clearing there does not
    // empty it.
    return loadErrors();
}

ref_ptr<ClipDoc> readFirstClip(const QString &path)
{
    ref_ptr<ClipDoc> clip;
    const QString problems = readXmlDocument(path, [&](XML::Element &e) {
        // A reader that gives null leaves clip unset, so the next clip element gets its chance;
        // after the first success later ones are skipped.
        if (ClipReader reader = clipReaderFor(e.GetName()); reader && !clip)
            clip = reader(e);
    });
    if (!problems.isEmpty())
        std::fputs(problems.toUtf8().constData(), stderr);
    return clip;
}

bool isArrangementFile(const QString &path)
{
    bool arrangement = false;
    // The callback cannot end the read early, so a parse error behind a matching element still
    // throws instead of giving true.
    readXmlDocument(path, [&](XML::Element &e) { arrangement = arrangement || e.GetName() == "Arrangement"; });
    return arrangement;
}

} // namespace rmtool
