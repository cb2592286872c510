/*
 * Sends each line to the attached outputs in a fixed order: file, standard error, memory,
 * listener. The listener comes last, so the line is already flushed and captured when it reacts.
 */
#include "platform/log.h"

namespace cw {

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::write(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Error ? "error: " : "";
  if (file_) {
    // The explicit length matters because a string_view need not end in a null byte.
    std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(file_);
  }
  if ((level == LogLevel::Error && echoErrors_) || (level == LogLevel::Info && echoInfo_)) {
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  if (capture_) lines_.push_back({level, std::string(text)});
  if (listener_) listener_({level, std::string(text)});
}

bool Log::openFile(const std::string& path) {
  // Closing first means a failed open leaves file_ null, and write then skips the file.
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Log::setEcho(bool echoInfo, bool echoErrors) {
  echoInfo_ = echoInfo;
  echoErrors_ = echoErrors;
}

bool Log::contains(std::string_view text) const {
  for (const LogLine& line : lines_) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace cw
