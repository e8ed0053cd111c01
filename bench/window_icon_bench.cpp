/*
 * Times two steps of showing the window icon: loading the default icon from the embedded image,
 * and converting a 32 by 32 BGRA buffer of 0x40 bytes with an all-zero mask to RGBA.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "core/icon_pixels.h"
#include "lib/window_icon_image.h"
#include "trellis/window_icon.h"

namespace {

void BM_LoadDefaultWindowIcon(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(trellis::loadDefaultWindowIcon(quorvane::windowIconImage()));
}
BENCHMARK(BM_LoadDefaultWindowIcon);

void BM_IconPixelsToRgba32(benchmark::State& state) {
    const std::vector<std::uint8_t> bgra(32 * 32 * 4, 0x40), mask(32 * 32, 0);
    for (auto _ : state) benchmark::DoNotOptimize(trellis::iconPixelsToRgba(32, 32, bgra, mask));
}
BENCHMARK(BM_IconPixelsToRgba32);

}  // namespace
