// A program with the real-time probe compiled in as a product build compiles it (optimised,
// no sanitizer): it must start, allocate from several threads and see the probe resolved.
// The first malloc reaches the probe before anything else ran, as in a program whose
// libraries allocate while they are loaded.
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int rtprobe_resolved(void);

static void *churn(void *arg)
{
    for (int i = 1; i < 2000; ++i) {
        char *volatile p = malloc((size_t)i);
        memset(p, 1, (size_t)i);
        p = realloc(p, (size_t)i * 2);
        free(p);
        void *volatile q = calloc((size_t)i, 4);
        free(q);
    }
    return arg;
}

__attribute__((constructor)) static void early(void)
{
    void *volatile p = malloc(24);
    free(p);
}

int main(void)
{
    pthread_t threads[4];
    for (int i = 0; i < 4; ++i)
        pthread_create(&threads[i], NULL, churn, NULL);
    for (int i = 0; i < 4; ++i)
        pthread_join(threads[i], NULL);
    if (!rtprobe_resolved()) {
        fprintf(stderr, "the probe did not resolve the allocator\n");
        return 1;
    }
    puts("started");
    return 0;
}
