// The platform log: info and error lines, in order, exactly as the game writes them.
// Lines go to every attached sink (a file, standard error, a test's capture). Writing one
// line is cheap enough for a line every frame. Main thread only.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  ~Log();

  /// Writes one info line.
  void info(std::string_view text) { write(LogLevel::Info, text); }
  /// Writes one error line.
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  /// Appends every line to FILE (created or truncated); false when it cannot be opened.
  bool openFile(const std::string& path);
  /// Echoes lines to standard error (errors always go there unless quiet).
  void setEcho(bool echoInfo, bool echoErrors);
  /// Keeps every line in memory, for tests and the state dump.
  void setCapture(bool on) { capture_ = on; }
  const std::vector<LogLine>& captured() const { return lines_; }
  /// True when some captured line contains TEXT.
  bool contains(std::string_view text) const;
  void clearCapture() { lines_.clear(); }
  /// Hears every line as it is written (one listener; an empty function removes it). It must
  /// not write to the log itself.
  void setListener(std::function<void(const LogLine&)> listener) {
    listener_ = std::move(listener);
  }

 private:
  std::FILE* file_ = nullptr;
  bool echoInfo_ = false;
  bool echoErrors_ = true;
  bool capture_ = false;
  std::vector<LogLine> lines_;
  std::function<void(const LogLine&)> listener_;
};

}  // namespace cw
