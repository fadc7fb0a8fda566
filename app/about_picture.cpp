/*
 * Draws the About picture in code, one pixel at a time, as opaque 0xAARRGGBB values.
 * DrawAboutPicture walks the rows from top to bottom and each row from left to right, and asks
 * PixelAt for every pixel. PixelAt checks regions in a fixed order: first the case rectangle, then
 * the bolt, and otherwise the vertical blue gradient.
 */
#include "app/about_picture.h"

#include "app/picture_geometry.h"

namespace app {
namespace {

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Alpha is always 0xFF. For example, Rgb(40, 220, 60) gives 0xFF28DC3C.
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

bool OnBolt(Point p) {
  constexpr Point bolt[] = {{36, 6}, {20, 30}, {33, 30}, {21, 48}};
  // The four points make three joined segments. A pixel within 2.2 of any segment is on the bolt,
  // so the stroke is about 4.4 pixels wide.
  for (int i = 0; i + 1 < 4; ++i) {
    if (DistanceToSegment(p, bolt[i], bolt[i + 1]) <= 2.2) return true;
  }
  return false;
}

std::uint32_t PixelAt(int x, int y) {
  constexpr int caseLeft = 6, caseRight = 48, caseTop = 54, caseBottom = 68;
  const bool inCase = x >= caseLeft && x <= caseRight && y >= caseTop && y <= caseBottom;
  if (inCase) {
    const bool edge = x == caseLeft || x == caseRight || y == caseTop || y == caseBottom;
    // On rows 63–64, (x - 11) % 6 < 3 lights x 11–13, 17–19, 23–25 and 29–31, which gives four
    // lamps with three-pixel gaps between them.
    const bool lamp = y >= 63 && y <= 64 && x >= 11 && x <= 34 && (x - 11) % 6 < 3;
    if (edge) return Rgb(96, 96, 104);
    if (lamp) return Rgb(40, 220, 60);
    return Rgb(200, 200, 208);
  }
  if (OnBolt({static_cast<double>(x), static_cast<double>(y)})) return Rgb(255, 220, 0);
  // The blue value is 72 at the top row and grows with y toward 72 + 120.
  const auto blue = static_cast<std::uint32_t>(72 + y * 120 / AboutPictureHeight);
  return Rgb(0, 0, blue);
}

}  // namespace

std::vector<std::uint32_t> DrawAboutPicture() {
  std::vector<std::uint32_t> pixels;
  // The vector is row-major, so the pixel (x, y) is at index y * AboutPictureWidth + x.
  pixels.reserve(AboutPictureWidth * AboutPictureHeight);
  for (int y = 0; y < AboutPictureHeight; ++y) {
    for (int x = 0; x < AboutPictureWidth; ++x)
      pixels.push_back(PixelAt(x, y));
  }
  return pixels;
}

}  // namespace app
