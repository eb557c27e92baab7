// The C side of the real-time probes: counting forwarders for the allocation and waiting
// lock entry points of libc. Written in C so the definitions match libc's declarations
// exactly. See RtProbe.h.

#define _GNU_SOURCE
// The forwarders define open and read themselves: no inline fortified wrappers of them.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <linux/futex.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

// Initial-exec TLS of the program itself never allocates, so the hooks may use it from the
// first malloc on.
__thread int rtprobe_active __attribute__((tls_model("initial-exec")));
__thread uint64_t rtprobe_allocations __attribute__((tls_model("initial-exec")));
__thread uint64_t rtprobe_frees __attribute__((tls_model("initial-exec")));
__thread uint64_t rtprobe_lockWaits __attribute__((tls_model("initial-exec")));
__thread uint64_t rtprobe_blockingCalls __attribute__((tls_model("initial-exec")));

// ThreadSanitizer takes the allocator and the lock calls for itself before any constructor
// runs, and a forwarder in front of it crashes at start; there the probes count nothing.
#ifndef RM_RTPROBE_NO_HOOKS

#define COUNT(counter)                \
    do {                              \
        if (rtprobe_active)           \
            ++rtprobe_##counter;      \
    } while (0)

// dlsym may allocate while the real allocator is looked up (its error text, for one); those
// few bytes come from here and are never given back. Threads may meet here before the
// allocator is known, so the area is taken with an atomic add.
static char boot[1 << 16] __attribute__((aligned(64)));
static size_t bootUsed;

// Where the allocator lookup stands. The state is shared by every thread and read by each
// allocation, so it is an atomic with acquire and release ordering: the hooks that see READY
// see every real_* pointer, and a call that enters while the lookup runs (dlsym allocating,
// in this thread or another) is answered from the boot area instead of looking up again.
// A plain flag was not enough: the optimiser may move its store past the dlsym calls, and
// the recursion then never ended (a segfault at start in every optimised program).
enum { UNRESOLVED = 0, RESOLVING = 1, READY = 2 };
static int allocatorState;

static void *bootAlloc(size_t n)
{
    if (n > sizeof boot)
        return NULL;
    n = (n + 63) & ~(size_t)63;
    const size_t at = __atomic_fetch_add(&bootUsed, n, __ATOMIC_RELAXED);
    if (at + n > sizeof boot)
        abort();
    return boot + at;
}

static int inBoot(const void *p)
{
    return (const char *)p >= boot && (const char *)p < boot + sizeof boot;
}

static void *(*real_malloc)(size_t);
static void *(*real_calloc)(size_t, size_t);
static void *(*real_realloc)(void *, size_t);
static void *(*real_reallocarray)(void *, size_t, size_t);
static void (*real_free)(void *);
static int (*real_posix_memalign)(void **, size_t, size_t);
static void *(*real_aligned_alloc)(size_t, size_t);
static void *(*real_memalign)(size_t, size_t);
static void *(*real_valloc)(size_t);
static void *(*real_pvalloc)(size_t);

// Is a sanitizer that intercepts the allocator compiled into this program?
#if defined(__SANITIZE_ADDRESS__)
#define RTPROBE_SANITIZER_INTERCEPTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RTPROBE_SANITIZER_INTERCEPTS 1
#endif
#endif

#ifdef RTPROBE_SANITIZER_INTERCEPTS
// The function these hooks stand in front of: the sanitizer's interceptor. A sanitizer
// runtime linked statically into the program (clang's) sits in the program itself, behind
// these hooks, so "next" would be libc's and memory from the sanitizer's allocator would reach
// libc's free. This runs inside the sanitizer's own start-up, so it keeps no arrays on the
// stack (they would come from the sanitizer's fake stack, not there yet).
static void *lookupReal(const char *interceptor, const char *name)
{
    void *f = dlsym(RTLD_DEFAULT, interceptor);
    return f ? f : dlsym(RTLD_NEXT, name);
}
#define LOOKUP_REAL(name) lookupReal("__interceptor_" #name, #name)
#else
// Without a sanitizer the next definition is libc's; a lookup of a name that does not exist
// would only make dlsym allocate its error text.
#define LOOKUP_REAL(name) dlsym(RTLD_NEXT, #name)
#endif

