/*
 * Keeps the process-wide version text, language code and list of start-up hooks behind one mutex.
 * The text accessors copy values in and out under the lock through a member pointer, while the
 * hook runner takes the lock anew for each index, so hooks appended during a run are still reached
 * in the same run.
 */
#include "basic/startup.h"

#include "basic/log.h"

#include <mutex>
#include <vector>

namespace {

struct StartupState {
    std::mutex mutex;
    QString version;
    QString language;
    struct Hook {
        QString name;
        StartupStep step;
        bool done = false;
    };
    std::vector<Hook> hooks;
};

StartupState &startupState()
{
    // Built on first use, so a hook added from another source file's static initialiser finds it
    // constructed.
    static StartupState s;
    return s;
}

QString readText(QString StartupState::*field)
{
    StartupState &s = startupState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.*field;
}

void writeText(QString StartupState::*field, const QString &value)
{
    StartupState &s = startupState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.*field = value;
}

} // namespace

QString versionString()
{
    return readText(&StartupState::version);
}

void setVersionString(const QString &version)
{
    writeText(&StartupState::version, version);
}

QString currentLanguageCode()
{
    return readText(&StartupState::language);
}

void setCurrentLanguageCode(const QString &code)
{
    writeText(&StartupState::language, code);
}

QLocale currentLanguageLocale()
{
    const QString code = currentLanguageCode();
    return code.isEmpty() ? QLocale(QLocale::German) : QLocale(code);
}

void addStartupHook(const QString &name, StartupStep step)
{
    StartupState &s = startupState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hooks.push_back({name, std::move(step), false});
}

int registerClipTypesAndCodecs()
{
    StartupState &s = startupState();
    for (std::size_t i = 0;; ++i) {
        StartupStep step;
        QString name;
        {
            // The lock is not held while a step runs: a step may add hooks of its own.
            std::lock_guard<std::mutex> lock(s.mutex);
            if (i >= s.hooks.size())
                return 0;
            if (s.hooks[i].done)
                continue;
            // Set before the step runs, so a step that fails is not tried again by a later call,
            // and a nested call skips it.
            s.hooks[i].done = true;
            // Copied out, since a hook added by the running step can reallocate the vector.
            step = s.hooks[i].step;
            name = s.hooks[i].name;
        }
        const int rc = step ? step() : 0;
        if (rc != 0) {
            RM_LOG_FAILURE(name.toUtf8().constData(), rc);
            return rc;
        }
    }
}
