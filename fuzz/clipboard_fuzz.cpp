// libFuzzer target for the clip pool loader (root "Clipboard"): whatever loads writes,
// reads and writes again to the same bytes.

#include "DocRoundTrip.h"

#include "doc/track/ClipBoardDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::documentRoundTrip(data, size, [](const QString &path) -> ref_ptr<DocumentObject> {
        return ClipBoardDoc::loadFromFile(path);
    });
    return 0;
}
