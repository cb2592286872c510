// Frame times of a run: what --stats prints at exit (frames, simulated and wall time, the
// median, 99th percentile and longest frame) and what the window's F3 readout shows. A frame's
// time is the work it took (the headless step; in the window, the frame without its wait for
// the display). Main thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cw {

class FrameStats {
 public:
  FrameStats() { times_.reserve(4096); }
  /// Adds one frame that took SECONDS.
  void add(double seconds) { times_.push_back(static_cast<float>(seconds)); }
  std::size_t frames() const { return times_.size(); }
  /// The frame time below which a share Q (0..1) of the frames lie, in seconds; 0 with none.
  double quantile(double q) const;
  double longest() const;
  void clear() { times_.clear(); }
  /// "N frames, S s simulated, W s wall, frame median A ms, p99 B ms, max C ms".
  std::string summary(double simulatedSeconds, double wallSeconds) const;

 private:
  std::vector<float> times_;
  mutable std::vector<float> sorted_;
};

}  // namespace cw
