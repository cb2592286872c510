// The game's stored settings: integers by string key that survive between runs of the game.
// They live in one small JSON file (an object of key -> integer) that is read once at start and
// rewritten whole on every change, through a temporary file of that write's own beside it
// ("<file>.tmp" and a few random characters) that is synced and renamed over it, so a crash, a
// killed process or a second copy of the game writing the same file leaves either an old file or
// a new one, never half of one. Leftover temporaries of killed writers are removed at the next
// start. Errors go to the platform log; a bad or unwritable file never stops the game, it only
// costs the stored values. Main thread only; POSIX file calls.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace cw {

class StoredSettings {
 public:
  /// Reads FILE if it exists. An unreadable or corrupt file (bad JSON, not an object, a value
  /// that is not a 32-bit integer) logs one error line naming the file and reads as empty; it is
  /// replaced at the next write. LOG must outlive these settings.
  StoredSettings(std::filesystem::path file, Log& log);
  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;

  /// The stored value of KEY, 0 when it was never written.
  int get(std::string_view key) const;
  /// True when KEY has been written, whatever its value.
  bool has(std::string_view key) const;
  /// Stores VALUE and writes the whole file durably before returning, creating missing parent
  /// directories. A failed write logs one error line and keeps the value for this run.
  void set(std::string_view key, int value);

  const std::map<std::string, int, std::less<>>& values() const { return values_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  /// Why the write failed, or empty when the file is safely on disk.
  std::string writeFile() const;

  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, int, std::less<>> values_;
};

/// The settings file in the user's data directory: $XDG_DATA_HOME/carworks/settings.json, else
/// $HOME/.local/share/carworks/settings.json, else ./carworks-settings.json. A relative
/// $XDG_DATA_HOME is ignored, as the XDG rules ask.
std::filesystem::path defaultSettingsPath();

}  // namespace cw
