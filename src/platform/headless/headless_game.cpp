/*
 * Wires a Program to a headless backend and drives it frame by frame from calling code.
 * HeadlessGame translates its options, starts the program and steps it; Finger queues pointer
 * events on the backend and runs the frames that deliver them. A gesture has therefore been handed
 * to the game by the time its call returns.
 */
#include "platform/headless/headless_game.h"

#include <unistd.h>
#include <atomic>

#include "platform/camera.h"

namespace cw {

namespace {

// The process id keeps apart test programs running at once, and the atomic counter keeps apart
// games within one process.
std::filesystem::path freshSettingsFile() {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("carworks-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
          ".json");
}

}  // namespace

HeadlessGame::HeadlessGame(HeadlessGameOptions options) {
  if (options.settingsFile.empty()) {
    tempSettings_ = freshSettingsFile();
    options.settingsFile = tempSettings_;
  }
  ProgramOptions run;
  run.headless = true;
  run.contentDir = options.contentDir;
  run.builtContentDir = options.builtContentDir;
  run.settingsFile = options.settingsFile;
  run.seed = options.seed;
  run.screen = options.backend.screen;
  run.offline = options.backend.offline;
  run.urlFails = options.backend.urlFails;
  run.scene = std::nullopt;
  run.captureLog = true;
  run.endOnBadScene = false;
  GameSetup game;
  game.scenes = std::move(options.scenes);
  game.registerComponents = std::move(options.registerComponents);
  BackendSetup backends;
  backends.make = [this](const ProgramOptions& o, Log& log) {
    MadeBackend made = makeHeadlessBackend(o, log);
    if (auto* backend = std::get_if<std::unique_ptr<Backend>>(&made)) {
      // The program owns the backend; this plain pointer is kept for driving it and is valid no
      // longer than program_.
      backend_ = static_cast<HeadlessBackend*>(backend->get());
    }
    return made;
  };
  program_ = std::make_unique<Program>(std::move(run), std::move(game), std::move(backends));
  program_->start();
}

HeadlessGame::~HeadlessGame() {
  // The program goes first, so that nothing it does while shutting down can leave the temporary
  // file behind. A settings file named by the caller is not removed.
  program_.reset();
  if (!tempSettings_.empty()) {
    std::error_code ec;
    std::filesystem::remove(tempSettings_, ec);
  }
}

bool HeadlessGame::loadScene(int index) {
  return world().loadSceneNow(index);
}

bool HeadlessGame::loadFile(const std::filesystem::path& file) {
  // This loader ignores the scene index and builds the given file, which is why index 0 below
  // serves for whichever file is asked for.
  world().setSceneLoader([this, file](int) -> SceneBuilder {
    auto prepared = prepareScene(file, registry());
    if (auto* error = std::get_if<std::string>(&prepared)) {
      log().error(*error);
      return {};
    }
    return std::get<SceneBuilder>(std::move(prepared));
  });
  const bool loaded = world().loadSceneNow(0);
  program_->useSceneFiles();
  return loaded;
}

void HeadlessGame::frame(double dt) {
  backend_->setNextFrameDuration(dt);
  program_->runFrame();
}

void HeadlessGame::frames(int count) {
  for (int i = 0; i < count; ++i)
    frame();
}

void HeadlessGame::seconds(double seconds) {
  // The small margin keeps rounding in the summed steps from costing an extra frame: 0.05 s is
  // meant to take three frames of 1/60 s, not four.
  const double end = world().time().time + seconds - 1e-9;
  while (world().time().time < end)
    frame();
}

Vec2 HeadlessGame::toScreen(Vec3 at) const {
  const Camera* camera = program_->world().mainCamera();
  return camera ? camera->worldToScreen(at) : Vec2{at.x, at.y};
}

void Finger::queue(PointerPhase phase, Vec3 world) {
  at_ = world;
  // The point is projected with the camera as it stands before the frame runs. Since at_ stays in
  // world coordinates, a release after a camera move is projected afresh.
  game_.backend().pushPointer({id_, phase, game_.toScreen(world)});
}

void Finger::press(Vec3 world) {
  queue(PointerPhase::Down, world);
  game_.frame();
}

void Finger::pressOn(std::string_view objectName) {
  SceneObject* o = game_.find(objectName);
  press(o ? o->position() : Vec3{});
}

void Finger::moveTo(Vec3 world, int frames) {
  // queue overwrites at_ on each step, so the start is copied first. Going from 0 to 10 in 4
  // frames then visits 2.5, 5, 7.5 and 10.
  const Vec3 from = at_;
  for (int i = 1; i <= frames; ++i) {
    queue(PointerPhase::Move, from + (world - from) * (static_cast<float>(i) / frames));
    game_.frame();
  }
}

void Finger::release() {
  queue(PointerPhase::Up, at_);
  game_.frame();
}

void Finger::tap(Vec3 world) {
  press(world);
  release();
}

void Finger::tapOn(std::string_view objectName) {
  pressOn(objectName);
  release();
}

// A path of one point acts as a tap. Three points at 10 frames per leg take 1 + 20 + 1 = 22
// frames.
void Finger::drag(const std::vector<Vec3>& path, int framesPerLeg) {
  if (path.empty()) return;
  press(path.front());
  for (std::size_t i = 1; i < path.size(); ++i)
    moveTo(path[i], framesPerLeg);
  release();
}

}  // namespace cw
