#include "basic/sysinfo.h"

#include <QSysInfo>
#include <cmath>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace {

// A query that is cached only once it succeeded: a failing first call tries again later.
class CachedText {
public:
    template <typename F>
    QString get(F query)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_value.isEmpty())
            _value = query();
        return _value;
    }

private:
    std::mutex _mutex;
    QString _value;
};

} // namespace

QString hostName()
{
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(buf);
}

QString computerName()
{
    static CachedText cache;
    return cache.get([] { return hostName().section(QLatin1Char('.'), 0, 0); });
}

QString userName()
{
    static CachedText cache;
    return cache.get([] {
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        QByteArray buf(size > 0 ? int(size) : 16384, '\0');
        passwd pw{};
        passwd *result = nullptr;
        if (getpwuid_r(geteuid(), &pw, buf.data(), std::size_t(buf.size()), &result) == 0 && result && pw.pw_name)
            return QString::fromLocal8Bit(pw.pw_name);
        // Containers may run under a uid without a passwd entry.
        return qEnvironmentVariable("USER");
    });
}

bool isWindows7OrLater()
{
    return true;
}

bool isWindows8OrLater()
{
    return true;
}
