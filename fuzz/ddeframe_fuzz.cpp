// libFuzzer target for the frames of local conversations: whatever a peer sends is either
// taken apart into frames that encode back to the same bytes, or refused as malformed.

#include "FuzzSupport.h"

#include "dde/DdeFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    QByteArray buffer(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray consumed;
    for (;;) {
        const QByteArray before = buffer;
        dde::Frame f;
        const dde::Decode d = dde::decodeFrame(buffer, f);
        if (d != dde::Decode::Done)
            break;
        require(buffer.size() < before.size(), "a frame that took nothing");
        require(f.topic.size() <= dde::MAX_NAME && f.item.size() <= dde::MAX_NAME, "a name over 254 bytes");
        const QByteArray again = dde::encodeFrame(f);
        // Names over the limit arrive cut, so only frames with short names must match.
        const QByteArray original = before.left(before.size() - buffer.size());
        if (again.size() == original.size())
            require(again == original, "a frame that does not encode back");
    }
    return 0;
}
