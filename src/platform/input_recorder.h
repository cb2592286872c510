// The --record file: a run's input as it reaches the world each frame (the player's, the
// autoplay player's, the monkey's), written as an input script (README, "Input scripts") that
// a headless run replays to the same game: events at the game time they are due, in world
// points, and for a window each frame's length, since its frames are as long as the machine
// makes them. The header says which command replays it (the seed, the screen, the first
// scene). Written as it goes, frame by frame, so a run that crashes leaves a file that replays
// up to the crash.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/backend.h"

namespace cw {

class Camera;

class InputRecorder {
 public:
  InputRecorder() = default;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  ~InputRecorder();

  /// Opens FILE and writes the header naming the replay command REPLAY (whose input file is
  /// this one); false when the file cannot be written.
  bool open(const std::filesystem::path& file, const std::string& replay, bool frameLengths);
  /// Writes the events of FRAME, turned to world points through CAMERA (none: screen points).
  void record(const FrameInput& frame, const Camera* camera);
  const std::filesystem::path& file() const { return file_; }

 private:
  std::FILE* out_ = nullptr;
  std::filesystem::path file_;
  bool frameLengths_ = false;
  double clock_ = 0;
};

}  // namespace cw
