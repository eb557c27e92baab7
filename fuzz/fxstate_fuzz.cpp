// libFuzzer target for the effect state readers: the slot's state chunk with its
// compressed project form, and ".fxp"/".fxb" preset files. None may read past its input,
// allocate for a count the input does not back, or fail to read back what it wrote.

#include "VST/FXStateChunk.h"
#include "VST/host/CFxBank.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    fxchunk::State state;
    if (fxchunk::decode(bytes, state) == 0) {
        // One encode normalises (names are cut to what a plug-in takes); after that the
        // form must be stable.
        const QByteArray once = fxchunk::encode(state);
        fxchunk::State again;
        if (fxchunk::decode(once, again) != 0 || fxchunk::encode(again) != once)
            std::abort();
    }
    QByteArray expanded;
    if (fxchunk::uncompress(bytes, expanded) && expanded.size() > fxchunk::kMaxExpandedBytes)
        std::abort();

    CFxBank bank;
    if (bank.parse(bytes) == 0) {
        CFxBank again;
        if (again.parse(bank.serialize()) != 0)
            std::abort();
    }
    qsizetype offset = 0;
    CFxProgram program;
    if (CFxProgram::parse(bytes, offset, program) == 0 && offset > bytes.size())
        std::abort();
    return 0;
}
