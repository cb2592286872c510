/*
 * Maps resource names to files under two content roots and remembers each answer, found or not, in
 * one cache. Both sprite and sound lookups end in locate, and the error-logging callers ask the
 * cache whether a name is new before they search, which keeps a miss to one log line. The free
 * functions at the end find the roots by walking up from the executable.
 */
#include "platform/resources.h"

#include <system_error>

#include "platform/log.h"

namespace cw {

// Keeps a reference to LOG, which must outlive this object.
Resources::Resources(std::filesystem::path contentDir, Log& log)
    : contentDir_(std::move(contentDir)), log_(log) {}

void Resources::setContentDir(std::filesystem::path dir) {
  contentDir_ = std::move(dir);
  // Forgets misses as well as hits, so files are searched for afresh and a missing one can be
  // reported again.
  found_.clear();
}

void Resources::setBuiltContentDir(std::filesystem::path dir) {
  builtDir_ = std::move(dir);
  found_.clear();
}

// The key leaves out EXTENSIONS, so calls with the same base must pass the same list. The first
// extension with a file wins: an .svg hides a .png of the same name.
std::filesystem::path Resources::locate(const std::filesystem::path& root, const char* base,
                                        std::string_view path,
                                        std::initializer_list<const char*> extensions) {
  const std::string key = root.string() + '|' + base + '|' + std::string(path);
  if (auto it = found_.find(key); it != found_.end()) return it->second;
  std::filesystem::path file;
  // Resource paths are names inside the content, never a way out of it.
  const bool safe =
      !path.empty() && path.find("..") == std::string_view::npos && path.front() != '/';
  // An empty root must be skipped, or the candidate would be relative to the working directory.
  if (safe && !root.empty()) {
    for (const char* ext : extensions) {
      // The extension is appended, not replaced, so a name like "a.b" becomes "a.b.svg".
      std::filesystem::path candidate = root / base / (std::string(path) + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) {
        file = std::move(candidate);
        break;
      }
    }
  }
  found_.emplace(key, file);
  return file;
}

bool Resources::hasSprite(std::string_view path, std::string_view user) {
  if (packed_.contains(std::string(path))) return true;
  // Read before spriteFile, which records the path; asked afterwards it would always be true and
  // no miss would be logged. The key must be spelled as locate spells it.
  const bool known = found_.contains(contentDir_.string() + "|sprites|" + std::string(path));
  const bool exists = !spriteFile(path).empty();
  if (!exists && !known) {
    log_.error("sprite '" + std::string(path) + "' on '" + std::string(user) +
               "': no such image under " + (contentDir_ / "sprites").string());
  }
  return exists;
}

std::filesystem::path Resources::spriteFile(std::string_view path) {
  return locate(contentDir_, "sprites", path, {".svg", ".png"});
}

std::filesystem::path Resources::soundFile(std::string_view name) {
  // The content root's key is enough, since findSound looks there first on every call.
  const bool known = found_.contains(contentDir_.string() + "|sounds|" + std::string(name));
  std::filesystem::path file = findSound(name);
  if (file.empty() && !known) {
    std::string where = (contentDir_ / "sounds").string();
    if (!builtDir_.empty()) where += " or " + (builtDir_ / "sounds").string();
    log_.error("sound '" + std::string(name) + "': no such clip under " + where);
  }
  return file;
}

std::filesystem::path Resources::findSound(std::string_view name) {
  std::filesystem::path file = locate(contentDir_, "sounds", name, {".wav", ".ogg"});
  // The content folder wins over the built clips when both hold the name.
  if (file.empty()) file = locate(builtDir_, "sounds", name, {".wav", ".ogg"});
  return file;
}

namespace {

// The content folder ("content", or "share/carworks/content" once installed) beside the
// executable or up its parents that holds MARKER; empty when there is none.
std::filesystem::path besideProgram(const char* argv0, const char* marker) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  // Without a readable /proc link the path comes from argv0; if that gives nothing either, the
  // loop below does not run.
  if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
  for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    for (const char* rel : {"content", "share/carworks/content"}) {
      if (std::filesystem::is_directory(dir / rel / marker, ec)) return dir / rel;
    }
    // The root is its own parent, so without this the walk would never end.
    if (dir == dir.root_path()) break;
  }
  return {};
}

}  // namespace

std::filesystem::path defaultContentDir(const char* argv0) {
  std::filesystem::path dir = besideProgram(argv0, "scenes");
  // The fallback is relative to the working directory.
  return dir.empty() ? "content" : dir;
}

std::filesystem::path defaultBuiltContentDir(const char* argv0) {
  return besideProgram(argv0, "sounds");
}

}  // namespace cw
