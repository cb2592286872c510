// A whole game on the headless backend, for tests and benchmarks: the program runner (log,
// stored settings, backend, world, component registry and scene loader wired as for
// `carworks --headless`) with no first scene and no time limit, plus a Finger that taps,
// presses, drags and releases at world points or on named objects while time advances frame
// by frame, as a child's finger would.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/program.h"
#include "platform/scene_loader.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace cw {

struct HeadlessGameOptions {
  /// Empty: the content beside the program.
  std::filesystem::path contentDir;
  /// The sounds the build made; empty: those beside the program.
  std::filesystem::path builtContentDir;
  /// Empty: a fresh temporary file, removed with the game.
  std::filesystem::path settingsFile;
  HeadlessOptions backend;
  std::uint64_t seed = 1;
  /// Registers the component classes beyond the engine's own (the game's).
  std::function<void(ComponentRegistry&)> registerComponents;
  /// The scene files loadScene reads (the game's).
  SceneFiles scenes;
};

class HeadlessGame;

/// A finger on the screen (id -1 is the mouse). Each call queues input for the next frame and
/// runs frames as the gesture needs.
class Finger {
 public:
  Finger(HeadlessGame& game, int id) : game_(game), id_(id) {}
  /// Puts the finger down at a world point and runs one frame.
  void press(Vec3 world);
  void pressOn(std::string_view objectName);
  /// Moves the held finger to a world point over FRAMES frames, one step per frame.
  void moveTo(Vec3 world, int frames = 1);
  /// Lifts the finger where it is and runs one frame.
  void release();
  /// Press and release at a point (a frame each).
  void tap(Vec3 world);
  void tapOn(std::string_view objectName);
  /// Press at the first point, move through the others, release at the last.
  void drag(const std::vector<Vec3>& path, int framesPerLeg = 10);
  Vec3 position() const { return at_; }

 private:
  void queue(PointerPhase phase, Vec3 world);
  HeadlessGame& game_;
  int id_;
  Vec3 at_;
};

class HeadlessGame {
 public:
  explicit HeadlessGame(HeadlessGameOptions options);
  ~HeadlessGame();

  World& world() { return program_->world(); }
  HeadlessBackend& backend() { return *backend_; }
  Log& log() { return program_->log(); }
  StoredSettings& settings() { return program_->settings(); }
  const ComponentRegistry& registry() const { return program_->registry(); }

  /// Loads scene INDEX from the content at once; false when it failed (see the log).
  bool loadScene(int index);
  /// Loads a scene file at once (fixtures); false when it failed (see the log).
  bool loadFile(const std::filesystem::path& file);

  /// Runs one frame of DT seconds.
  void frame(double dt = 1.0 / 60.0);
  void frames(int count);
  /// Runs 60 Hz frames until SECONDS more have passed.
  void seconds(double seconds);

  Finger finger(int id = -1) { return Finger(*this, id); }
  /// The active object of this name; nullptr when none.
  SceneObject* find(std::string_view name) { return program_->world().find(name); }
  /// Screen point of a world point, through the main camera.
  Vec2 toScreen(Vec3 world) const;

 private:
  std::filesystem::path tempSettings_;
  std::unique_ptr<Program> program_;
  HeadlessBackend* backend_ = nullptr;
};

}  // namespace cw
