#include "basic/log.h"

#include <QDateTime>
#include <QFile>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct LogState {
    std::mutex mutex;
    QString path;
    FILE *file = nullptr;
};

LogState &state()
{
    static LogState s;
    return s;
}

std::string vformat(const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::string out(std::size_t(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(std::size_t(n));
    return out;
}

// Appends one whole entry; the caller holds the mutex, so entries never interleave.
void writeEntry(LogState &s, const std::string &message)
{
    if (s.path.isEmpty())
        return;
    if (!s.file) {
        s.file = std::fopen(QFile::encodeName(s.path).constData(), "a");
        if (!s.file)
            return; // dropped; the next entry tries again
        std::fputs("\n=================================================================\n", s.file);
    }
    const QByteArray stamp = QDateTime::currentDateTime().toString("dd.MM.yy hh:mm:ss:zzz").toLatin1();
    std::fprintf(s.file, "%s: %s\n", stamp.constData(), message.c_str());
    std::fflush(s.file);
}

} // namespace

void logMessage(const char *format, ...)
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.path.isEmpty())
        return;
    va_list args;
    va_start(args, format);
    const std::string message = vformat(format, args);
    va_end(args);
    writeEntry(s, message);
}

void setLogPath(const QString &path)
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.path == path)
        return;
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.path = path;
}

QString logPath()
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.path;
}

QString qualifiedFunctionName(const char *prettyFunction)
{
    // "int ns::Clip::set(int) const" -> "ns::Clip::set": cut the parameter list, then the
    // return type (the last blank outside template brackets before the name). Functions in
    // an unnamed namespace carry "(anonymous namespace)::", whose parentheses and blank
    // belong to the name.
    static const QLatin1String anonymous("(anonymous namespace)");
    const QString pf = QString::fromLatin1(prettyFunction);
    int paren = -1, depth = 0;
    for (int i = 0; i < pf.size(); ++i) {
        const QChar c = pf.at(i);
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && QStringView(pf).mid(i).startsWith(anonymous)) {
            i += anonymous.size() - 1;
        } else if (c == '(' && depth == 0) {
            // "operator()" keeps its own parentheses
            if (pf.mid(i - 8, 8) == QLatin1String("operator") && pf.mid(i, 2) == QLatin1String("()")) {
                ++i;
                continue;
            }
            paren = i;
            break;
        }
    }
    QString head = paren >= 0 ? pf.left(paren) : pf;
    depth = 0;
    for (int i = head.size() - 1; i >= 0; --i) {
        const QChar c = head.at(i);
        if (c == '>' || c == ')')
            ++depth;
        else if (c == '<' || c == '(')
            --depth;
        else if (c == ' ' && depth == 0)
            return head.mid(i + 1);
    }
    return head;
}

namespace {

// The log names a source file by its folder below src ("doc/clip/ClipDoc.cpp"). The build maps
// absolute source paths away, but a compiler cache may hand the compiler paths relative to
// the build folder ("../src/doc/clip/ClipDoc.cpp"), which that mapping does not catch.
const char *sourceName(const char *file)
{
    const char *p = file;
    for (;;) {
        if (std::strncmp(p, "../", 3) == 0)
            p += 3;
        else if (std::strncmp(p, "./", 2) == 0)
            p += 2;
        else
            break;
    }
    if (p[0] == '/') {
        const char *last = nullptr;
        for (const char *q = std::strstr(p, "/src/"); q; q = std::strstr(q + 1, "/src/"))
            last = q;
        return last ? last + 5 : p;
    }
    if (std::strncmp(p, "src/", 4) == 0)
        p += 4;
    return p;
}

} // namespace

void logFailure(const char *file, int line, const char *prettyFunction, const char *expr, int rc)
{
    logMessage("%s(%d):%s(): %s fails with rc=%d", sourceName(file), line,
               qualifiedFunctionName(prettyFunction).toUtf8().constData(), expr, rc);
}
