/*
 * Reads and writes preset files that hold one program or a whole bank, stored either as parameter
 * values or as one opaque chunk. Files are read in full, then parsed through BeReader, which
 * checks the remaining length before each read. Parsing fills a local object that replaces the
 * target only on success. Serializing builds the same layout in memory and fills in the size field
 * last; a bank of parameter programs contains complete program records, each with its own header.
 */
#include "VST/host/CFxBank.h"

#include "basic/resultcodes.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Streams.h"

#include <QFile>
#include <bit>
#include <cstring>

namespace {

// Reads big-endian words and refuses to step past the end.
class BeReader {
public:
    BeReader(const QByteArray &data, qsizetype offset) : _data(data), _pos(offset) {}
    qsizetype pos() const { return _pos; }
    // A position beyond the end counts as nothing left, so the reads fail instead of working with
    // a negative length.
    qsizetype remaining() const { return _pos <= _data.size() ? _data.size() - _pos : 0; }
    bool i32(int32_t &v)
    {
        if (remaining() < 4)
            return false;
        const auto *p = reinterpret_cast<const uchar *>(_data.constData() + _pos);
        // Each byte is widened to unsigned before shifting, so a high first byte does not shift
        // into a sign bit. Bytes 0, 0, 1, 2 give 258 whatever the machine's byte order.
        v = int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
        _pos += 4;
        return true;
    }
    bool f32(float &v)
    {
        int32_t bits;
        if (!i32(bits))
            return false;
        // Keeps the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
        v = std::bit_cast<float>(bits);
        return true;
    }
    bool bytes(qsizetype n, QByteArray &out)
    {
        if (n < 0 || remaining() < n)
            return false;
        out = _data.mid(_pos, n);
        _pos += n;
        return true;
    }
    bool skip(qsizetype n)
    {
        if (n < 0 || remaining() < n)
            return false;
        _pos += n;
        return true;
    }

private:
    // Held by reference, so the array must outlive the reader.
    const QByteArray &_data;
    qsizetype _pos;
};

void putI32(QByteArray &out, int32_t v)
{
    const auto u = uint32_t(v);
    const char b[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    out.append(b, 4);
}

void putF32(QByteArray &out, float v)
{
    putI32(out, std::bit_cast<int32_t>(v));
}

// A fixed name field: at most size-1 bytes and at least one terminating zero.
void putName(QByteArray &out, const QByteArray &name, int size)
{
    QByteArray field = name.left(size - 1);
    field.append(QByteArray(size - field.size(), '\0'));
    out.append(field);
}

QByteArray nameFromField(const QByteArray &field)
{
    // Bytes behind the first zero are dropped; a field with no zero is taken whole.
    const qsizetype zero = field.indexOf('\0');
    return zero < 0 ? field : field.left(zero);
}

// start is where the record's magic begins, and the 8 bytes are the magic and the size field
// itself. A 60-byte record at 0 therefore gets 52. It must run after everything else has been
// appended.
void patchByteSize(QByteArray &out, qsizetype start)
{
    // The size field counts everything behind itself.
    const auto size = uint32_t(out.size() - start - 8);
    char *p = out.data() + start + 4;
    p[0] = char(size >> 24);
    p[1] = char(size >> 16);
    p[2] = char(size >> 8);
    p[3] = char(size);
}

bool readFile(const QString &path, QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    data = f.readAll();
    // readAll returns what it got even if reading broke off, so the error state is what tells a
    // complete file from a partial one.
    return f.error() == QFileDevice::NoError;
}

// Replaced whole and durably, as every document: a preset is a file the user keeps.
bool writeFile(const QString &path, const QByteArray &data)
{
    try {
        XML::AtomicFileOutputStream f(path);
        f.write(data);
        f.commit();
        return true;
    } catch (const XML::FileException &) {
        return false;
    }
}

} // namespace

// offset and out change only on success. Limits come from the data actually present; byteSize is
// read just to step past it. Banks pass allowChunk as false, so a chunk program inside one is
// refused.
int CFxProgram::parse(const QByteArray &data, qsizetype &offset, CFxProgram &out, bool allowChunk)
{
    BeReader r(data, offset);
    int32_t magic, byteSize, fxMagic, numParams;
    CFxProgram p;
    QByteArray nameField;
    if (!r.i32(magic) || !r.i32(byteSize) || !r.i32(fxMagic) || !r.i32(p.version) || !r.i32(p.fxID) ||
        !r.i32(p.fxVersion) || !r.i32(numParams) || !r.bytes(fxfile::kNameBytes, nameField))
        return rc::INVALID_ARGUMENT;
    if (magic != fxfile::kChunkMagic)
        return rc::INVALID_ARGUMENT;
    p.name = nameFromField(nameField);
    if (fxMagic == fxfile::kProgramParams) {
        // The count must be backed by data before anything is allocated for it.
        if (numParams < 0 || r.remaining() / 4 < numParams)
            return rc::INVALID_ARGUMENT;
        // The check above means the reads below cannot run out: 40 bytes left admit at most 10
        // values. Dividing the bytes rather than multiplying the count leaves no product to
        // overflow.
        p.params.resize(size_t(numParams));
        for (float &v : p.params)
            r.f32(v);
    } else if (fxMagic == fxfile::kProgramChunk && allowChunk) {
        int32_t size;
        // bytes refuses a negative size or one beyond the data before it copies anything.
        if (!r.i32(size) || !r.bytes(size, p.chunk))
            return rc::INVALID_ARGUMENT;
        p.isChunk = true;
    } else {
        return rc::INVALID_ARGUMENT;
    }
    // Now points behind this record, where a bank's next program begins.
    offset = r.pos();
    out = std::move(p);
    return rc::OK;
}

QByteArray CFxProgram::serialize() const
{
    QByteArray out;
    putI32(out, fxfile::kChunkMagic);
    // Holds the place of the size, which patchByteSize fills in at the end.
    putI32(out, 0);
    putI32(out, isChunk ? fxfile::kProgramChunk : fxfile::kProgramParams);
    putI32(out, version);
    putI32(out, fxID);
    putI32(out, fxVersion);
    putI32(out, isChunk ? 0 : int32_t(params.size()));
    putName(out, name, fxfile::kNameBytes);
    if (isChunk) {
        putI32(out, int32_t(chunk.size()));
        out.append(chunk);
    } else {
        for (float v : params)
            putF32(out, v);
    }
    patchByteSize(out, 0);
    return out;
}

// When reading or parsing fails, the program keeps its earlier contents.
int CFxProgram::load(const QString &path)
{
    QByteArray data;
    if (!readFile(path, data))
        return rc::FILE_OPEN;
    qsizetype offset = 0;
    return parse(data, offset, *this);
}

int CFxProgram::save(const QString &path) const
{
    return writeFile(path, serialize()) ? rc::OK : rc::FILE_WRITE;
}

CFxBank::CFxBank(const QString &path)
{
    QByteArray data;
    if (!readFile(path, data)) {
        // A constructor has no return value, so the outcome is kept in _loadResult.
        _loadResult = rc::FILE_OPEN;
        return;
    }
    _loadResult = parse(data);
}

// On failure the bank keeps its earlier contents, but _loaded is false and _loadResult holds the
// reason.
int CFxBank::parse(const QByteArray &data)
{
    _loaded = false;
    BeReader r(data, 0);
    int32_t magic, byteSize, fxMagic;
    CFxBank b;
    if (!r.i32(magic) || !r.i32(byteSize) || !r.i32(fxMagic) || !r.i32(b._version) || !r.i32(b._fxID) ||
        !r.i32(b._fxVersion) || !r.i32(b._numPrograms))
        return _loadResult = rc::INVALID_ARGUMENT;
    if (magic != fxfile::kChunkMagic || b._numPrograms < 0)
        return _loadResult = rc::INVALID_ARGUMENT;
    if (b._version >= 2) {
        int32_t current;
        // The current program takes 4 of the 128 bytes that version 1 skips as a whole, so what
        // follows starts at the same place in both versions.
        if (!r.i32(current) || !r.skip(124))
            return _loadResult = rc::INVALID_ARGUMENT;
        b._currentProgram = current;
    } else if (!r.skip(128)) {
        return _loadResult = rc::INVALID_ARGUMENT;
    }
    if (fxMagic == fxfile::kBankChunk) {
        int32_t size;
        if (!r.i32(size) || !r.bytes(size, b._chunk))
            return _loadResult = rc::INVALID_ARGUMENT;
        b._isChunk = true;
    } else if (fxMagic == fxfile::kBankParams) {
        // Every program needs at least its header: a count the file cannot hold is a lie.
        if (r.remaining() / fxfile::kProgramHeaderBytes < b._numPrograms)
            return _loadResult = rc::INVALID_ARGUMENT;
        b._programs.resize(size_t(b._numPrograms));
        qsizetype offset = r.pos();
        // Each call moves offset to the next record. One bad program rejects the whole bank.
        for (CFxProgram &p : b._programs)
            if (CFxProgram::parse(data, offset, p, false) != rc::OK)
                return _loadResult = rc::INVALID_ARGUMENT;
    } else {
        return _loadResult = rc::INVALID_ARGUMENT;
    }
    // Set on b before the move, because the move overwrites these two members as well.
    b._loaded = true;
    b._loadResult = rc::OK;
    *this = std::move(b);
    return rc::OK;
}

QByteArray CFxBank::serialize() const
{
    QByteArray out;
    putI32(out, fxfile::kChunkMagic);
    putI32(out, 0);
    putI32(out, _isChunk ? fxfile::kBankChunk : fxfile::kBankParams);
    // Chosen by content, not by the version once read: a current program of 3 needs version 2 to
    // be stored, while a negative one gives version 1, which has no field for it.
    const int32_t version = _currentProgram >= 0 ? 2 : 1;
    putI32(out, version);
    putI32(out, _fxID);
    putI32(out, _fxVersion);
    // A chunk bank has no program list, so its count comes from _numPrograms; otherwise the list's
    // size keeps the header in step with the records that follow.
    putI32(out, _isChunk ? _numPrograms : int32_t(_programs.size()));
    if (version >= 2) {
        putI32(out, _currentProgram);
        out.append(QByteArray(124, '\0'));
    } else {
        out.append(QByteArray(128, '\0'));
    }
    if (_isChunk) {
        putI32(out, int32_t(_chunk.size()));
        out.append(_chunk);
    } else {
        for (const CFxProgram &p : _programs)
            out.append(p.serialize());
    }
    patchByteSize(out, 0);
    return out;
}

int CFxBank::GetNumParams() const
{
    // Speaks for the first program only, since parse does not require equal counts. A chunk bank
    // gives 0.
    return _programs.empty() ? 0 : int(_programs.front().params.size());
}

const CFxProgram *CFxBank::GetProgram(int index) const
{
    // The pointer leads into the vector, so it is no longer valid once SetSize or a successful
    // parse replaces the programs.
    return index >= 0 && size_t(index) < _programs.size() ? &_programs[size_t(index)] : nullptr;
}

CFxProgram *CFxBank::GetProgram(int index)
{
    return index >= 0 && size_t(index) < _programs.size() ? &_programs[size_t(index)] : nullptr;
}

// Starts a parameter bank afresh: earlier programs and the chunk are dropped, and the new programs
// take the bank's id and version with every value at 0. A negative count changes nothing.
bool CFxBank::SetSize(int programs, int params)
{
    if (programs < 0 || params < 0)
        return false;
    _isChunk = false;
    _chunk.clear();
    _numPrograms = programs;
    _programs.assign(size_t(programs), CFxProgram{});
    for (CFxProgram &p : _programs) {
        p.fxID = _fxID;
        p.fxVersion = _fxVersion;
        p.params.assign(size_t(params), 0.f);
    }
    _loaded = true;
    return true;
}

// Turns the bank into a chunk bank of zero bytes. _numPrograms is kept, and serialize writes it to
// the header.
bool CFxBank::SetSize(int chunkSize)
{
    if (chunkSize < 0)
        return false;
    _isChunk = true;
    _programs.clear();
    _chunk = QByteArray(chunkSize, '\0');
    _loaded = true;
    return true;
}

// Each program record carries the id too, so both are changed together.
void CFxBank::SetFxID(int32_t id)
{
    _fxID = id;
    for (CFxProgram &p : _programs)
        p.fxID = id;
}

void CFxBank::SetFxVersion(int32_t version)
{
    _fxVersion = version;
    for (CFxProgram &p : _programs)
        p.fxVersion = version;
}

void CFxBank::SetChunk(const QByteArray &chunk)
{
    // Leaves _isChunk as it is; serialize writes these bytes only for a chunk bank.
    _chunk = chunk;
}

bool CFxBank::SetProgramName(int program, const QByteArray &name)
{
    CFxProgram *p = GetProgram(program);
    if (!p)
        return false;
    // Cut to what the file field can hold beside its terminating zero, so the name in memory
    // matches the saved one.
    p->name = name.left(fxfile::kNameBytes - 1);
    return true;
}

bool CFxBank::SetProgParm(int program, int param, float value)
{
    CFxProgram *p = GetProgram(program);
    if (!p || param < 0 || size_t(param) >= p->params.size())
        return false;
    p->params[size_t(param)] = value;
    return true;
}

bool CFxBank::SaveBank(const QString &path) const
{
    return writeFile(path, serialize());
}
