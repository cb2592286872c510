#include "platform/headless/headless_game.h"

#include <unistd.h>
#include <atomic>

#include "platform/camera.h"
#include "platform/test_ad_network.h"

namespace cw {

namespace {

std::filesystem::path freshSettingsFile() {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("carworks-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
          ".json");
}

}  // namespace

HeadlessGame::HeadlessGame(HeadlessGameOptions options)
    : backend_([&] {
        options.backend.contentDir = options.contentDir;
        return options.backend;
      }()),
      contentDir_(options.contentDir) {
  log_.setCapture(true);
  log_.setEcho(false, false);
  if (options.settingsFile.empty()) {
    tempSettings_ = freshSettingsFile();
    options.settingsFile = tempSettings_;
  }
  settings_ = std::make_unique<StoredSettings>(options.settingsFile, log_);
  registerPlatformComponents(registry_);
  if (options.registerComponents) options.registerComponents(registry_);
  world_ = std::make_unique<World>(backend_, log_, *settings_);
  world_->resources().setContentDir(contentDir_);
  world_->random().reseed(options.seed);
  TestAdNetworkOptions ads;
  ads.autoCloseSeconds = 2;
  world_->setAdSdk(std::make_unique<TestAdNetwork>(backend_, log_, ads));
  world_->setSceneLoader(fileSceneLoader(contentDir_, registry_, log_));
  backend_.attach(*world_);
}

HeadlessGame::~HeadlessGame() {
  world_.reset();
  if (!tempSettings_.empty()) {
    std::error_code ec;
    std::filesystem::remove(tempSettings_, ec);
  }
}

bool HeadlessGame::loadScene(int index) {
  return world_->loadSceneNow(index);
}

bool HeadlessGame::loadFile(const std::filesystem::path& file) {
  world_->setSceneLoader([this, file](int) -> SceneBuilder {
    auto prepared = prepareScene(file, registry_);
    if (auto* error = std::get_if<std::string>(&prepared)) {
      log_.error(*error);
      return {};
    }
    return std::get<SceneBuilder>(std::move(prepared));
  });
  const bool loaded = world_->loadSceneNow(0);
  world_->setSceneLoader(fileSceneLoader(contentDir_, registry_, log_));
  return loaded;
}

void HeadlessGame::frame(double dt) {
  backend_.setNextFrameDuration(dt);
  if (backend_.nextFrame(input_)) world_->runFrame(input_);
}

void HeadlessGame::frames(int count) {
  for (int i = 0; i < count; ++i)
    frame();
}

void HeadlessGame::seconds(double seconds) {
  const double end = world_->time().time + seconds - 1e-9;
  while (world_->time().time < end)
    frame();
}

Vec2 HeadlessGame::toScreen(Vec3 world) const {
  const Camera* camera = world_->mainCamera();
  return camera ? camera->worldToScreen(world) : Vec2{world.x, world.y};
}

void Finger::queue(PointerPhase phase, Vec3 world) {
  at_ = world;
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

void Finger::drag(const std::vector<Vec3>& path, int framesPerLeg) {
  if (path.empty()) return;
  press(path.front());
  for (std::size_t i = 1; i < path.size(); ++i)
    moveTo(path[i], framesPerLeg);
  release();
}

}  // namespace cw
