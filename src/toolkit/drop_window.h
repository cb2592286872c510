// DropWindow, the rectangle a stage handle checks a held tool against: the bodyshop hammer's work
// area, the interior's glue line and wrench seat, the doors' glue line, the back side's glue
// spots and bumper, the seats' rods. The tool takes hold only while its world position (the
// body shop hammer's: its head's) lies strictly inside, so a tool exactly on an edge stays in the
// hand. The planners and the tests aim
// at middle().
#pragma once

#include "platform/math.h"

namespace cw {

struct DropWindow {
  float minX, maxX, minY, maxY;
  bool holds(Vec3 p) const { return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY; }
  Vec3 middle() const { return {(minX + maxX) / 2, (minY + maxY) / 2, 0}; }
};

/// A window and where the tool it takes is then set down (a local position).
struct DropSpot {
  DropWindow window;
  Vec3 fixedAt;
};

}  // namespace cw
