// rmtool info IN...: format name, rate, channels, length in frames, then one line per marker.
// Of several files each block starts with "file: IN"; one that cannot be opened is reported
// and the others are still shown (exit 1 then), as soxi does over a folder.

#include "Subcommand.h"
#include "toolfactory.h"

#include "file/AudioFile.h"
#include "file/AudioFormat.h"

#include <cstdio>
#include <cstdlib>

namespace {

void showFile(AudioFileHandle &file)
{
    std::printf("format: %s\n", file->format().name);
    std::printf("rate: %d\n", file->SampleRate());
    std::printf("channels: %d\n", file->Channels());
    std::printf("frames: %d\n", file->Length());
    char buf[128];
    if (file->getParam("MarkerCount", buf, sizeof buf) == 0) {
        const int count = std::atoi(buf);
        for (int i = 0; i < count; ++i) {
            char key[64], name[128] = "";
            std::snprintf(key, sizeof key, "Marker[%d]", i);
            if (file->getParam(key, buf, sizeof buf) != 0)
                continue;
            std::snprintf(key, sizeof key, "Marker[%d].name", i);
            if (file->getParam(key, name, sizeof name) != 0)
                name[0] = '\0';
            std::printf("marker: %s %s\n", buf, name);
        }
    }
}

int infoCommand(const QStringList &args)
{
    if (args.isEmpty())
        rmtool::expectArgs(args, 1, QStringLiteral("info IN..."));
    AudioFactory &fab = rmtool::audioFactory();
    if (args.size() == 1) {
        AudioFileHandle file(fab.open(args[0]), false, &fab);
        if (!file)
            throw rmtool::Failure{"cannot open " + args[0]};
        showFile(file);
        return 0;
    }
    int failed = 0;
    for (const QString &path : args) {
        std::printf("file: %s\n", path.toLocal8Bit().constData());
        AudioFileHandle file(fab.open(path), false, &fab);
        if (!file) {
            std::fflush(stdout);
            std::fprintf(stderr, "rmtool: cannot open %s\n", path.toLocal8Bit().constData());
            failed += 1;
            continue;
        }
        showFile(file);
    }
    return failed ? 1 : 0;
}

} // namespace

RMTOOL_SUBCOMMAND("info", "info IN...", infoCommand);
