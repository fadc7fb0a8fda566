#pragma once

#include <initializer_list>
#include <vector>

namespace testing_support {

// The lists one after the other, so that an expected list can be built from named parts.
template <typename T>
std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
  std::vector<T> joined;
  for (const std::vector<T>& part : parts)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

}  // namespace testing_support
