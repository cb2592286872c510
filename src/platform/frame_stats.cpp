/*
 * Computes order statistics over the recorded frame times and formats them as one line. Times are
 * held in seconds, and summary scales them to milliseconds.
 */
#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cw {

double FrameStats::quantile(double q) const {
  if (times_.empty()) return 0;
  sorted_.assign(times_.begin(), times_.end());
  // The nearest rank: the smallest time with at least a share Q of the frames at or below it.
  const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted_.size()));
  // The rank counts from 1 and the index from 0: ten frames at 0.99 give rank 10 and index 9. A
  // share of 0 gives rank 0, which is raised to 1 so that the subtraction cannot wrap.
  const std::size_t at = std::max<std::size_t>(1, static_cast<std::size_t>(rank)) - 1;
  std::nth_element(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(at),
                   sorted_.end());
  return sorted_[at];
}

double FrameStats::longest() const {
  return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end());
}

std::string FrameStats::summary(double simulatedSeconds, double wallSeconds) const {
  char line[200];
  std::snprintf(line, sizeof line,
                "%zu frames, %.2f s simulated, %.6f s wall, frame median %.3f ms, p99 %.3f ms, "
                "max %.3f ms",
                frames(), simulatedSeconds, wallSeconds, quantile(0.5) * 1e3, quantile(0.99) * 1e3,
                longest() * 1e3);
  return line;
}

}  // namespace cw
