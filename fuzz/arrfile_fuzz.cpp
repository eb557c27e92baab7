// libFuzzer target for the later edition's XML arrangements (".arr"): both passes of the
// reader and every element's commands, with the scratch folder's WAV files as audio.

#include "FuzzSupport.h"

#include "SPOOLeditImport/SpooleditImport.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/ArrangerDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    documentFactory();
    const QString path = scratchFile(QStringLiteral("x.arr"));
    require(writeBytes(path, data, size), "x.arr");
    setCollectLoadErrors(true);
    int frequency = 0;
    ref_ptr<ArrangerDoc> a;
    importArrangementFile(a, path, frequency);
    if (a)
        require(frequency > 0, "an arrangement without its rate");
    clearLoadErrors();
    setCollectLoadErrors(false);
    return 0;
}
