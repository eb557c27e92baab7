/*
 * Formats printf-style messages and passes the finished text to a log function that the host
 * installs, held in one atomic pointer.
 */
#include "PluginLog.h"

#include "file/FormatPlugin.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
std::atomic<FormatLogFunc> g_log{nullptr};
}

RM_FORMAT_PLUGIN_EXPORT void setAudioFormatLog(FormatLogFunc log)
{
    g_log.store(log);
}

void pluginLog(const char *format, ...)
{
    const FormatLogFunc log = g_log.load();
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    // Each vsnprintf uses up its va_list, so measuring takes the copy and formatting the original.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::string text(std::size_t(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(std::size_t(n));
        log(text.c_str());
    }
    va_end(args);
}
