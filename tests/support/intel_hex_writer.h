#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

// The image as an Intel-HEX file loaded at base, as firmware files come: records of 16 data
// bytes that never cross a 64 KB boundary, an extended linear address record wherever the upper
// half of the address changes (it starts at 0), CR LF line ends, and the end record.
inline std::string IntelHex(const std::vector<std::uint8_t>& image, std::uint32_t base = 0) {
  std::string hex;
  char text[16];
  const auto add = [&](unsigned byte, unsigned& sum) {
    std::snprintf(text, sizeof text, "%02X", byte & 0xFF);
    hex += text;
    sum += byte;
  };
  const auto record = [&](unsigned type, unsigned address, const std::uint8_t* data,
                          unsigned count) {
    unsigned sum = 0;
    hex += ':';
    add(count, sum);
    add(address >> 8, sum);
    add(address, sum);
    add(type, sum);
    for (unsigned i = 0; i < count; ++i)
      add(data[i], sum);
    add(0x100 - (sum & 0xFF), sum);
    hex += "\r\n";
  };
  std::uint32_t upper = 0;
  for (std::size_t at = 0; at < image.size();) {
    const std::uint32_t address = base + static_cast<std::uint32_t>(at);
    if (address >> 16 != upper) {
      upper = address >> 16;
      const std::uint8_t upperBytes[] = {static_cast<std::uint8_t>(upper >> 8),
                                         static_cast<std::uint8_t>(upper)};
      record(4, 0, upperBytes, 2);
    }
    const std::size_t count =
        std::min<std::size_t>({16, image.size() - at, 0x10000 - (address & 0xFFFF)});
    record(0, address & 0xFFFF, image.data() + at, static_cast<unsigned>(count));
    at += count;
  }
  record(1, 0, nullptr, 0);
  return hex;
}

}  // namespace testing_support
