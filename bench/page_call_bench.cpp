// The bridge's reading of a page call: a small call as the transport writes
// it, read whole as when it is admitted, and a call with a large text
// argument read as far as a refusal needs. Counts the bytes allocated.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/page_call.h"

namespace {
std::atomic<std::size_t> allocated{0};
}  // namespace

// The benchmarks run on one thread: a plain (unlocked) sum is enough.
void* operator new(std::size_t size) {
    allocated.store(allocated.load(std::memory_order_relaxed) + size, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const std::string kHead = R"({"key":"0123456789abcdefghij0123456789ab","cmd":"plugin:fs|write_file","args":)";

template <class Read>
void measure(benchmark::State& state, const std::string& message, Read read) {
    const std::size_t before = allocated.load();
    for (auto _ : state) benchmark::DoNotOptimize(read(message));
    state.counters["bytes allocated"] =
        benchmark::Counter(static_cast<double>(allocated.load() - before), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

void AdmittedSmallCall(benchmark::State& state) {
    measure(state, kHead + R"({"path":"notes/today.txt","data":[104,101,108,108,111],"options":{"append":true}}})",
            [](const std::string& text) {
                auto call = trellis::readPageCall(text);
                return call ? trellis::readArguments(*call) : std::nullopt;
            });
}
BENCHMARK(AdmittedSmallCall);

void AdmittedCallWithNoArguments(benchmark::State& state) {
    measure(state, kHead + "{}}", [](const std::string& text) {
        auto call = trellis::readPageCall(text);
        return call ? trellis::readArguments(*call) : std::nullopt;
    });
}
BENCHMARK(AdmittedCallWithNoArguments);

// What a refusal reads of a call with a text argument of state.range(0) MiB.
void RefusedLargeCall(benchmark::State& state) {
    const std::string message = kHead + R"({"data":")" + std::string(state.range(0) << 20, 'x') + "\"}}";
    measure(state, message, [](const std::string& text) { return trellis::readPageCall(text); });
}
BENCHMARK(RefusedLargeCall)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
