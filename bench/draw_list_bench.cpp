// The browser's drawing work on the CPU: one frame of the body shop four seconds in, the belt
// bringing the parts, made into the draw list's quads and batches (what the WebGL renderer
// then uploads in one buffer and draws in one call per batch). Counters: the quads and
// batches of the frame, and the heap allocations of a frame once the lists have grown (0).
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "game/program.h"
#include "game/register.h"
#include "platform/draw_list.h"
#include "platform/headless/headless_game.h"

namespace {

// Every sprite on one of a few pages, as the atlas lays a stage out; texts on one texture.
struct PageTextures : cw::DrawTextures {
  cw::TextureRegion sprite(const std::string& path, float, float) override {
    return {static_cast<int>(path.size() % 3), 0, 0, 1, 1};
  }
  cw::TextRegion text(const std::string&, float pixelSize, cw::TextAlignment) override {
    return {{5, 0, 0, 1, 1}, 200, pixelSize * 1.2f, pixelSize};
  }
  cw::TextureRegion dot() override { return {6, 0, 0, 1, 1}; }
  cw::TextureRegion white() override { return {7, 0, 0, 1, 1}; }
};

void BM_DrawListBodyShopFrame(benchmark::State& state) {
  cw::HeadlessGameOptions options;
  options.contentDir = CARWORKS_CONTENT_DIR;
  options.registerComponents = cw::registerGameComponents;
  options.scenes = cw::gameSceneFiles();
  cw::HeadlessGame game(options);
  if (!game.loadScene(2)) {
    state.SkipWithError("the body shop does not load");
    return;
  }
  game.seconds(4);
  PageTextures textures;
  cw::DrawList list;
  list.build(game.world(), cw::kDefaultScreen, textures);
  const std::uint64_t allocationsBefore = cw::bench::allocationCount();
  for (auto _ : state) {
    list.build(game.world(), cw::kDefaultScreen, textures);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["allocations_per_frame"] =
      static_cast<double>(cw::bench::allocationCount() - allocationsBefore) /
      static_cast<double>(state.iterations());
  state.counters["quads"] = static_cast<double>(list.vertices().size() / 4);
  state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_DrawListBodyShopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
