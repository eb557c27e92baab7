// Copy and release of the intrusive ref_ptr against std::shared_ptr: documents are passed
// around by reference on every edit and every engine block, so the count must stay cheap.
#include "basic/ref_ptr.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <thread>

namespace {

// libstdc++ counts shared_ptr references without atomics while the process has never
// started a thread; the editor always runs several, so start one before measuring.
const bool s_threaded = [] {
    std::thread([] {}).join();
    return true;
}();

struct Counted : ref_base {
    int value = 1;
};

void BM_RefPtrCopyRelease(benchmark::State &state)
{
    ref_ptr<Counted> source(new Counted);
    for (auto _ : state) {
        ref_ptr<Counted> copy(source);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_RefPtrCopyRelease);

void BM_SharedPtrCopyRelease(benchmark::State &state)
{
    auto source = std::make_shared<Counted>();
    for (auto _ : state) {
        std::shared_ptr<Counted> copy(source);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_SharedPtrCopyRelease);

} // namespace

BENCHMARK_MAIN();
