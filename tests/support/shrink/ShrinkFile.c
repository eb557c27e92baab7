// Cuts one file short at the moment a program starts on its content: right after the program
// maps it, or before its first read. Loaded with LD_PRELOAD into a program under test, it is
// the other program that truncates a document while it is being opened, at the worst moment
// and every time. RM_SHRINK_PATH names the file (its canonical path), RM_SHRINK_TO the length
// it is cut to (0 when unset). It acts once; every other call goes on to the C library.
// Built without the sanitizers, so that it loads into the Release programs as well.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

static int g_done;

static int isTheFile(int fd)
{
    if (g_done || fd < 0)
        return 0;
    const char *want = getenv("RM_SHRINK_PATH");
    if (!want || !*want)
        return 0;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return strcmp(path, want) == 0;
}

static void cutShort(void)
{
    g_done = 1;
    const char *to = getenv("RM_SHRINK_TO");
    if (truncate(getenv("RM_SHRINK_PATH"), to ? atoll(to) : 0) != 0)
        perror("ShrinkFile: truncate");
}

void *mmap(void *addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    static void *(*real)(void *, size_t, int, int, int, off_t);
    if (!real)
        real = (void *(*)(void *, size_t, int, int, int, off_t))dlsym(RTLD_NEXT, "mmap");
    void *p = real(addr, length, prot, flags, fd, offset);
    if (p != MAP_FAILED && !(flags & MAP_ANONYMOUS) && isTheFile(fd))
        cutShort();
    return p;
}

void *mmap64(void *addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    return mmap(addr, length, prot, flags, fd, offset);
}

ssize_t read(int fd, void *buffer, size_t count)
{
    static ssize_t (*real)(int, void *, size_t);
    if (!real)
        real = (ssize_t(*)(int, void *, size_t))dlsym(RTLD_NEXT, "read");
    if (isTheFile(fd))
        cutShort();
    return real(fd, buffer, count);
}

ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    static ssize_t (*real)(int, void *, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, void *, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    if (isTheFile(fd))
        cutShort();
    return real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void *buffer, size_t count, off_t offset)
{
    static ssize_t (*real)(int, void *, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, void *, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
    if (isTheFile(fd))
        cutShort();
    return real(fd, buffer, count, offset);
}
