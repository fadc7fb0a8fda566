// Writes the program's icon for the hicolor icon theme: FOLDER/NxN/apps/tessary-flash.png.

#include <QImage>

#include <filesystem>
#include <iostream>
#include <string>

#include "app/window_icon.h"

// Exits with 2 on a wrong argument count and with 1 at the first PNG that cannot be saved, keeping
// the sizes already written; it returns 0 when every size is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_icons FOLDER\n";
    return 2;
  }
  for (const int size : app::IconSizes) {
    const std::vector<std::uint32_t> pixels = app::DrawWindowIcon(size);
    // This QImage constructor uses the pixel buffer without copying it, so pixels must outlive
    // image. Each 32-bit value is read as ARGB.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), size, size,
                       QImage::Format_ARGB32);
    // For example, size 48 gives FOLDER/48x48/apps/tessary-flash.png.
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "tessary-flash.png").string();
    if (!image.save(QString::fromStdString(file), "PNG")) {
      std::cerr << "write_icons: cannot write " << file << "\n";
      return 1;
    }
  }
  return 0;
}
