#pragma once
// The effect slot's own state format, kept in the project as the "chunk" of an "FX"
// element: a 12-byte header (unique id, flags, current program; 32-bit little-endian) and
// either the plug-in's opaque chunk, one program or the whole bank of programs with their
// names and parameter values.
//
// The bytes come from project files and journals, so decoding trusts nothing: every count
// is checked against the bytes present before anything is allocated or read, and the
// compressed form is expanded only up to a fixed limit.

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace fxchunk {

constexpr int kHeaderBytes = 12;
constexpr int kNameBytes = 24;
// A state that claims more than this once expanded is refused: no plug-in state comes near
// it, and a damaged or hostile project must not be able to exhaust memory.
constexpr qsizetype kMaxExpandedBytes = qsizetype(64) * 1024 * 1024;

enum Flag : int32_t {
    Opaque = 1,     // the rest is the plug-in's own chunk
    OneProgram = 2, // one program only, otherwise the whole bank
};

struct Program {
    QByteArray name; // without the zero padding
    std::vector<float> values;
};

struct State {
    int32_t uniqueId = 0;
    int32_t flags = 0;
    int32_t currentProgram = 0;
    QByteArray opaque;             // with Opaque
    int32_t paramCount = 0;        // parameter form: values per program
    std::vector<Program> programs; // parameter form: one with OneProgram, else the bank

    bool isOpaque() const { return (flags & Opaque) != 0; }
    bool isOneProgram() const { return (flags & OneProgram) != 0; }
};

QByteArray encode(const State &state);
// 0, or -971 when the bytes are shorter than the header or than their counts claim.
int decode(const QByteArray &bytes, State &state);
// The unique id of an encoded state; false for fewer than 4 bytes.
bool peekUniqueId(const QByteArray &bytes, int32_t &id);

// The project's form: zlib behind a 4-byte big-endian length (what qCompress writes).
QByteArray compress(const QByteArray &bytes);
// False for damaged data and for a stated length above kMaxExpandedBytes or one that the
// data does not match; out is then empty.
bool uncompress(const QByteArray &packed, QByteArray &out);

} // namespace fxchunk
