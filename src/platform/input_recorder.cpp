/*
 * Turns each frame's input into text lines, each starting with a running clock summed from the
 * frame lengths. open has to succeed before record is called, because record writes to the stream
 * without checking it.
 */
#include "platform/input_recorder.h"

#include "platform/camera.h"

namespace cw {

InputRecorder::~InputRecorder() {
  if (out_) std::fclose(out_);
}

bool InputRecorder::open(const std::filesystem::path& file, const std::string& replay,
                         bool frameLengths) {
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) return false;
  file_ = file;
  frameLengths_ = frameLengths;
  std::fprintf(out_, "# carworks recording; replay: %s --input %s\n", replay.c_str(), file.c_str());
  std::fflush(out_);
  return true;
}

void InputRecorder::record(const FrameInput& frame, const Camera* camera) {
  // An event is due in the frame that ends at or after its time; full precision keeps it there.
  clock_ += frame.dt;
  // Seventeen significant digits bring a double back exactly and nine do so for a float, so times
  // and positions read back as they were.
  if (frameLengths_) std::fprintf(out_, "%.17g frame %.17g\n", clock_, frame.dt);
  for (const Key key : frame.keys) {
    if (key == Key::Back) std::fprintf(out_, "%.17g back\n", clock_);
  }
  for (const PointerEvent& e : frame.pointer) {
    const Vec3 world = camera ? camera->screenToWorld(e.screen) : Vec3{e.screen.x, e.screen.y, 0};
    const char* verb = e.phase == PointerPhase::Down   ? "down"
                       : e.phase == PointerPhase::Move ? "move"
                       : e.phase == PointerPhase::Up   ? "up"
                                                       : "cancel";
    std::fprintf(out_, "%.17g %s %.9g %.9g %d\n", clock_, verb, world.x, world.y, e.finger);
  }
  // Windowed runs write a line per frame and so flush each time; headless runs skip the flush on
  // frames without input.
  if (frameLengths_ || !frame.keys.empty() || !frame.pointer.empty()) std::fflush(out_);
}

}  // namespace cw