static void resolveAllocator(void)
{
    real_calloc = (void *(*)(size_t, size_t))LOOKUP_REAL(calloc);
    real_realloc = (void *(*)(void *, size_t))LOOKUP_REAL(realloc);
    real_reallocarray = (void *(*)(void *, size_t, size_t))LOOKUP_REAL(reallocarray);
    real_free = (void (*)(void *))LOOKUP_REAL(free);
    real_posix_memalign = (int (*)(void **, size_t, size_t))LOOKUP_REAL(posix_memalign);
    real_aligned_alloc = (void *(*)(size_t, size_t))LOOKUP_REAL(aligned_alloc);
    real_memalign = (void *(*)(size_t, size_t))LOOKUP_REAL(memalign);
    real_valloc = (void *(*)(size_t))LOOKUP_REAL(valloc);
    real_pvalloc = (void *(*)(size_t))LOOKUP_REAL(pvalloc);
    real_malloc = (void *(*)(size_t))LOOKUP_REAL(malloc);
    if (!real_malloc || !real_calloc || !real_realloc || !real_free)
        abort(); // nothing to forward to: no program can run like this
}

// 1 when the real allocator may be called, 0 when this call must be answered from the boot
// area (the lookup is running, here or in another thread).
// No local has its address taken here: this may run before a sanitizer has mapped the
// memory that describes the stack.
static int allocatorReady(void)
{
    const int state = __atomic_load_n(&allocatorState, __ATOMIC_ACQUIRE);
    if (state == READY)
        return 1;
    if (state == RESOLVING)
        return 0;
    // A full barrier: the winner's lookup is ordered after the exchange.
    const int was = __sync_val_compare_and_swap(&allocatorState, UNRESOLVED, RESOLVING);
    if (was == UNRESOLVED) {
        resolveAllocator();
        __atomic_store_n(&allocatorState, READY, __ATOMIC_RELEASE);
        return 1;
    }
    return was == READY; // another thread won: ready if it finished meanwhile
}

// The allocation forwarders hand the call on as a tail call, leaving no frame of their own:
// the allocator then records the forwarder's caller as the caller of malloc. LeakSanitizer
// counts memory the dynamic linker allocates as reachable only when it finds the linker
// there; behind a forwarder's frame, each library a program loaded and kept became a leak
// matched against the suppressions at exit, which started a symbolizer process every time.
#if defined(__has_attribute)
#if __has_attribute(musttail)
#define TAIL_CALL __attribute__((musttail)) return
#endif
#endif
#ifndef TAIL_CALL
#define TAIL_CALL return
#endif

#define ENSURE_ALLOCATOR(bootResult)      \
    do {                                  \
        if (!allocatorReady())            \
            return bootResult;            \
    } while (0)

static void *bootCalloc(size_t n, size_t size)
{
    size_t bytes;
    if (__builtin_mul_overflow(n, size, &bytes))
        return NULL;
    return bootAlloc(bytes); // the boot area is zero and never reused
}

// A block of the boot area moved to new memory: its size is unknown, so as much is copied as
// the area holds behind it.
static void *moveFromBoot(void *to, const void *p, size_t n)
{
    if (to) {
        const size_t left = (size_t)(boot + sizeof boot - (const char *)p);
        memcpy(to, p, n < left ? n : left);
    }
    return to;
}

void *malloc(size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    TAIL_CALL real_malloc(n);
}

void *calloc(size_t n, size_t size)
{
    ENSURE_ALLOCATOR(bootCalloc(n, size));
    COUNT(allocations);
    TAIL_CALL real_calloc(n, size);
}

void *realloc(void *p, size_t n)
{
    if (!allocatorReady())
        return inBoot(p) ? moveFromBoot(bootAlloc(n), p, n) : p ? NULL : bootAlloc(n);
    if (inBoot(p)) {
        COUNT(allocations);
        return moveFromBoot(real_malloc(n), p, n);
    }
    if (p && n == 0)
        COUNT(frees);
    else
        COUNT(allocations);
    TAIL_CALL real_realloc(p, n);
}

void *reallocarray(void *p, size_t n, size_t size)
{
    ENSURE_ALLOCATOR(p ? NULL : bootCalloc(n, size));
    COUNT(allocations);
    TAIL_CALL real_reallocarray(p, n, size);
}

void free(void *p)
{
    if (!p || inBoot(p))
        return;
    if (!allocatorReady())
        return; // not ours to free while the lookup runs: kept rather than handed to nothing
    COUNT(frees);
    real_free(p);
}

