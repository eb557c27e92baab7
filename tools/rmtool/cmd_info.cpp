// rmtool info IN...: format name, rate, channels, length in frames, then one line per marker.
// Of several files each block starts with "file: IN"; one that cannot be opened is reported
// and the others are still shown (exit 1 then), as soxi does over a folder.

#include "Subcommand.h"
#include "toolfactory.h"

#include "file/AudioFile.h"
#include "file/AudioFormat.h"
#include "file/CanonicalDirs.h"

#include <QDir>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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
        // A file may hold a hundred thousand markers: the keys and lines are put together
        // by hand, which formatting each through printf would cost several times over.
        char key[64] = "Marker[";
        auto keyOf = [&key](int i, std::string_view suffix) {
            char *end = std::to_chars(key + 7, key + 32, i).ptr;
            std::memcpy(end, suffix.data(), suffix.size());
            end[suffix.size()] = '\0';
        };
        // The lines go out in blocks: a write call per line cost as much as the line.
        std::string out;
        out.reserve(1 << 16);
        for (int i = 0; i < count; ++i) {
            char name[128] = "";
            keyOf(i, "]");
            if (file->getParam(key, buf, sizeof buf) != 0)
                continue;
            keyOf(i, "].name");
            if (file->getParam(key, name, sizeof name) != 0)
                name[0] = '\0';
            out.append("marker: ").append(buf).append(1, ' ').append(name).append(1, '\n');
            if (out.size() >= (1 << 16) - 512) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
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
    // A folder of a thousand files: its canonical form is looked up once, not once per
    // file, and the working folder is asked once for all relative names.
    const CanonicalDirScope directories;
    const QString here = QDir::currentPath() + QLatin1Char('/');
    int failed = 0;
    for (const QString &path : args) {
        std::printf("file: %s\n", path.toLocal8Bit().constData());
        AudioFileHandle file(fab.open(QDir::isAbsolutePath(path) ? path : here + path), false, &fab);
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
