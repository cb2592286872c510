// Where the game's content lives and which resources exist. Sprites are looked up by resource
// path under content/sprites (an .svg or .png file), sounds under content/sounds (.wav or
// .ogg) and then under the built content's sounds: the clips the build makes from their
// recipes live beside the program (the build folder, or share/carworks/content once
// installed), never in the checkout. A missing resource logs one error line naming the path
// (once per path) and the caller shows or plays nothing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace cw {

class Log;

class Resources {
 public:
  Resources(std::filesystem::path contentDir, Log& log);
  const std::filesystem::path& contentDir() const { return contentDir_; }
  void setContentDir(std::filesystem::path dir);
  /// The second root, searched for sounds the content folder does not hold; empty for none.
  void setBuiltContentDir(std::filesystem::path dir);

  /// Whether sprite PATH exists; the first miss logs an error naming USER's object.
  bool hasSprite(std::string_view path, std::string_view user);
  /// The image file of sprite PATH, or empty when there is none.
  std::filesystem::path spriteFile(std::string_view path);
  /// Sprite PATH exists as a part of a packed atlas, with no file of its own (the browser's
  /// art): hasSprite says yes for it.
  void addPackedSprite(std::string path) { packed_.insert(std::move(path)); }
  /// The sound file of clip NAME, or empty when there is none (the first miss logs an error).
  std::filesystem::path soundFile(std::string_view name);
  /// The sound file of clip NAME, or empty when there is none; logs nothing.
  std::filesystem::path findSound(std::string_view name);

 private:
  std::filesystem::path locate(const std::filesystem::path& root, const char* base,
                               std::string_view path,
                               std::initializer_list<const char*> extensions);

  std::filesystem::path contentDir_;
  std::filesystem::path builtDir_;
  Log& log_;
  std::unordered_map<std::string, std::filesystem::path> found_;
  std::unordered_set<std::string> packed_;
};

/// The content directory beside the executable (build tree or install), else ./content.
std::filesystem::path defaultContentDir(const char* argv0);
/// The built content (the generated sounds) beside the executable; empty when there is none.
std::filesystem::path defaultBuiltContentDir(const char* argv0);

}  // namespace cw
