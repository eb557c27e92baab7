// libFuzzer target for the XML reader: project files, templates and journals come from
// disk and from other machines. Built and run by scripts/fuzz.sh.

#include "basic/Uid.h"
#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Both data[0] and size - 1 below need at least one byte.
    if (size == 0)
        return 0;
    // The first byte modulo 3 picks the reader's mode and the rest is the document: 'a' is 97, 97
    // % 3 is 1, so the text behind it is read as a Fragment.
    const int options = data[0] % 3 == 0 ? 0 : data[0] % 3 == 1 ? int(XML::Input::Fragment) : int(XML::Input::StopAtCut);
    XML::MemoryInputStream stream(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    XML::Input input(stream, options);
    Uid uid;
    QString text;
    ArgbColor colour;
    int i = 0;
    unsigned u = 0;
    double d = 0;
    float f = 0;
    bool b = false;
    XML::Handler inner[] = {
        XML::Handler("uid", readXmlUid, &uid),      XML::Handler("t", readXmlText, &text),
        XML::Handler("c", readXmlColor, &colour),   XML::Handler("i", &i, 0, 0),
        XML::Handler("u", &u, 0, 0),                XML::Handler("d", &d, 0, 0),
        XML::Handler("f", &f, -1, 1),               XML::Handler("b", &b),
        XML::Handler("e", [](XML::Element &e) { (void)e.GetAttribute("name"); }),
    };
    XML::Handler outer[] = {XML::Handler("n", inner), XML::Handler("*", inner)};
    // Malformed text is expected to end in a ParseException; an exception of another type escapes
    // and ends the run.
    try {
        input.Process({XML::Handler("*", outer)});
    } catch (const XML::ParseException &) {
    }
    // The option byte never enters the stream, so a 10-byte input may report 9 bytes at most.
    if (input.CompleteSize() > qint64(size - 1))
        std::abort();
    return 0;
}
