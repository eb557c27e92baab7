// rmtool info IN: format name, rate, channels, length in frames, then one line per marker.

#include "Subcommand.h"
#include "toolfactory.h"

#include "file/AudioFile.h"
#include "file/AudioFormat.h"

#include <cstdio>
#include <cstdlib>

namespace {

int infoCommand(const QStringList &args)
{
    rmtool::expectArgs(args, 1, QStringLiteral("info IN"));
    AudioFactory &fab = rmtool::audioFactory();
    AudioFileHandle file(fab.open(args[0]), false, &fab);
    if (!file)
        throw rmtool::Failure{"cannot open " + args[0]};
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
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("info", "info IN", infoCommand);
