#include "Launch.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace rmtool {

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

void runElsewhere(char **argv)
{
    // The program's own path, as the kernel knows it: no QCoreApplication exists yet, and
    // argv[0] may be a bare name found through PATH.
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    self[n] = '\0';
    std::string path(self);
    path = path.substr(0, path.rfind('/') + 1) + "rmtool-window";
    execv(path.c_str(), argv);
    std::fprintf(stderr, "rmtool: %s cannot be started: %s\n", path.c_str(), std::strerror(errno));
}

} // namespace rmtool
