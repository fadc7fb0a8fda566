#pragma once

#include <array>
#include <cstddef>

namespace package {

// Modems are asked for the allowed countries below this index only.
inline constexpr int AskedCountryCount = 25;

// A package that allows US/Canada (country 0) and no other country accepts every modem, whatever
// the modem answers.
inline bool UsCanadaOnly(const std::array<bool, 50>& countries) {
  if (!countries[0]) return false;
  for (std::size_t i = 1; i < countries.size(); ++i) {
    if (countries[i]) return false;
  }
  return true;
}

}  // namespace package
