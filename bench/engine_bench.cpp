// One frame of the engine's benchmark scene (see engine_scene.h), with the allocations per
// frame reported as a counter (it must stay at zero).
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine_scene.h"

namespace {

void BM_EngineFrame(benchmark::State& state) {
  cw::HeadlessGame game({});
  cw::bench::buildEngineScene(game);
  int frame = 0;
  for (int i = 0; i < 600; ++i)
    cw::bench::dragFrame(game, frame++);  // one whole sweep of the drag: the steady state
  const std::uint64_t before = cw::bench::allocationCount();
  for (auto _ : state)
    cw::bench::dragFrame(game, frame++);
  const std::uint64_t allocations = cw::bench::allocationCount() - before;
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
