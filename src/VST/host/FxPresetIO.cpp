/*
 * Copies programs and banks between a live plug-in and preset files, using CFxProgram and CFxBank
 * as the in-memory form. Saving collects everything from the plug-in first and writes only if it
 * has not failed; loading parses and checks the file before the first call that changes the
 * plug-in. Plug-ins with program chunks are saved as opaque data, others value by value. Bank
 * transfers by value have to select each program in turn, so they note the current one and select
 * it again at the end.
 */
#include "VST/host/FxPresetIO.h"

#include "VST/host/CEffect.h"
#include "VST/host/CFxBank.h"
#include "basic/resultcodes.h"

#include <algorithm>

namespace fxpreset {

namespace {
int failedOr(CEffect &effect, int result)
{
    // A failed plug-in overrides the result the caller would otherwise return.
    return effect.IsFailed() ? rc::INVALID_ARGUMENT : result;
}
} // namespace

int saveProgramFile(CEffect &effect, const QString &path)
{
    if (!effect.pEffect || effect.IsFailed())
        return rc::NO_OBJECT;
    CFxProgram p;
    p.fxID = effect.UniqueId();
    p.fxVersion = effect.Version();
    p.name = effect.EffGetProgramName();
    if (effect.HasProgramChunks()) {
        p.isChunk = true;
        p.chunk = effect.EffGetChunk(true);
        // An empty chunk is treated as an error, so no file without content is written.
        if (p.chunk.isEmpty())
            return failedOr(effect, rc::INVALID_ARGUMENT);
    } else {
        p.params.resize(size_t(std::max(0, effect.NumParams())));
        for (int i = 0; i < int(p.params.size()); ++i)
            p.params[size_t(i)] = effect.EffGetParameter(i);
    }
    // Checked once after all the calls, before the file is touched, so values from a failed
    // plug-in do not replace an existing preset.
    if (effect.IsFailed())
        return rc::INVALID_ARGUMENT;
    return p.save(path);
}

int loadProgramFile(CEffect &effect, const QString &path)
{
    if (!effect.pEffect || effect.IsFailed())
        return rc::NO_OBJECT;
    CFxProgram p;
    if (const int r = p.load(path); r != rc::OK)
        return r;
    // The plug-in may be newer than the file but not older: version 3 takes a preset of version 2
    // and refuses one of version 4.
    if (p.version > 1 || p.fxID != effect.UniqueId() || effect.Version() < p.fxVersion)
        return rc::NOT_SUPPORTED;
    // Only this direction is refused; a file with plain values is still applied to a plug-in that
    // uses chunks.
    if (p.isChunk && !effect.HasProgramChunks())
        return rc::NOT_SUPPORTED;
    effect.EffSetProgramName(p.name);
    if (p.isChunk) {
        effect.EffSetChunk(p.chunk, true);
    } else {
        // With 10 values in the file and 8 parameters, 8 are set; with 5 values, the remaining 3
        // parameters keep what they had.
        const int n = std::min(int(p.params.size()), effect.NumParams());
        for (int i = 0; i < n; ++i)
            effect.EffSetParameter(i, p.params[size_t(i)]);
    }
    return failedOr(effect, rc::OK);
}

int saveBankFile(CEffect &effect, const QString &path)
{
    if (!effect.pEffect || effect.IsFailed())
        return rc::NO_OBJECT;
    CFxBank bank;
    bank.SetFxID(effect.UniqueId());
    bank.SetFxVersion(effect.Version());
    if (effect.HasProgramChunks()) {
        // False asks for the whole bank, where saveProgramFile passes true for one program.
        const QByteArray chunk = effect.EffGetChunk(false);
        if (chunk.isEmpty())
            return failedOr(effect, rc::INVALID_ARGUMENT);
        bank.SetSize(int(chunk.size()));
        bank.SetChunk(chunk);
        bank.SetNumPrograms(effect.NumPrograms());
    } else {
        const int programs = std::max(0, effect.NumPrograms());
        const int params = std::max(0, effect.NumParams());
        bank.SetSize(programs, params);
        const int current = effect.EffGetProgram();
        for (int i = 0; i < programs; ++i) {
            // Name and parameter calls take no program number and act on the selected program,
            // hence the switch before reading.
            effect.EffSetProgram(i);
            bank.SetProgramName(i, effect.EffGetProgramName());
            // Values are limited to the 0 to 1 range before they are stored, so 1.2 is written as
            // 1.0.
            for (int j = 0; j < params; ++j)
                bank.SetProgParm(i, j, std::clamp(effect.EffGetParameter(j), 0.f, 1.f));
        }
        effect.EffSetProgram(current);
    }
    if (effect.IsFailed())
        return rc::INVALID_ARGUMENT;
    return bank.SaveBank(path) ? rc::OK : rc::FILE_WRITE;
}

int loadBankFile(CEffect &effect, const QString &path)
{
    if (!effect.pEffect || effect.IsFailed())
        return rc::NO_OBJECT;
    CFxBank bank(path);
    // LoadResult keeps an unreadable file apart from a malformed one.
    if (!bank.IsLoaded())
        return bank.LoadResult();
    if (bank.GetVersion() > 2 || bank.GetFxID() != effect.UniqueId())
        return rc::NOT_SUPPORTED;
    if (bank.IsChunk()) {
        if (!effect.HasProgramChunks())
            return rc::NOT_SUPPORTED;
        // One call replaces the bank as a whole, so no program is selected here.
        effect.EffSetChunk(bank.GetChunk(), false);
        return failedOr(effect, rc::OK);
    }
    // Values beyond what the plug-in has never reach it, however many the file claims.
    const int params = std::min(bank.GetNumParams(), effect.NumParams());
    const int programs = std::min(bank.GetNumPrograms(), effect.NumPrograms());
    const int current = effect.EffGetProgram();
    for (int i = 0; i < programs; ++i) {
        const CFxProgram *p = bank.GetProgram(i);
        effect.EffSetProgram(i);
        effect.EffSetProgramName(p->name);
        // The count comes from program 0, and shorter programs are filled with 0. If program 0 has
        // 4 values, program 1 has 2 and the plug-in has 8 parameters, program 1 gets its 2 values,
        // then two zeros, and parameters 4 to 7 are not set.
        for (int j = 0; j < params; ++j)
            effect.EffSetParameter(j, size_t(j) < p->params.size() ? p->params[size_t(j)] : 0.f);
    }
    effect.EffSetProgram(current);
    return failedOr(effect, rc::OK);
}

} // namespace fxpreset
