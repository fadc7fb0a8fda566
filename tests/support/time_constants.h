#pragma once

#include <cstdint>

namespace testing_support {

// Virtual time runs in microseconds.
inline constexpr std::int64_t Second = 1'000'000;
// One tick of the system timer (55 ms), in which the program's time-outs are counted.
inline constexpr std::int64_t Tick = 55'000;

// Microseconds that n bytes take on the line at 115200 bit/s (ten bits a byte), back to back,
// rounded up.
inline std::int64_t LineTime(std::int64_t bytes) {
  return (bytes * 10'000'000 + 115199) / 115200;
}

}  // namespace testing_support
