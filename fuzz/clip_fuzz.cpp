// libFuzzer target for the clip loader ("Clip", "WritableClip", "SequenceClip" files):
// whatever loads writes, reads and writes again to the same bytes.

#include "DocRoundTrip.h"

#include "basic/xml/Input.h"
#include "doc/clip/ClipDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::documentRoundTrip(data, size, [](const QString &path) -> ref_ptr<DocumentObject> {
        ref_ptr<ClipDoc> clip;
        try {
            XML::FileInputStream stream(path);
            XML::Input input(stream);
            input.Process({XML::Handler("*", [&clip](XML::Element &e) {
                if (const ClipReader reader = clipReaderFor(e.GetName()))
                    clip = reader(e);
            })});
        } catch (const ErrorException &) {
            return nullptr;
        } catch (const XML::ParseException &) {
            return nullptr;
        } catch (const XML::FileException &) {
            return nullptr;
        }
        return clip;
    });
    return 0;
}
