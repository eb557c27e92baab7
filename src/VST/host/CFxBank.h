#pragma once
// VST preset (".fxp") and bank (".fxb") files in their published big-endian layout.
// Parsing checks every magic, count and size against the bytes actually present before it
// takes anything, so a short or lying file is refused as a whole and never reaches a plug-in.

#include "VST/host/vst2abi.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace fxfile {
constexpr int32_t kChunkMagic = vst2::fourCC('C', 'c', 'n', 'K');
constexpr int32_t kProgramParams = vst2::fourCC('F', 'x', 'C', 'k');
constexpr int32_t kProgramChunk = vst2::fourCC('F', 'P', 'C', 'h');
constexpr int32_t kBankParams = vst2::fourCC('F', 'x', 'B', 'k');
constexpr int32_t kBankChunk = vst2::fourCC('F', 'B', 'C', 'h');
constexpr int kNameBytes = 28;
constexpr int kProgramHeaderBytes = 56; // through the program name
constexpr int kBankHeaderBytes = 156;   // through the reserved block
} // namespace fxfile

// One program: parameter values, or the plug-in's opaque chunk.
struct CFxProgram {
    bool isChunk = false;
    int32_t version = 1;
    int32_t fxID = 0;
    int32_t fxVersion = 0;
    QByteArray name; // without the zero padding; at most 27 bytes are written
    std::vector<float> params;
    QByteArray chunk;

    // Parses one program from data at offset; 0 and the offset behind it, or -971.
    static int parse(const QByteArray &data, qsizetype &offset, CFxProgram &out, bool allowChunk = true);
    QByteArray serialize() const;

    // A whole ".fxp" file: 0, -982 (cannot be read), -971 (malformed); -984 when not written.
    int load(const QString &path);
    int save(const QString &path) const;
};

// A bank of programs, or one opaque chunk for the whole bank.
class CFxBank {
public:
    CFxBank() = default;
    // Reads the file; IsLoaded() tells whether it held a valid bank.
    explicit CFxBank(const QString &path);

    bool IsLoaded() const { return _loaded; }
    // 0 after a good read; -982 or -971 otherwise.
    int LoadResult() const { return _loadResult; }
    int parse(const QByteArray &data);
    QByteArray serialize() const;

    bool IsChunk() const { return _isChunk; }
    int32_t GetVersion() const { return _version; }
    int32_t GetFxID() const { return _fxID; }
    int32_t GetFxVersion() const { return _fxVersion; }
    // The count the header gives (for a chunk bank the plug-in's program count).
    int32_t GetNumPrograms() const { return _numPrograms; }
    // Current program of a version 2 bank, else -1.
    int32_t GetCurrentProgram() const { return _currentProgram; }
    // Parameter count of program 0; 0 without programs.
    int GetNumParams() const;
    const CFxProgram *GetProgram(int index) const;
    CFxProgram *GetProgram(int index);
    const QByteArray &GetChunk() const { return _chunk; }

    // A program bank of programs x params, all values 0 and names empty.
    bool SetSize(int programs, int params);
    // A chunk bank of chunkSize zero bytes.
    bool SetSize(int chunkSize);
    void SetFxID(int32_t id);
    void SetFxVersion(int32_t version);
    void SetNumPrograms(int32_t count) { _numPrograms = count; }
    void SetChunk(const QByteArray &chunk);
    bool SetProgramName(int program, const QByteArray &name);
    bool SetProgParm(int program, int param, float value);

    bool SaveBank(const QString &path) const;

private:
    bool _loaded = false;
    int _loadResult = -982;
    bool _isChunk = false;
    int32_t _version = 1;
    int32_t _fxID = 0;
    int32_t _fxVersion = 0;
    int32_t _numPrograms = 0;
    int32_t _currentProgram = -1;
    std::vector<CFxProgram> _programs;
    QByteArray _chunk;
};
