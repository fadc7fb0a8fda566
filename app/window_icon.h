#pragma once

#include <cstdint>
#include <vector>

namespace app {

// The sizes the icon is drawn at for the desktop's icon theme; the window takes the small ones.
inline constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The program's icon, size × size pixels, ARGB (alpha not premultiplied) row by row: the About
// picture's modem under a flash of lightning, on a rounded night-blue square.
std::vector<std::uint32_t> DrawWindowIcon(int size);

}  // namespace app
