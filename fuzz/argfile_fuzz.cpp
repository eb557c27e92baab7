// libFuzzer target for the earlier editor's arrangement files (".arg"): the parser alone,
// then the whole import over the scratch folder (clip files named in the input are looked
// for there). Nothing may read outside the input or run away on its counts.

#include "FuzzSupport.h"

#include "SPOOLeditImport/ArgImport.h"
#include "SPOOLeditImport/SpooleditImport.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/ArrangerDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    documentFactory();
    ArgImport arg;
    arg.data = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    arg.parse();
    const QString path = scratchFile(QStringLiteral("x.arg"));
    require(writeBytes(path, data, size), "x.arg");
    setCollectLoadErrors(true);
    int frequency = 48000;
    ref_ptr<ArrangerDoc> a;
    importArrangementFile(a, path, frequency);
    // A sample on a huge track number must not make that many tracks.
    require(a && a->TrackCount() <= std::max<int>(int(arg.tracks.size()), 256), "track count");
    clearLoadErrors();
    setCollectLoadErrors(false);
    return 0;
}
