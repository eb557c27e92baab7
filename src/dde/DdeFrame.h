#pragma once
// The wire form of a local conversation: one frame per transaction or reply, read from a
// stream socket. A frame is a big-endian uint32 length of what follows, a type byte, the
// topic and the item (uint16 length + Latin-1 bytes each), the clipboard format (uint32)
// and the data (uint32 length + bytes); a reply carries type | 0x80 and a status byte
// (1 acknowledged, 0 refused) in front of its data. Anything longer than 16 MiB, or a frame
// whose parts do not add up to its length, ends the conversation: a peer that sends it is
// either broken or hostile, and there is no way to find the next frame boundary again.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace dde {

constexpr int CF_TEXT = 1;
constexpr uint32_t MAX_FRAME = 16u * 1024u * 1024u;
// Names travel cut to this many bytes, as the older conversation layer delivered them.
constexpr int MAX_NAME = 254;

enum FrameType : uint8_t {
    FrameConnect = 1,
    FrameExecute = 2,
    FramePoke = 3,
    FrameRequest = 4,
    FrameAdviseStart = 5,
    FrameAdviseStop = 6,
    FrameAdviseData = 7,
    FrameDisconnect = 8,
    FrameReply = 0x80,
};

struct Frame {
    uint8_t type = 0;
    QByteArray topic;
    QByteArray item;
    uint32_t format = CF_TEXT;
    bool ack = false; // replies only
    QByteArray data;

    bool isReply() const { return (type & FrameReply) != 0; }
};

QByteArray encodeFrame(const Frame &frame);

enum class Decode { Done, NeedMore, Malformed };
// Takes one frame off the front of buffer when a whole one is there.
Decode decodeFrame(QByteArray &buffer, Frame &frame);

// The folder that holds the services' sockets: $XDG_RUNTIME_DIR, else a folder
// "dde-<uid>" of the temporary folder that only this user may enter. Empty when neither
// can be used (the private folder belongs to someone else or is open to others).
QString socketDirectory();
// Empty for a name that cannot be a service (empty, or holding "/").
QString socketPath(const QString &service);

} // namespace dde
