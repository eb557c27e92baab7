/*
 * Turns an effect state into little-endian bytes and back, and packs those bytes for the project.
 * encode() and decode() share one layout, in which the flags choose between opaque bytes, one
 * program and a counted bank, so a change to either must be matched in the other. decode() walks
 * the bytes with a bounds-checked reader. compress() and uncompress() work on the finished bytes
 * and know nothing of the layout.
 */
#include "VST/FXStateChunk.h"

#include "basic/resultcodes.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace fxchunk {

namespace {

void putI32(QByteArray &out, int32_t v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    out.append(b, 4);
}

void putF32(QByteArray &out, float v)
{
    putI32(out, std::bit_cast<int32_t>(v));
}

void putName(QByteArray &out, const QByteArray &name)
{
    // One byte is kept for a closing zero: a 30-byte name is cut to 23 bytes, a 5-byte one gets 19
    // zeros.
    QByteArray field = name.left(kNameBytes - 1);
    field.append(QByteArray(kNameBytes - field.size(), '\0'));
    out.append(field);
}

// A cursor over the bytes that checks what remains before each fixed-size read; a read that fails
// leaves the position alone. It holds only a reference to the array, which must outlive the
// reader.
class LeReader {
public:
    explicit LeReader(const QByteArray &data) : _data(data) {}
    qsizetype remaining() const { return _data.size() - _pos; }
    bool i32(int32_t &v)
    {
        if (remaining() < 4)
            return false;
        v = qFromLittleEndian<qint32>(_data.constData() + _pos);
        _pos += 4;
        return true;
    }
    bool f32(float &v)
    {
        int32_t bits;
        if (!i32(bits))
            return false;
        v = std::bit_cast<float>(bits);
        return true;
    }
    bool name(QByteArray &out)
    {
        if (remaining() < kNameBytes)
            return false;
        const char *p = _data.constData() + _pos;
        // strnlen stops at 24, so a field without a closing zero is still read within its bounds.
        out = QByteArray(p, qsizetype(strnlen(p, kNameBytes)));
        _pos += kNameBytes;
        return true;
    }
    QByteArray rest()
    {
        QByteArray r = _data.mid(_pos);
        _pos = _data.size();
        return r;
    }

private:
    const QByteArray &_data;
    qsizetype _pos = 0;
};

bool readProgram(LeReader &r, int32_t params, Program &p)
{
    if (!r.name(p.name))
        return false;
    p.values.resize(size_t(params));
    for (float &v : p.values)
        if (!r.f32(v))
            return false;
    return true;
}

} // namespace

QByteArray encode(const State &state)
{
    QByteArray out;
    putI32(out, state.uniqueId);
    putI32(out, state.flags);
    putI32(out, state.currentProgram);
    if (state.isOpaque()) {
        out.append(state.opaque);
        return out;
    }
    putI32(out, state.paramCount);
    // A single program carries no count; decode() assumes 1 for it.
    if (!state.isOneProgram())
        putI32(out, int32_t(state.programs.size()));
    for (const Program &p : state.programs) {
        putName(out, p.name);
        // Each record gets exactly paramCount values, missing ones as 0 and surplus ones dropped,
        // since decode() computes record sizes from that count.
        for (int32_t i = 0; i < state.paramCount; ++i)
            putF32(out, size_t(i) < p.values.size() ? p.values[size_t(i)] : 0.f);
        if (state.isOneProgram())
            break;
    }
    return out;
}

int decode(const QByteArray &bytes, State &state)
{
    LeReader r(bytes);
    // Filled apart from the caller's state, which stays unchanged when decoding fails.
    State s;
    if (!r.i32(s.uniqueId) || !r.i32(s.flags) || !r.i32(s.currentProgram))
        return rc::INVALID_ARGUMENT;
    if (s.isOpaque()) {
        s.opaque = r.rest();
        state = std::move(s);
        return rc::OK;
    }
    int32_t programs = 1;
    if (!r.i32(s.paramCount) || s.paramCount < 0)
        return rc::INVALID_ARGUMENT;
    if (!s.isOneProgram() && (!r.i32(programs) || programs < 0))
        return rc::INVALID_ARGUMENT;
    // Both counts must be backed by bytes before a single program is allocated.
    // Divided, not multiplied: two counts near 2^31 overflow any product.
    const qint64 record = qint64(kNameBytes) + 4 * qint64(s.paramCount);
    // With 10 parameters a record takes 24 + 40 = 64 bytes; 200 remaining bytes hold 200 / 64 = 3
    // of them, so 3 programs pass and 4 are refused.
    if (programs > 0 && (record > r.remaining() || qint64(programs) > qint64(r.remaining()) / record))
        return rc::INVALID_ARGUMENT;
    s.programs.resize(size_t(programs));
    for (Program &p : s.programs)
        if (!readProgram(r, s.paramCount, p))
            return rc::INVALID_ARGUMENT;
    state = std::move(s);
    return rc::OK;
}

bool peekUniqueId(const QByteArray &bytes, int32_t &id)
{
    if (bytes.size() < 4)
        return false;
    id = qFromLittleEndian<qint32>(bytes.constData());
    return true;
}

QByteArray compress(const QByteArray &bytes)
{
    return qCompress(bytes);
}

bool uncompress(const QByteArray &packed, QByteArray &out)
{
    out.clear();
    if (packed.size() < 4)
        return false;
    const quint32 expected = qFromBigEndian<quint32>(packed.constData());
    if (qint64(expected) > qint64(kMaxExpandedBytes))
        return false;
    // An empty state is valid and never reaches zlib; out is already empty.
    if (expected == 0)
        return true;
    // zlib itself rather than qUncompress, which treats the stated length as a hint and keeps
    // growing its buffer for as long as the stream goes on. The buffer grows with what the
    // stream really yields, so a few bytes that claim 64 MiB cost little.
    QByteArray result;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData() + 4));
    z.avail_in = uInt(packed.size() - 4);
    qsizetype produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        // One byte beyond the stated length, so a stream that is longer shows itself.
        const qsizetype room = std::min<qsizetype>(qsizetype(expected) + 1, std::max<qsizetype>(4096, 2 * produced));
        // For a stated 10000 bytes the buffer can grow to 4096, 8192 and 10001. If all 10001 get
        // filled without the stream ending, room cannot grow any more and the data counts as
        // damaged.
        if (room <= produced) {
            status = Z_DATA_ERROR;
            break;
        }
        result.resize(room);
        z.next_out = reinterpret_cast<Bytef *>(result.data() + produced);
        z.avail_out = uInt(room - produced);
        status = inflate(&z, Z_NO_FLUSH);
        produced = room - qsizetype(z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break; // the input ended before the stream did
        // With input left, zlib only lacked output space; Z_OK keeps the loop going with a larger
        // buffer.
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced != qsizetype(expected))
        return false;
    result.resize(produced);
    out = std::move(result);
    return true;
}

} // namespace fxchunk
