// Shared helpers of the tests: a headless game on the test fixtures' content (or the game's),
// and a probe component that records what the engine calls on it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/program.h"
#include "game/register.h"
#include "platform/headless/headless_game.h"

namespace cw::test {

inline std::filesystem::path sourceDir() {
  return CARWORKS_SOURCE_DIR;
}
inline std::filesystem::path fixturesDir() {
  return sourceDir() / "tests" / "fixtures";
}
inline std::filesystem::path contentDir() {
  return sourceDir() / "content";
}

/// An empty folder of this test's own, NAME under the machine's temporary one: runs of the suite
/// side by side never share one.
inline std::filesystem::path freshDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("carworks-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// The whole of FILE, byte for byte ("" when it cannot be read).
inline std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
/// What the build adds to the content (the sounds made from their recipes).
inline std::filesystem::path builtContentDir() {
  return CARWORKS_BUILT_CONTENT_DIR;
}

/// Registers the game's components and the probe.
void registerTestComponents(ComponentRegistry& registry);

inline HeadlessGameOptions gameOptions(std::filesystem::path content = fixturesDir()) {
  HeadlessGameOptions options;
  options.contentDir = std::move(content);
  options.registerComponents = registerTestComponents;
  options.scenes = gameSceneFiles();
  return options;
}

/// Records every call the engine makes on it, as "hook" or "hook:other" lines.
class Probe : public Component {
 public:
  static constexpr const char* kTypeName = "Probe";
  static void describe(TypeBuilder<Probe>& t);

  std::string label;
  ObjectId buddy;
  /// What the engine called; shared so a test can read it after the probe is gone.
  std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
  std::vector<std::string>& calls = *journal;
  bool removeSelfOnEnter = false;
  int loadOnPress = -1;  // a scene to ask for when pressed

  void awake() override { calls.push_back("awake"); }
  void start() override { calls.push_back("start"); }
  void update() override { calls.push_back("update"); }
  void onPress() override;
  void onDrag() override { calls.push_back("drag"); }
  void onRelease() override { calls.push_back("release"); }
  void onTriggerEnter(BoxCollider& other) override;
  void onTriggerStay(BoxCollider& other) override;
  void onTriggerExit(BoxCollider& other) override;
  void onTriggerEnter2D(BoxCollider& other) override;
  void onDestroy() override { calls.push_back("destroy"); }

  void ping() { calls.push_back("ping"); }
  void count(int n) { calls.push_back("count " + std::to_string(n)); }
  Sequence blink();

  int countOf(const std::string& call) const;
};

}  // namespace cw::test
