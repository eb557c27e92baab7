// libFuzzer target for the earlier editor's clip files: the parser (sections, positions,
// repeat counts) and the clip built from it over the scratch folder's "a.wav" and "b.wav".

#include "FuzzSupport.h"

#include "SPOOLeditImport/SPOOLFileImport.h"
#include "SPOOLeditImport/SpooleditImport.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/LoadErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    documentFactory();
    SPOOLFileImport file;
    file.data = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    if (file.parse()) {
        for (const SPOOLFileSequence &s : file.sequence)
            require(s.count <= SPOOLFileImport::kMaxCount, "repeat count");
    }
    const QString path = scratchFile(QStringLiteral("c.spf"));
    require(writeBytes(path, data, size), "c.spf");
    setCollectLoadErrors(true);
    SpooleditImport state;
    const ref_ptr<ClipDoc> clip = state._readFromSPOOLFile(path);
    if (clip)
        require(clip->Length() >= 0, "clip length");
    clearLoadErrors();
    setCollectLoadErrors(false);
    return 0;
}
