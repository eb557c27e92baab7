#pragma once
// A folder in which nothing can be made, renamed or deleted while the object lives: what a
// folder without write permission is to a normal user. root ignores permissions, and CI runs
// as root, so for root the folder is mounted read-only over itself, in the test program's own
// mount namespace (enterOwnMountNamespace, from the test main), where a program that dies
// leaves no mount behind; failing that it is made immutable. locked() says whether making a
// file in it really fails; where nothing works (root without the rights to mount or to
// change file flags) a test skips with reason().

#include <QString>

namespace rmtest {

// Moves this process into a mount namespace of its own, with no mount propagating back, so
// that what its tests mount is gone when it ends. Only root may; called before any thread
// starts, since a namespace is a thread's. True when the process has one of its own.
bool enterOwnMountNamespace();
bool inOwnMountNamespace();

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // True when a file cannot be made in the folder now.
    bool locked() const;
    // How it was locked, or why it could not be.
    QString reason() const { return _reason; }
    // Writable again (the destructor does it too).
    void unlock();

private:
    enum class How { None, Permissions, Mount, Immutable };
    QString _path;
    How _how = How::None;
    QString _reason;
};

} // namespace rmtest
