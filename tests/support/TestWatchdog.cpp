/*
 * Ends a test program that hangs: a separate thread sleeps until a deadline and, once it passes,
 * either calls the callback that was set or kills the program's descendants and exits.
 * OnTestStart() arms it with a fresh deadline, testMadeProgress() pushes that deadline back
 * through a program-wide pointer, and disarm() switches it off. These changes are made under
 * _mutex and followed by a notify on _changed, so that the sleeping thread looks again.
 */
#include "TestWatchdog.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace rmtest {

// "90" gives 90, "5x" and "-1" give the default, "100000" is cut to 86400. "0" is kept, and a
// watchdog with a limit of zero is not armed.
int testTimeoutSeconds()
{
    const char *env = std::getenv("RM_TEST_TIMEOUT");
    if (!env || !*env)
        return kDefaultTestTimeoutSeconds;
    char *end = nullptr;
    const long seconds = std::strtol(env, &end, 10);
    if (*end != '\0' || seconds < 0)
        return kDefaultTestTimeoutSeconds;
    return int(std::min<long>(seconds, 24 * 3600));
}

namespace {

// The parent of every process of the machine, from /proc. Plain POSIX calls: the main thread
// may hang anywhere, inside Qt too.
std::multimap<pid_t, pid_t> childrenByParent()
{
    std::multimap<pid_t, pid_t> children;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return children;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char line[1024];
        const ssize_t n = ::read(fd, line, sizeof line - 1);
        ::close(fd);
        if (n <= 0)
            continue;
        line[n] = '\0';
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const char *close = std::strrchr(line, ')');
        // In "42 (a) b) S 7" the last parenthesis is the one before the state, so the blank after
        // S leads to 7. These checks keep close + 3 within the string.
        if (!close || close[1] == '\0' || close[2] == '\0')
            continue;
        const char *ppid = std::strchr(close + 3, ' ');
        if (ppid)
            children.emplace(pid_t(std::strtol(ppid + 1, nullptr, 10)), pid_t(pid));
    }
    ::closedir(proc);
    return children;
}

} // namespace

// Walks down from this process over one snapshot, taken before the first kill: a child whose
// parent dies gets a new parent and could no longer be found from here.
int killChildProcesses()
{
    const std::multimap<pid_t, pid_t> children = childrenByParent();
    std::vector<pid_t> found;
    std::vector<pid_t> parents{::getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            parents.push_back(it->second);
        }
    }
    int killed = 0;
    for (const pid_t pid : found)
        killed += ::kill(pid, SIGKILL) == 0;
    return killed;
}

// The thread starts inside the initializer list, so the members watch() uses must be declared
// before _thread.
TestWatchdog::TestWatchdog(std::chrono::milliseconds limit, int exitCode)
    : _limit(limit), _exitCode(exitCode), _thread([this] { watch(); })
{
}

TestWatchdog::~TestWatchdog()
{
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _changed.notify_all();
    _thread.join();
}

void TestWatchdog::arm(const std::string &what)
{
    {
        std::lock_guard lock(_mutex);
        _what = what;
        _until = std::chrono::steady_clock::now() + _limit;
        _armed = _limit.count() > 0;
    }
    _changed.notify_all();
}

namespace {
std::atomic<TestWatchdog *> programWatchdog{nullptr};
}

// The pointer is not owned: set it back to null before the watchdog is destroyed.
void TestWatchdog::setForProgram(TestWatchdog *watchdog)
{
    programWatchdog = watchdog;
}

void testMadeProgress()
{
    if (TestWatchdog *watchdog = programWatchdog.load())
        watchdog->madeProgress();
}

void TestWatchdog::madeProgress()
{
    {
        std::lock_guard lock(_mutex);
        if (!_armed)
            return;
        _until = std::chrono::steady_clock::now() + _limit;
    }
    _changed.notify_all();
}

void TestWatchdog::disarm()
{
    {
        std::lock_guard lock(_mutex);
        _armed = false;
    }
    _changed.notify_all();
}

void TestWatchdog::OnTestStart(const ::testing::TestInfo &info)
{
    arm(std::string("the test ") + info.test_suite_name() + "." + info.name());
}

void TestWatchdog::setOnExpiry(std::function<void(const std::string &)> onExpiry)
{
    std::lock_guard lock(_mutex);
    _onExpiry = std::move(onExpiry);
}

void TestWatchdog::watch()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        if (_stop)
            return;
        if (!_armed) {
            _changed.wait(lock);
            continue;
        }
        // A wake-up may come from a notify or by chance, and arm() may move the deadline just as
        // the old one runs out: only a deadline still armed and really past counts.
        if (_changed.wait_until(lock, _until) != std::cv_status::timeout || !_armed ||
            std::chrono::steady_clock::now() < _until)
            continue;
        _armed = false;
        if (_onExpiry) {
            auto onExpiry = _onExpiry;
            const std::string what = _what;
            // Unlocked so that the callback may call arm() or disarm(), which take the same mutex;
            // it works on copies made under the lock.
            lock.unlock();
            onExpiry(what);
            lock.lock();
            continue;
        }
        // The main thread may hang while it holds stdout's lock: the message goes straight
        // to the descriptor.
        const std::string message = "\n[ TIMEOUT  ] " + _what + " did not end within " +
                                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(_limit).count()) +
                                    " s; the program ends here (RM_TEST_TIMEOUT sets the limit)\n";
        [[maybe_unused]] const ssize_t written = ::write(2, message.data(), message.size());
        // Before the exit, after which the children would have another parent. _Exit then runs no
        // exit handlers or static destructors, which could wait for something the hung thread
        // holds.
        killChildProcesses();
        std::_Exit(_exitCode);
    }
}

} // namespace rmtest