int posix_memalign(void **out, size_t alignment, size_t n)
{
    ENSURE_ALLOCATOR(ENOMEM);
    COUNT(allocations);
    TAIL_CALL real_posix_memalign(out, alignment, n);
}

void *aligned_alloc(size_t alignment, size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    TAIL_CALL real_aligned_alloc(alignment, n);
}

void *memalign(size_t alignment, size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    TAIL_CALL real_memalign(alignment, n);
}

void *valloc(size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    TAIL_CALL real_valloc(n);
}

void *pvalloc(size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    TAIL_CALL real_pvalloc(n);
}

// A forwarder's first call looks its function up. Under a sanitizer the lookup of an
// interceptor the sanitizer does not have fails, and the failing dlsym allocates and frees
// its error text: the probe's own work, not the probed code's, so it is not counted.
#define UNCOUNTED(expr)                  \
    ({                                   \
        const int was_ = rtprobe_active; \
        rtprobe_active = 0;              \
        void *r_ = (void *)(expr);       \
        rtprobe_active = was_;           \
        r_;                              \
    })

// Waiting lock calls: looked up on first use (no allocation is needed by then). Two threads
// may look up at once; both find the same function.
#define FORWARD(ret, name, params, args)                                   \
    ret name params                                                        \
    {                                                                      \
        static ret(*real) params;                                          \
        ret(*f) params = __atomic_load_n(&real, __ATOMIC_RELAXED);         \
        if (!f) {                                                          \
            f = (ret(*) params)UNCOUNTED(LOOKUP_REAL(name));               \
            __atomic_store_n(&real, f, __ATOMIC_RELAXED);                  \
        }                                                                  \
        COUNT(lockWaits);                                                  \
        return f args;                                                     \
    }

FORWARD(int, pthread_mutex_lock, (pthread_mutex_t * m), (m))
FORWARD(int, pthread_mutex_timedlock, (pthread_mutex_t * m, const struct timespec *t), (m, t))
FORWARD(int, pthread_mutex_clocklock, (pthread_mutex_t * m, clockid_t c, const struct timespec *t), (m, c, t))
FORWARD(int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
FORWARD(int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
FORWARD(int, pthread_rwlock_timedrdlock, (pthread_rwlock_t * l, const struct timespec *t), (l, t))
FORWARD(int, pthread_rwlock_timedwrlock, (pthread_rwlock_t * l, const struct timespec *t), (l, t))
FORWARD(int, pthread_rwlock_clockrdlock, (pthread_rwlock_t * l, clockid_t c, const struct timespec *t), (l, c, t))
FORWARD(int, pthread_rwlock_clockwrlock, (pthread_rwlock_t * l, clockid_t c, const struct timespec *t), (l, c, t))
FORWARD(int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t *m), (c, m))
FORWARD(int, pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t *m, const struct timespec *t), (c, m, t))
FORWARD(int, pthread_cond_clockwait,
        (pthread_cond_t * c, pthread_mutex_t *m, clockid_t k, const struct timespec *t), (c, m, k, t))
FORWARD(int, sem_wait, (sem_t * s), (s))
FORWARD(int, sem_timedwait, (sem_t * s, const struct timespec *t), (s, t))
FORWARD(int, sem_clockwait, (sem_t * s, clockid_t c, const struct timespec *t), (s, c, t))

// Sleeps and the system calls that may block: file and pipe I/O, opening and syncing files,
// waiting for descriptors. They count whether they block this time or not; the audio thread
// has no business with any of them.
#define FORWARD_BLOCKING(ret, name, params, args)                          \
    ret name params                                                        \
    {                                                                      \
        static ret(*real) params;                                          \
        ret(*f) params = __atomic_load_n(&real, __ATOMIC_RELAXED);         \
        if (!f) {                                                          \
            f = (ret(*) params)UNCOUNTED(LOOKUP_REAL(name));               \
            __atomic_store_n(&real, f, __ATOMIC_RELAXED);                  \
        }                                                                  \
        COUNT(blockingCalls);                                              \
        return f args;                                                     \
    }

