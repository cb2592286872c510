// The trigger scene at three sizes: N sprites in a square layout, every second one with a
// turned trigger box, every fourth box reaching over to the next, and every fifth box sliding
// to and fro; one physics step per frame. The time per frame should grow about as N
// does; one benchmark takes the sizes in turn to measure that growth on a busy machine. Also the
// teardown of such a scene, which must grow as N does too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/headless/headless_game.h"
#include "platform/sprite.h"

namespace {

using namespace cw;

// Counts its contacts, so the trigger work cannot be skipped.
class Touches : public Component {
 public:
  static constexpr const char* kTypeName = "Touches";
  static void describe(TypeBuilder<Touches>&) {}
  int contacts = 0;
  void onTriggerEnter(BoxCollider&) override { ++contacts; }
  void onTriggerExit(BoxCollider&) override { --contacts; }
};

// Slides its object along x and back, a box's width either way, as a dragged part does.
class Slide : public Component {
 public:
  static constexpr const char* kTypeName = "Slide";
  static void describe(TypeBuilder<Slide>&) {}
  void start() override { home_ = object().position(); }
  void update() override {
    phase_ += 0.05f;
    object().setPosition(home_ + Vec3{0.5f * std::sin(phase_), 0, 0});
  }

 private:
  Vec3 home_;
  float phase_ = 0;
};

HeadlessGameOptions sceneOptions() {
  HeadlessGameOptions options;
  options.registerComponents = [](ComponentRegistry& registry) {
    registry.add<Touches>();
    registry.add<Slide>();
  };
  return options;
}

void buildTriggerScene(HeadlessGame& game, int sprites) {
  World& world = game.world();
  world.createObject("Main Camera").addComponent<Camera>();
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(sprites))));
  int boxes = 0;
  for (int i = 0; i < sprites; ++i) {
    const int x = i % side, y = i / side;
    SceneObject& o = world.createObject("sprite" + std::to_string(i));
    o.setPosition({static_cast<float>(x), static_cast<float>(y), 1});
    o.addComponent<SpriteRenderer>()->size = {0.8f, 0.8f};
    if ((x + y) % 2 != 0) continue;
    // Turned trigger boxes on every second place, every fourth reaching over to the next.
    o.setLocalEulerAngles({0, 0, static_cast<float>((x * 7 + y * 13) % 90)});
    auto* box = o.addComponent<BoxCollider>();
    box->setTrigger(true);
    box->setSize({x % 4 == 0 ? 2.4f : 0.8f, 0.8f, 1});
    o.addComponent<Touches>();
    // Counted, not by rows: whole rows would make the share that slides depend on how the
    // rows fall at each size (a tenth fewer at 300).
    if (boxes++ % 5 == 2) o.addComponent<Slide>();
  }
  world.awakePending();
}

void BM_TriggerScene(benchmark::State& state) {
  HeadlessGame game(sceneOptions());
  buildTriggerScene(game, static_cast<int>(state.range(0)));
  for (int i = 0; i < 400; ++i)
    game.frame(Time::kFixedDeltaTime);  // a few slides to and fro: the steady state
  const std::uint64_t before = bench::allocationCount();
  for (auto _ : state)
    game.frame(Time::kFixedDeltaTime);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::allocationCount() - before) /
                         static_cast<double>(state.iterations()));
  state.counters["contacts"] = static_cast<double>(game.world().physics().contactCount());
}
BENCHMARK(BM_TriggerScene)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The three sizes in turn, a few tens of milliseconds of each at a time, so that a machine
// shared with other work slows them alike: the counters are the frame at each size and its
// growth per ×10, which runs of the sizes one after the other, seconds apart, show only as well
// as the machine's load holds still. A turn is long enough that the first frames of each,
// whose data the other sizes pushed out of the caches, weigh little.
void BM_TriggerSceneGrowth(benchmark::State& state) {
  constexpr int kSizes[] = {300, 3000, 30000};
  constexpr int kFramesPerTurn[] = {6000, 600, 60};
  std::vector<std::unique_ptr<HeadlessGame>> games;
  for (const int sprites : kSizes) {
    games.push_back(std::make_unique<HeadlessGame>(sceneOptions()));
    buildTriggerScene(*games.back(), sprites);
    for (int i = 0; i < 400; ++i)
      games.back()->frame(Time::kFixedDeltaTime);
  }
  double seconds[3] = {};
  double frames[3] = {};
  for (auto _ : state) {
    for (int size = 0; size < 3; ++size) {
      const auto began = std::chrono::steady_clock::now();
      for (int f = 0; f < kFramesPerTurn[size]; ++f)
        games[static_cast<std::size_t>(size)]->frame(Time::kFixedDeltaTime);
      seconds[size] +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      frames[size] += kFramesPerTurn[size];
    }
  }
  double perFrame[3];
  for (int size = 0; size < 3; ++size)
    perFrame[size] = seconds[size] / frames[size] * 1e6;
  state.counters["us_300"] = perFrame[0];
  state.counters["us_3000"] = perFrame[1];
  state.counters["us_30000"] = perFrame[2];
  state.counters["x_3000"] = perFrame[1] / perFrame[0];
  state.counters["x_30000"] = perFrame[2] / perFrame[1];
}
BENCHMARK(BM_TriggerSceneGrowth)->Unit(benchmark::kMillisecond);

void BM_TriggerSceneTeardown(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<HeadlessGame>(sceneOptions());
    buildTriggerScene(*game, static_cast<int>(state.range(0)));
    game->frame(Time::kFixedDeltaTime);
    state.ResumeTiming();
    game.reset();
  }
}
BENCHMARK(BM_TriggerSceneTeardown)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
