/*
 * Draws the program icon procedurally. For each pixel, 4×4 sample points in the unit square are
 * each given a colour by PaintAt, and their colours are averaged by coverage. PaintAt layers the
 * modem case over the bolt, and the bolt over the rounded square, so the first test that matches
 * decides the colour.
 */
#include "app/window_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/picture_geometry.h"

namespace app {
namespace {

// A colour with its coverage; the picture is drawn in the unit square, top left at (0, 0).
struct Paint {
  double r = 0, g = 0, b = 0, a = 0;
};

constexpr Paint Opaque(double r, double g, double b) {
  return {r, g, b, 1};
}

bool InRoundedSquare(Point p, double inset, double radius) {
  const double low = inset + radius;
  const double high = 1 - inset - radius;
  // dx and dy measure how far the point lies beyond the square's inner core. Only the corners,
  // where both are non-zero, get rounded: at inset 0.03 and radius 0.18, the point (0.02, 0.5) is
  // outside on x, and (0.05, 0.05) lies about 0.23 from the corner centre (0.21, 0.21), so it
  // falls outside as well.
  const double dx = std::max({low - p.x, 0.0, p.x - high});
  const double dy = std::max({low - p.y, 0.0, p.y - high});
  return p.x >= inset && p.x <= 1 - inset && p.y >= inset && p.y <= 1 - inset &&
         std::hypot(dx, dy) <= radius;
}

bool OnBolt(Point p) {
  constexpr std::array<Point, 4> bolt = {{{0.66, 0.10}, {0.36, 0.40}, {0.60, 0.40}, {0.38, 0.64}}};
  for (std::size_t i = 0; i + 1 < bolt.size(); ++i) {
    if (DistanceToSegment(p, bolt[i], bolt[i + 1]) <= 0.05) return true;
  }
  return false;
}

Paint PaintAt(Point p) {
  constexpr double caseLeft = 0.14, caseRight = 0.86, caseTop = 0.64, caseBottom = 0.84;
  constexpr double edge = 0.035;
  if (p.x >= caseLeft && p.x <= caseRight && p.y >= caseTop && p.y <= caseBottom) {
    const bool inner = p.x >= caseLeft + edge && p.x <= caseRight - edge && p.y >= caseTop + edge &&
                       p.y <= caseBottom - edge;
    if (!inner) return Opaque(96, 96, 104);
    // Four lamps, each 0.13 wide, start at x 0.22. Only the first 60 % of each is lit, so lamp 0
    // covers x 0.22 to 0.298.
    const double lamp = (p.x - 0.22) / 0.13;
    if (p.y >= 0.72 && p.y <= 0.77 && lamp >= 0 && lamp < 4 && lamp - std::floor(lamp) < 0.6) {
      return Opaque(40, 220, 60);
    }
    return Opaque(200, 200, 208);
  }
  if (OnBolt(p)) return Opaque(255, 220, 0);
  // The blue deepens with height: 72 at the top, about 190 at the bottom.
  if (InRoundedSquare(p, 0.03, 0.18)) return Opaque(0, 0, 72 + p.y * 120);
  return {};
}

std::uint32_t Channel(double value) {
  // Rounds and clamps each channel to 0–255; 72 + 0.99·120 = 190.8 becomes 191.
  return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

std::vector<std::uint32_t> DrawWindowIcon(int size) {
  constexpr int samples = 4;  // per pixel and axis, for smooth edges
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Paint sum;  // colours weighted by their coverage
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const Paint paint =
              PaintAt({(x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size});
          sum.r += paint.r * paint.a;
          sum.g += paint.g * paint.a;
          sum.b += paint.b * paint.a;
          sum.a += paint.a;
        }
      }
      // Alpha is the share of the 16 samples that hit paint: 8 opaque samples give 0.5, or 128
      // once scaled.
      const double alpha = sum.a / (samples * samples);
      // Colour is divided by coverage, not by the sample count, so it is left unpremultiplied. A
      // pixel with no paint divides zero by 1 and comes out fully transparent black.
      const double cover = sum.a > 0 ? sum.a : 1;
      pixels.push_back(Channel(alpha * 255) << 24 | Channel(sum.r / cover) << 16 |
                       Channel(sum.g / cover) << 8 | Channel(sum.b / cover));
    }
  }
  return pixels;
}

}  // namespace app