FORWARD_BLOCKING(ssize_t, read, (int fd, void *buf, size_t n), (fd, buf, n))
FORWARD_BLOCKING(ssize_t, write, (int fd, const void *buf, size_t n), (fd, buf, n))
FORWARD_BLOCKING(ssize_t, pread64, (int fd, void *buf, size_t n, off64_t at), (fd, buf, n, at))
FORWARD_BLOCKING(ssize_t, pwrite64, (int fd, const void *buf, size_t n, off64_t at), (fd, buf, n, at))
FORWARD_BLOCKING(ssize_t, readv, (int fd, const struct iovec *v, int n), (fd, v, n))
FORWARD_BLOCKING(ssize_t, writev, (int fd, const struct iovec *v, int n), (fd, v, n))
FORWARD_BLOCKING(int, fsync, (int fd), (fd))
FORWARD_BLOCKING(int, fdatasync, (int fd), (fd))
FORWARD_BLOCKING(int, nanosleep, (const struct timespec *t, struct timespec *left), (t, left))
FORWARD_BLOCKING(int, clock_nanosleep, (clockid_t c, int flags, const struct timespec *t, struct timespec *left),
                 (c, flags, t, left))
FORWARD_BLOCKING(int, usleep, (useconds_t us), (us))
FORWARD_BLOCKING(unsigned, sleep, (unsigned s), (s))
FORWARD_BLOCKING(int, poll, (struct pollfd * fds, nfds_t n, int timeout), (fds, n, timeout))
FORWARD_BLOCKING(int, ppoll, (struct pollfd * fds, nfds_t n, const struct timespec *t, const sigset_t *mask),
                 (fds, n, t, mask))
FORWARD_BLOCKING(int, select, (int n, fd_set *r, fd_set *w, fd_set *e, struct timeval *t), (n, r, w, e, t))
FORWARD_BLOCKING(int, epoll_wait, (int fd, struct epoll_event *events, int n, int timeout), (fd, events, n, timeout))

// open takes its mode only with O_CREAT or O_TMPFILE; passing it always is what libc's own
// wrappers do.
#define FORWARD_OPEN(name, params, args)                                   \
    int name params                                                        \
    {                                                                      \
        static int (*real) params;                                         \
        int (*f) params = __atomic_load_n(&real, __ATOMIC_RELAXED);        \
        if (!f) {                                                          \
            f = (int (*) params)UNCOUNTED(LOOKUP_REAL(name));              \
            __atomic_store_n(&real, f, __ATOMIC_RELAXED);                  \
        }                                                                  \
        va_list ap;                                                        \
        va_start(ap, flags);                                               \
        const mode_t mode = (mode_t)va_arg(ap, int);                       \
        va_end(ap);                                                        \
        COUNT(blockingCalls);                                              \
        return f args;                                                     \
    }

FORWARD_OPEN(open, (const char *path, int flags, ...), (path, flags, mode))
FORWARD_OPEN(open64, (const char *path, int flags, ...), (path, flags, mode))
FORWARD_OPEN(openat, (int dir, const char *path, int flags, ...), (dir, path, flags, mode))
FORWARD_OPEN(openat64, (int dir, const char *path, int flags, ...), (dir, path, flags, mode))

// Futex waits through libc's generic syscall entry (QMutex, QWaitCondition, std::atomic
// waits of some libraries). Wakes do not count.
long syscall(long number, ...)
{
    static long (*real)(long, ...);
    long (*f)(long, ...) = __atomic_load_n(&real, __ATOMIC_RELAXED);
    if (!f) {
        f = (long (*)(long, ...))UNCOUNTED(dlsym(RTLD_NEXT, "syscall"));
        __atomic_store_n(&real, f, __ATOMIC_RELAXED);
    }
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);
    if (number == SYS_futex) {
        const int op = (int)a[1] & FUTEX_CMD_MASK;
        if (op == FUTEX_WAIT || op == FUTEX_WAIT_BITSET || op == FUTEX_LOCK_PI || op == FUTEX_WAIT_REQUEUE_PI
#ifdef FUTEX_LOCK_PI2
            || op == FUTEX_LOCK_PI2
#endif
        )
            COUNT(lockWaits);
    }
#ifdef SYS_futex_waitv
    if (number == SYS_futex_waitv)
        COUNT(lockWaits);
#endif
    return f(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

#endif // RM_RTPROBE_NO_HOOKS

int rtprobe_resolved(void)
{
#ifdef RM_RTPROBE_NO_HOOKS
    return 0;
#else
    return __atomic_load_n(&allocatorState, __ATOMIC_ACQUIRE) == READY;
#endif
}
