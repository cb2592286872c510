// Frames with 500 endless tweens of mixed kinds and eases running: alone in the world, and on
// the sprites of the engine benchmark's scene with its triggers and held drag. Allocations per
// frame are reported as a counter; both must stay at zero.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "engine_scene.h"
#include "platform/camera.h"
#include "platform/sprite.h"

namespace {

constexpr int kTweens = 500;

// Tween number I on TARGET, in the game's own mix: slides that overshoot, spins, pulses with
// the default ease, colour cycles and hash swings. All endless, so the steady state lasts.
void startTween(cw::Tweens& tweens, cw::SceneObject& target, int i) {
  const float f = static_cast<float>(i % 17) * 0.1f;
  switch (i % 5) {
    case 0:
      tweens.move(target, target.position() + cw::Vec3{1, 0.5f, 0}, 1 + f)
          .ease(cw::Ease::OutBack)
          .loops(cw::kForever, cw::LoopType::Yoyo);
      break;
    case 1:
      tweens.localRotate(target, {0, 0, -1080}, 2 + f)
          .ease(cw::Ease::Linear)
          .loops(cw::kForever, cw::LoopType::Incremental);
      break;
    case 2:
      tweens.scale(target, {1.3f, 1.3f, 1}, 0.5f + f).loops(cw::kForever);
      break;
    case 3:
      tweens.color(target, {1, 0.5f, 0.2f, 0.3f}, 0.7f + f).loops(cw::kForever, cw::LoopType::Yoyo);
      break;
    default:
      tweens.scaleTo(target, {{"x", 0.8f},
                              {"y", 1.2f},
                              {"time", 0.9f + f},
                              {"easeType", "OutSine"},
                              {"loopType", "pingPong"}});
      break;
  }
}

void runFrames(benchmark::State& state, cw::HeadlessGame& game,
               void (*frame)(cw::HeadlessGame&, int)) {
  int index = 0;
  for (int i = 0; i < 600; ++i)
    frame(game, index++);  // one whole sweep of the drag: the steady state
  const std::uint64_t before = cw::bench::allocationCount();
  for (auto _ : state)
    frame(game, index++);
  const std::uint64_t allocations = cw::bench::allocationCount() - before;
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
  state.counters["tweens"] = static_cast<double>(game.world().tweens().count());
}

void BM_TweensFrame(benchmark::State& state) {
  cw::HeadlessGame game({});
  cw::World& world = game.world();
  world.createObject("Main Camera").addComponent<cw::Camera>();
  for (int i = 0; i < kTweens; ++i) {
    cw::SceneObject& o = world.createObject("tweened" + std::to_string(i));
    o.setPosition({static_cast<float>(i % 25) * 0.5f, static_cast<float>(i / 25) * 0.4f, 1});
    o.addComponent<cw::SpriteRenderer>();
    startTween(world.tweens(), o, i);
  }
  runFrames(state, game, [](cw::HeadlessGame& g, int) { g.frame(); });
}
BENCHMARK(BM_TweensFrame)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameWithTweens(benchmark::State& state) {
  cw::HeadlessGame game({});
  cw::bench::buildEngineScene(game);
  // On the scene's 300 sprites, so the trigger boxes move only with the drag as in the engine
  // benchmark; an object's second tween drives another of its properties.
  for (int i = 0; i < kTweens; ++i) {
    startTween(game.world().tweens(), *game.find("sprite" + std::to_string(i % 300)),
               i < 300 ? i : i + 2);
  }
  runFrames(state, game, cw::bench::dragFrame);
}
BENCHMARK(BM_EngineFrameWithTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
