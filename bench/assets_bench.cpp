// Serving the start page (asset get with its Brotli decode, plus policy
// completion) against the floor of a bare Brotli decode of the same bytes.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <vector>

#include "core/asset_server.h"
#include "core/csp_completion.h"
#include "lib/build_values.h"
#include "lib/embedded_asset_set.h"
#include "manifest/app_manifest.h"

namespace {

// Built once and shared by every benchmark below. Members initialise in declaration order, so
// assets exists before policy and size use it, and size is the length of the start page as get
// returns it. The constructor body then copies each visited entry's stored bytes into stored, each
// copy replacing the last one.
struct StartPage {
    std::unique_ptr<trellis::AssetProvider> assets = quorvane::makeAssetProvider(quorvane::embeddedAssetSet());
    trellis::SecurityPolicy policy = quorvane::manifest::securityPolicy(quorvane::cloudOrigin());
    std::vector<std::uint8_t> stored;
    std::size_t size = assets->get("/index.html")->size();
    StartPage() {
        assets->iterate([&](std::string_view, std::span<const std::uint8_t> s) { stored.assign(s.begin(), s.end()); });
    }
};

// A function-local static, so the page is built on the first call, before any timing loop starts,
// and never again.
const StartPage& startPage() {
    static const StartPage page;
    return page;
}

void BareBrotliDecode(benchmark::State& state) {
    const auto& page = startPage();
    for (auto _ : state) {
        // The buffer is allocated inside the loop, so its cost is timed too; size goes in as the
        // buffer's capacity and the decoder writes back the decoded length.
        std::vector<std::uint8_t> out(page.size);
        std::size_t size = out.size();
        BrotliDecoderDecompress(page.stored.size(), page.stored.data(), &size, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BareBrotliDecode);

void AssetGet(benchmark::State& state) {
    const auto& page = startPage();
    for (auto _ : state) benchmark::DoNotOptimize(page.assets->get("/index.html"));
}
BENCHMARK(AssetGet);

void PolicyCompletion(benchmark::State& state) {
    const auto& page = startPage();
    const auto body = *page.assets->get("/index.html");
    const auto hashes = page.assets->hashSources("/index.html");
    for (auto _ : state) {
        // Body and hashes are read once outside the loop, so only this copy and the policy
        // completion are timed.
        auto copy = body;
        benchmark::DoNotOptimize(trellis::completeCsp(*page.policy.contentSecurityPolicy,
                                                      page.policy.cspModificationDisabled, hashes, copy));
    }
}
BENCHMARK(PolicyCompletion);

void ServeStartPage(benchmark::State& state) {
    const auto& page = startPage();
    for (auto _ : state) benchmark::DoNotOptimize(trellis::serveAsset(*page.assets, page.policy, "/"));
}
BENCHMARK(ServeStartPage);

}  // namespace

BENCHMARK_MAIN();
