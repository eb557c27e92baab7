// rmtool reopen FILE: opens FILE for writing through the factory, as the recorder and the
// marker code do with an existing file, writes nothing and closes it; then reads it back
// and prints "frames: N" and "markers: M". A file whose layout the writer would not keep is
// refused before anything in it changes (exit code 2).

#include "Subcommand.h"
#include "toolfactory.h"

#include "file/AudioFile.h"

#include <cstdio>
#include <cstdlib>

namespace {

int reopenCommand(const QStringList &args)
{
    rmtool::expectArgs(args, 1, QStringLiteral("reopen FILE"));
    AudioFactory &fab = rmtool::audioFactory();
    AudioFile *writable = fab.openEx(args[0], false, false);
    if (!writable)
        throw rmtool::Failure{"not opened for writing (left as it is): " + args[0], 2};
    const int closed = writable->_close();
    fab.release(writable);
    if (closed != 0)
        throw rmtool::Failure{QStringLiteral("close failed with rc=%1").arg(closed)};

    AudioFileHandle file(fab.open(args[0]), false, &fab);
    if (!file)
        throw rmtool::Failure{"cannot read back " + args[0]};
    char buf[64] = "0";
    if (file->getParam("MarkerCount", buf, sizeof buf) != 0)
        std::snprintf(buf, sizeof buf, "0");
    std::printf("frames: %d\n", file->Length());
    std::printf("markers: %d\n", std::atoi(buf));
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("reopen", "reopen FILE", reopenCommand);
