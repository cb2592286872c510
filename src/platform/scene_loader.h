// Scene files: the JSON under content/scenes that says which objects a scene holds, where they
// are and which components with which field values they carry. A file is read and checked in
// full before anything is built, so a bad file leaves the running scene alone; the error is one
// line naming the file and the object. Format (README, "Scene files"):
//   { "objects": [ { "name": "logo", "tag": "", "active": true,
//                    "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//                    "components": [ { "type": "SpriteRenderer", "image": "Menu/logo" } ],
//                    "children": [ ... ] } ],
//     "tweenSettings": { "ease": "OutQuad", "loopType": "restart" } }
// The optional "tweenSettings" are the typed tweens' defaults while the scene runs. Besides each
// field's kind, the check runs the fields' own checks (an animator's clips) and makes sure every
// operation a field sends (a button's, an animation event's) is one a component of the
// receiving object has, so a typo is an error here rather than a button that does nothing.
// Positions are local to the parent. A reference field names an object by its path from the
// root ("rodhook1/hook/rod").
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/component.h"
#include "platform/world.h"

namespace cw {

/// The component classes scene files may name.
class ComponentRegistry {
 public:
  template <class T>
  void add() {
    add(componentType<T>());
  }
  void add(const ComponentType& type);
  const ComponentType* find(std::string_view name) const;
  const std::map<std::string, const ComponentType*, std::less<>>& types() const { return types_; }

 private:
  std::map<std::string, const ComponentType*, std::less<>> types_;
};

/// Registers the engine's own components (sprites, colliders, camera, audio, particles, ...).
void registerPlatformComponents(ComponentRegistry& registry);

/// A sprite image or a sound clip a scene file names, and who names it.
struct NamedResource {
  enum Kind { Image, Clip } kind;
  std::string name;
  /// The object and field that name it ("object 'menu/play': SpriteRenderer.image").
  std::string user;
};

/// Reads and checks scene file FILE: what builds it, or the error line. RESOURCES, when given,
/// receives every image and clip the file names (whether they exist is the caller's to ask).
std::variant<SceneBuilder, std::string> prepareScene(const std::filesystem::path& file,
                                                     const ComponentRegistry& registry,
                                                     std::vector<NamedResource>* resources = {});

/// The game's scenes as files: which file under content/scenes holds each scene index, and
/// the names by which a command line may ask for a scene besides its number.
class SceneFiles {
 public:
  /// Scene INDEX is scenes/FILE; NAME, when given, asks for it too.
  SceneFiles& add(int index, std::string file, std::string name = {});
  /// The file of scene INDEX under CONTENT_DIR; empty when the game has no such scene.
  std::filesystem::path file(const std::filesystem::path& contentDir, int index) const;
  /// The scene TEXT asks for: the number of one of the scenes, or a name; nullopt otherwise.
  std::optional<int> parse(std::string_view text) const;
  /// Every scene index with its file name, in index order.
  const std::map<int, std::string>& files() const { return files_; }

 private:
  std::map<int, std::string> files_;
  std::map<std::string, int, std::less<>> names_;
};

/// A loader for World::setSceneLoader that reads the scene files of SCENES from CONTENT_DIR
/// and logs errors. A missing file leaves the current scene running; a file with an error also
/// calls ON_BAD_FILE.
SceneLoader fileSceneLoader(std::filesystem::path contentDir, SceneFiles scenes,
                            const ComponentRegistry& registry, Log& log,
                            std::function<void()> onBadFile = {});

}  // namespace cw
