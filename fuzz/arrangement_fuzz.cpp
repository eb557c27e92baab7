// libFuzzer target for the arrangement loader (root "Arrangement"): whatever loads writes,
// reads and writes again to the same bytes.

#include "DocRoundTrip.h"

#include "doc/track/ArrangerDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::documentRoundTrip(data, size, [](const QString &path) -> ref_ptr<DocumentObject> {
        return ArrangerDoc::loadFromFile(path);
    });
    return 0;
}
