// The C side of the real-time probes: counting forwarders for the allocation and waiting
// lock entry points of libc. Written in C so the definitions match libc's declarations
// exactly. See RtProbe.h.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// Initial-exec TLS of the program itself never allocates, so the hooks may use it from the
// first malloc on.
__thread int rtprobe_active __attribute__((tls_model("initial-exec")));
__thread uint64_t rtprobe_allocations __attribute__((tls_model("initial-exec")));
__thread uint64_t rtprobe_frees __attribute__((tls_model("initial-exec")));
__thread uint64_t rtprobe_lockWaits __attribute__((tls_model("initial-exec")));

// ThreadSanitizer takes the allocator and the lock calls for itself before any constructor
// runs, and a forwarder in front of it crashes at start; there the probes count nothing.
#ifndef RM_RTPROBE_NO_HOOKS

#define COUNT(counter)                \
    do {                              \
        if (rtprobe_active)           \
            ++rtprobe_##counter;      \
    } while (0)

// dlsym may allocate while the real allocator is looked up; those few bytes come from here
// and are never given back.
static char boot[1 << 16] __attribute__((aligned(64)));
static size_t bootUsed;
static int resolving;

static void *bootAlloc(size_t n)
{
    n = (n + 63) & ~(size_t)63;
    if (bootUsed + n > sizeof boot)
        abort();
    void *p = boot + bootUsed;
    bootUsed += n;
    return p;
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

// The function these hooks stand in front of: a sanitizer's interceptor where one is linked in,
// else the next definition after the program. A sanitizer runtime linked statically into the
// program (clang's) sits in the program itself, behind these hooks, so "next" would be libc's
// and memory from the sanitizer's allocator would reach libc's free. This runs inside the
// sanitizer's own start-up, so it keeps no arrays on the stack (they would come from the
// sanitizer's fake stack, not there yet).
static void *lookupReal(const char *interceptor, const char *name)
{
    void *f = dlsym(RTLD_DEFAULT, interceptor);
    return f ? f : dlsym(RTLD_NEXT, name);
}
#define LOOKUP_REAL(name) lookupReal("__interceptor_" #name, #name)

static void resolveAllocator(void)
{
    resolving = 1;
    real_calloc = (void *(*)(size_t, size_t))LOOKUP_REAL(calloc);
    real_realloc = (void *(*)(void *, size_t))LOOKUP_REAL(realloc);
    real_reallocarray = (void *(*)(void *, size_t, size_t))LOOKUP_REAL(reallocarray);
    real_free = (void (*)(void *))LOOKUP_REAL(free);
    real_posix_memalign = (int (*)(void **, size_t, size_t))LOOKUP_REAL(posix_memalign);
    real_aligned_alloc = (void *(*)(size_t, size_t))LOOKUP_REAL(aligned_alloc);
    real_memalign = (void *(*)(size_t, size_t))LOOKUP_REAL(memalign);
    real_valloc = (void *(*)(size_t))LOOKUP_REAL(valloc);
    real_pvalloc = (void *(*)(size_t))LOOKUP_REAL(pvalloc);
    // malloc last: it is the flag that the others are there.
    real_malloc = (void *(*)(size_t))LOOKUP_REAL(malloc);
    resolving = 0;
}

#define ENSURE_ALLOCATOR(bootResult)      \
    do {                                  \
        if (!real_malloc) {               \
            if (resolving)                \
                return bootResult;        \
            resolveAllocator();           \
        }                                 \
    } while (0)

void *malloc(size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    return real_malloc(n);
}

void *calloc(size_t n, size_t size)
{
    ENSURE_ALLOCATOR(bootAlloc(n * size)); // the boot area is zero and never reused
    COUNT(allocations);
    return real_calloc(n, size);
}

void *realloc(void *p, size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    if (inBoot(p)) {
        COUNT(allocations);
        void *q = real_malloc(n);
        if (q) {
            size_t left = (size_t)(boot + sizeof boot - (char *)p);
            memcpy(q, p, n < left ? n : left);
        }
        return q;
    }
    if (p && n == 0)
        COUNT(frees);
    else
        COUNT(allocations);
    return real_realloc(p, n);
}

void *reallocarray(void *p, size_t n, size_t size)
{
    ENSURE_ALLOCATOR(bootAlloc(n * size));
    COUNT(allocations);
    return real_reallocarray(p, n, size);
}

void free(void *p)
{
    if (!p || inBoot(p))
        return;
    COUNT(frees);
    real_free(p);
}

int posix_memalign(void **out, size_t alignment, size_t n)
{
    ENSURE_ALLOCATOR(ENOMEM);
    COUNT(allocations);
    return real_posix_memalign(out, alignment, n);
}

void *aligned_alloc(size_t alignment, size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    return real_aligned_alloc(alignment, n);
}

void *memalign(size_t alignment, size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    return real_memalign(alignment, n);
}

void *valloc(size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    return real_valloc(n);
}

void *pvalloc(size_t n)
{
    ENSURE_ALLOCATOR(bootAlloc(n));
    COUNT(allocations);
    return real_pvalloc(n);
}

// Waiting lock calls: looked up on first use (no allocation is needed by then).
#define FORWARD(ret, name, params, args)                                   \
    ret name params                                                        \
    {                                                                      \
        static ret(*real) params;                                          \
        if (!real)                                                         \
            real = (ret(*) params)LOOKUP_REAL(name);                       \
        COUNT(lockWaits);                                                  \
        return real args;                                                  \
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

// Futex waits through libc's generic syscall entry (QMutex, QWaitCondition, std::atomic
// waits of some libraries). Wakes do not count.
long syscall(long number, ...)
{
    static long (*real)(long, ...);
    if (!real)
        real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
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
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

#endif // RM_RTPROBE_NO_HOOKS

int rtprobe_resolved(void)
{
#ifdef RM_RTPROBE_NO_HOOKS
    return 0;
#else
    return real_malloc != 0;
#endif
}
