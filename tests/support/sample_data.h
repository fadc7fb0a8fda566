#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/intel_hex_writer.h"

namespace testing_support {

// Deterministic on every platform: the engine's output is fixed by the standard.
inline std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& b : bytes)
    b = static_cast<std::uint8_t>(engine() >> 24);
  return bytes;
}

// Bytes that differ from their neighbours, so that a copy from the wrong place shows.
inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251);
  return bytes;
}

// An Intel-HEX text of `records` records of 16 data bytes from address 0, and the end record.
// The bytes count up from seed, so that the size of the image's archive follows its length.
inline std::string IntelHexImage(std::size_t records, std::uint8_t seed = 0) {
  std::vector<std::uint8_t> image(records * 16);
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<std::uint8_t>(i + seed);
  return IntelHex(image);
}

// Firmware-like data: short code words from a small vocabulary, copied phrases and erased
// (0xFF) stretches, so that the text has the repetition of a real image.
inline std::vector<std::uint8_t> FirmwareImage(std::size_t size, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::vector<std::uint8_t> image;
  image.reserve(size);
  while (image.size() < size) {
    const std::uint32_t choice = engine() % 16;
    if (choice == 0) {
      image.insert(image.end(), 16 + engine() % 200, 0xFF);
    } else if (choice < 5 && image.size() > 64) {
      const std::size_t length = 4 + engine() % 40;
      const std::size_t from = engine() % (image.size() - length / 2);
      for (std::size_t i = 0; i < length; ++i)
        image.push_back(image[from + i]);
    } else {
      image.push_back(static_cast<std::uint8_t>(0x20 + (engine() % 12) * 8));
      image.push_back(static_cast<std::uint8_t>(engine() >> 24));
    }
  }
  image.resize(size);
  return image;
}

// The Intel-HEX text of a firmware-like image, about `size` characters long.
inline std::vector<std::uint8_t> IntelHexText(std::size_t size, std::uint32_t seed) {
  // A record of 16 data bytes takes 45 characters.
  const std::string text = IntelHex(FirmwareImage(size / 45 * 16, seed));
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace testing_support
