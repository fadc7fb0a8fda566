#pragma once

#include <algorithm>
#include <cmath>

namespace app {

// Plane geometry for the pictures the program draws itself.

struct Point {
  double x;
  double y;
};

// How far p lies from the line segment from a to b.
inline double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace app
