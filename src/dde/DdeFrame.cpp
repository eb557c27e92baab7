/*
 * Turns frames into bytes and back, and works out where a service's socket lies. encodeFrame
 * writes the body and puts its length in front; decodeFrame works on a buffer that the caller
 * keeps filling from the stream, and takes off one whole frame per call. Its reads go through a
 * bounds-checked Reader, so a length sent by the peer cannot lead past the frame. The socket
 * functions answer with an empty string when there is no usable place.
 */
#include "dde/DdeFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace dde {

namespace {

void putU16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void putU32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void putName(QByteArray &out, const QByteArray &name)
{
    // Cut before the length is written, so the two agree and the length fits 16 bits.
    const QByteArray cut = name.left(MAX_NAME);
    putU16(out, uint16_t(cut.size()));
    out.append(cut);
}

// Reads through a frame body; every read checks the bytes that are left.
class Reader {
public:
    Reader(const char *p, uint32_t n) : _p(p), _n(n) {}
    bool u8(uint8_t &v)
    {
        if (_n < 1)
            return false;
        v = uint8_t(*_p);
        skip(1);
        return true;
    }
    bool u16(uint16_t &v)
    {
        if (_n < 2)
            return false;
        v = qFromBigEndian<uint16_t>(_p);
        skip(2);
        return true;
    }
    bool u32(uint32_t &v)
    {
        if (_n < 4)
            return false;
        v = qFromBigEndian<uint32_t>(_p);
        skip(4);
        return true;
    }
    bool bytes(QByteArray &out, uint32_t len)
    {
        if (_n < len)
            return false;
        // A deep copy: the frame outlives the bytes, which decodeFrame later removes from the
        // buffer.
        out = QByteArray(_p, qsizetype(len));
        skip(len);
        return true;
    }
    bool atEnd() const { return _n == 0; }

private:
    // Callers check _n first; being unsigned, it would otherwise wrap to a huge rest.
    void skip(uint32_t k)
    {
        _p += k;
        _n -= k;
    }
    const char *_p;
    uint32_t _n;
};

} // namespace

// The body is built first because its length leads the frame. A request with topic "a", item "b"
// and no data has a body of 1 + 3 + 3 + 4 + 4 = 15 bytes, 19 with the length. Callers keep the
// body within MAX_FRAME, as decodeFrame refuses more.
QByteArray encodeFrame(const Frame &frame)
{
    QByteArray body;
    body.append(char(frame.type));
    putName(body, frame.topic);
    putName(body, frame.item);
    putU32(body, frame.format);
    if (frame.isReply())
        body.append(char(frame.ack ? 1 : 0));
    putU32(body, uint32_t(frame.data.size()));
    body.append(frame.data);
    QByteArray out;
    putU32(out, uint32_t(body.size()));
    out.append(body);
    return out;
}

// Changes buffer and frame only on Done. On NeedMore the caller appends further bytes and calls
// again; after Malformed the bad bytes are still at the front.
Decode decodeFrame(QByteArray &buffer, Frame &frame)
{
    if (buffer.size() < 4)
        return Decode::NeedMore;
    const uint32_t length = qFromBigEndian<uint32_t>(buffer.constData());
    // Tested before waiting for the rest, so an absurd length fails at once instead of letting the
    // buffer grow towards it.
    if (length > MAX_FRAME)
        return Decode::Malformed;
    if (uint64_t(buffer.size()) < uint64_t(length) + 4)
        return Decode::NeedMore;
    Reader r(buffer.constData() + 4, length);
    Frame f;
    uint16_t topicLen = 0, itemLen = 0;
    uint32_t dataLen = 0;
    if (!r.u8(f.type) || !r.u16(topicLen) || !r.bytes(f.topic, topicLen) || !r.u16(itemLen)
        || !r.bytes(f.item, itemLen) || !r.u32(f.format))
        return Decode::Malformed;
    // The reply bit is masked off, so 0x83 is checked as 3, a poke. A bare 0x80 leaves 0 and is
    // refused.
    const uint8_t kind = f.type & ~FrameReply;
    if (kind < FrameConnect || kind > FrameDisconnect)
        return Decode::Malformed;
    if (f.isReply()) {
        uint8_t status = 0;
        if (!r.u8(status) || status > 1)
            return Decode::Malformed;
        f.ack = status == 1;
    }
    // Bytes left over after the data are as wrong as missing ones: the parts must fill the length
    // exactly.
    if (!r.u32(dataLen) || !r.bytes(f.data, dataLen) || !r.atEnd())
        return Decode::Malformed;
    // A 16-bit length allows longer names than putName writes, so names from a peer are cut to the
    // same limit.
    f.topic.truncate(MAX_NAME);
    f.item.truncate(MAX_NAME);
    buffer.remove(0, qsizetype(length) + 4);
    frame = std::move(f);
    return Decode::Done;
}

QString socketDirectory()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isDir())
        return QString::fromLocal8Bit(runtime);
    const QString dir = QDir::tempPath() + QStringLiteral("/dde-") + QString::number(getuid());
    const QByteArray native = QFile::encodeName(dir);
    // EEXIST is fine here, since the folder may be left from an earlier run; the check below
    // decides whether it can be used.
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    // A folder someone else made under our name, or one others may enter, would let them
    // put sockets in our place.
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link fails the folder test. Mode 0700 masked
    // with 077 gives 0 and passes; 0750 gives 050 and is refused.
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()
        || (st.st_mode & 077) != 0)
        return QString();
    return dir;
}

QString socketPath(const QString &service)
{
    // A slash would make the name point into another folder.
    if (service.isEmpty() || service.contains(QLatin1Char('/')))
        return QString();
    const QString dir = socketDirectory();
    if (dir.isEmpty())
        return QString();
    return dir + QStringLiteral("/dde-") + service;
}

} // namespace dde
