// rmtool fx IN OUT --plugin NAME [--program N] [--preset FILE.fxp] [--program-name TEXT]
// [--save-preset OUT.fxp] [--save-bank OUT.fxb] [--bypass]: runs a file through one
// catalogued VST plug-in in an effect slot, in blocks of 1024 frames as the engine does. OUT
// may be IN: the result replaces the input only once it is complete. --program-name renames
// the current program as the effect window does (and prints the name the plug-in then
// holds); the preset and bank are saved after the run.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "VST/FXDoc.h"
#include "VST/vnVSTHost.h"
#include "basic/FileBeside.h"
#include "basic/Globals.h"
#include "gui/fxrack/FXWindowControl.h"
#include "file/AudioFile.h"
#include "file/SampleBuffer.h"

#include <algorithm>
#include <cstdio>

namespace {

const QString kFxUsage = QStringLiteral("fx IN OUT --plugin NAME [--program N] [--preset FILE.fxp] [--program-name TEXT] [--save-preset OUT.fxp] [--save-bank OUT.fxb] [--bypass]");

// The slot finds its plug-in through the program-wide catalogue; a name it does not hold
// yet may belong to a library added since the last scan.
void ensureCatalogued(const QString &name)
{
    if (!vstHost()->dllNameOf(name).isEmpty())
        return;
    vstHost()->scanPlugins(vnVSTHost::pluginDirectory(), nullptr);
    if (vstHost()->dllNameOf(name).isEmpty())
        throw rmtool::Failure{QStringLiteral("no plug-in \"%1\" under %2").arg(name, vnVSTHost::pluginDirectory())};
}

int fxCommand(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString plugin = rmtool::takeOption(args, "--plugin");
    const QString programText = rmtool::takeOption(args, "--program");
    const QString preset = rmtool::takeOption(args, "--preset");
    const bool renaming = args.contains(QStringLiteral("--program-name"));
    const QString programName = rmtool::takeOption(args, "--program-name");
    const QString savePreset = rmtool::takeOption(args, "--save-preset");
    const QString saveBank = rmtool::takeOption(args, "--save-bank");
    const bool bypass = rmtool::takeFlag(args, "--bypass");
    rmtool::expectArgs(args, 2, kFxUsage);
    if (plugin.isEmpty())
        throw rmtool::Failure{"usage: " + kFxUsage};
    const QString inPath = args.at(0);
    const QString outPath = args.at(1);

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    AudioFileHandle in(fab.open(inPath), false, &fab);
    if (!in)
        throw rmtool::Failure{"cannot open " + inPath};
    const int channels = in->Channels();
    const int length = int(in->Length());

    // The slot gives the plug-in the configured rate: here that of the file.
    Globals::AudioConfig().setSampleRate(in->SampleRate());
    ensureCatalogued(plugin);
    ref_ptr<FXDoc> slot(new FXDoc(plugin));
    if (!slot->Loaded())
        throw rmtool::Failure{QStringLiteral("plug-in \"%1\" cannot be loaded").arg(plugin)};
    if (slot->SampleRate() != in->SampleRate()) {
        slot->setSampleRate(in->SampleRate());
        slot->reinit();
    }
    if (!programText.isEmpty()) {
        bool ok = false;
        const int program = programText.toInt(&ok);
        if (!ok || program < 0 || program >= slot->Effect()->NumPrograms())
            throw rmtool::Failure{QStringLiteral("--program must lie between 0 and %1")
                                      .arg(slot->Effect()->NumPrograms() - 1)};
        slot->Effect()->EffSetProgram(program);
    }
    if (!preset.isEmpty() && !slot->loadPresetFile(preset))
        throw rmtool::Failure{"preset " + preset + " does not fit " + plugin};
    if (renaming) {
        slot->setCurrentProgramName(FXWindowControl::programNameBytes(programName));
        std::printf("program-name: %s\n", slot->Effect()->EffGetProgramName().constData());
    }
    slot->setBypass(bypass);

    // Written beside the target and renamed at the end, so OUT == IN works and a failed
    // run leaves no half file (whatever way the run ends, the unfinished file goes).
    FileBeside outFile(outPath);
    AudioFileHandle out(outFile.reserved() ? fab.create(outFile.path(), in->format()) : nullptr, false, &fab);
    if (!out)
        throw rmtool::Failure{"cannot create " + outPath};

    SampleBuffer src(channels, FXDoc::kBlockSize), dst(channels, FXDoc::kBlockSize);
    for (int pos = 0; pos < length;) {
        const int want = std::min(FXDoc::kBlockSize, length - pos);
        const int got = in->read(pos, want, src.data(), 0);
        if (got <= 0)
            throw rmtool::Failure{"read of " + inPath + " failed"};
        slot->apply(got, src, 0, dst, 0);
        if (out->write(pos, got, dst.data(), 0) != got)
            throw rmtool::Failure{"write to " + outPath + " failed"};
        pos += got;
    }
    if (!savePreset.isEmpty() && !slot->savePresetFile(savePreset))
        throw rmtool::Failure{"preset " + savePreset + " cannot be written"};
    if (!saveBank.isEmpty() && !slot->saveBankFile(saveBank))
        throw rmtool::Failure{"bank " + saveBank + " cannot be written"};
    const bool failed = slot->Failed();
    out.reset();
    in.reset();
    // The input survives any failure up to here.
    if (outFile.commit() != 0)
        throw rmtool::Failure{"cannot replace " + outPath};
    std::printf("plugin: %s\nframes: %d\nlatency: %d\ntail: %d\n", qPrintable(plugin), length, slot->latency(),
                slot->tailSize());
    if (failed)
        throw rmtool::Failure{QStringLiteral("plug-in \"%1\" failed; the audio passed through unprocessed").arg(plugin)};
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("fx", "fx IN OUT --plugin NAME [--program N] [--preset FILE.fxp] [--program-name TEXT] [--save-preset OUT.fxp] [--save-bank OUT.fxb] [--bypass]", fxCommand);
