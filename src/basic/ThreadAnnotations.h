#pragma once
// Qt's thread waits (QThread::wait, QWaitCondition) run inside a library that
// ThreadSanitizer does not instrument, so it cannot see that everything a finished thread
// did happens before the wait for it returns. The thread calls threadWorkDone as its last
// step, the waiter threadWorkSeen once the wait has returned; elsewhere both are nothing.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
inline void threadWorkDone(const void *thread)
{
    __tsan_release(const_cast<void *>(thread));
}
inline void threadWorkSeen(const void *thread)
{
    __tsan_acquire(const_cast<void *>(thread));
}
#else
inline void threadWorkDone(const void *) {}
inline void threadWorkSeen(const void *) {}
#endif
