// generateAppContext end to end, and the grant lookup next to a bare find in
// the same map (goal: the lookup within twice the find).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "lib/generate_app_context.h"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

// Counts every allocation of the process; the benchmarks read the difference.
// The benchmarks run on one thread, so a plain (unlocked) increment is enough
// and keeps the counting out of the lookup figures.
void* operator new(std::size_t size) {
    allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void GenerateAppContext(benchmark::State& state) {
    std::size_t before = allocations.load();
    for (auto _ : state) {
        auto context = quorvane::generateAppContext(quorvane::EmbeddedAssetSet{});
        benchmark::DoNotOptimize(context);
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(GenerateAppContext)->Unit(benchmark::kMicrosecond);

const trellis::AccessAuthority& authority() {
    static const auto context = quorvane::generateAppContext(quorvane::EmbeddedAssetSet{});
    return context.permissionAuthority;
}

constexpr std::string_view kHitOneGrant = "plugin:dialog|message";
constexpr std::string_view kHitTwoGrants = "plugin:window|title";
constexpr std::string_view kMiss = "plugin:window|set_title";

void Lookup(benchmark::State& state, std::string_view identifier) {
    const auto& table = authority();
    const auto origin = trellis::CallerOrigin::local("trellis://localhost/index.html");
    std::size_t before = allocations.load();
    for (auto _ : state) {
        auto grants = table.lookup(identifier, "main", "main", origin);
        benchmark::DoNotOptimize(grants);
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BareMapFind(benchmark::State& state, std::string_view identifier) {
    const auto& map = authority().allowGrants();
    for (auto _ : state) {
        auto found = map.find(identifier);
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK_CAPTURE(Lookup, hit_one_grant, kHitOneGrant);
BENCHMARK_CAPTURE(BareMapFind, hit_one_grant, kHitOneGrant);
BENCHMARK_CAPTURE(Lookup, hit_two_grants, kHitTwoGrants);
BENCHMARK_CAPTURE(BareMapFind, hit_two_grants, kHitTwoGrants);
BENCHMARK_CAPTURE(Lookup, miss, kMiss);
BENCHMARK_CAPTURE(BareMapFind, miss, kMiss);

}  // namespace

BENCHMARK_MAIN();
