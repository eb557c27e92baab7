// rmtool copyfile SRC DST: one copyFile, the driver of the copy benchmark.

#include "Subcommand.h"

#include "basic/fileutil.h"

#include <cstdio>

namespace {

int copyfile(const QStringList &argsIn)
{
    QStringList args = argsIn;
    rmtool::expectArgs(args, 2, QStringLiteral("copyfile SRC DST"));
    const int rc = copyFile(args.at(0), args.at(1));
    if (rc != 0)
        throw rmtool::Failure{QStringLiteral("copying %1 failed with rc=%2").arg(args.at(0)).arg(rc)};
    std::printf("bytes: %lld\n", static_cast<long long>(fileSize(args.at(1))));
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("copyfile", "copyfile SRC DST", copyfile);
