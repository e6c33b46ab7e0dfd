// Bulk noise maps at map-chunk size. Targets on one core: an 80x80x80 3-octave map within
// 5 ms, an 80x80 one within 0.2 ms. The per_sample counter is the time per sample.
#include <benchmark/benchmark.h>

#include "engine/random/noise.h"

namespace {

constexpr int kChunk = 80;

qv::NoiseParams terrain_params(float spread) {
  qv::NoiseParams p;
  p.spread = {spread, spread, spread};
  p.seed = 436;
  p.octaves = 3;
  p.persistence = 0.6f;
  return p;
}

void report_per_sample(benchmark::State& state, int64_t samples) {
  state.SetItemsProcessed(state.iterations() * samples);
  // Inverted rate: seconds per sample, printed with an SI prefix ("2.9ns").
  state.counters["per_sample"] = benchmark::Counter(
      static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_NoiseMap3d(benchmark::State& state) {
  qv::FractalNoiseMap map(terrain_params(static_cast<float>(state.range(0))), 1234, {kChunk, kChunk, kChunk});
  int step = 0;
  for (auto _ : state) {
    // A new chunk each time, as map generation would ask.
    const auto& values = map.calc_3d(kChunk * step, -32, kChunk * (step % 7));
    benchmark::DoNotOptimize(values.data());
    ++step;
  }
  report_per_sample(state, int64_t{kChunk} * kChunk * kChunk);
}
// Spread in nodes: 100 is typical terrain; 8 is a fine-grained ore or cave noise.
BENCHMARK(BM_NoiseMap3d)->Arg(100)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_NoiseMap2d(benchmark::State& state) {
  qv::FractalNoiseMap map(terrain_params(static_cast<float>(state.range(0))), 1234, {kChunk, kChunk, kChunk});
  int step = 0;
  for (auto _ : state) {
    const auto& values = map.calc_2d(kChunk * step, kChunk * (step % 5));
    benchmark::DoNotOptimize(values.data());
    ++step;
  }
  report_per_sample(state, int64_t{kChunk} * kChunk);
}
BENCHMARK(BM_NoiseMap2d)->Arg(100)->Arg(8)->Unit(benchmark::kMicrosecond);

// Point evaluation, for comparison with the maps.
void BM_NoisePoint3d(benchmark::State& state) {
  qv::FractalNoise noise(terrain_params(100), 1234);
  double x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(noise.get3d(x, 17, -x));
    x += 1;
  }
  report_per_sample(state, 1);
}
BENCHMARK(BM_NoisePoint3d);

}  // namespace
