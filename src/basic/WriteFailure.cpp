// The reason of a failed write, kept per thread until the caller tells the user.

#include "basic/WriteFailure.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace {
thread_local int lastFailure = 0;
} // namespace

int writeFailed(int code)
{
    noteWriteFailure(errno);
    return code;
}

void noteWriteFailure(int errnum)
{
    if (errnum != 0 && errnum != EINTR)
        lastFailure = errnum;
}

int lastWriteFailure() { return lastFailure; }

void clearWriteFailure() { lastFailure = 0; }

bool isDiskFull(int errnum) { return errnum == ENOSPC || errnum == EDQUOT; }

QString writeFailureInWords(int errnum)
{
    if (errnum == 0)
        return QString();
    if (isDiskFull(errnum))
        return QCoreApplication::translate("WriteFailure", "Kein Platz mehr auf dem Datenträger");
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return QString::fromLocal8Bit(strerror_r(errnum, buffer, sizeof buffer));
}

QString withFailureReason(const QString &text, int errnum)
{
    const QString reason = writeFailureInWords(errnum);
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}
