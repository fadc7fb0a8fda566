#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lz {

// A string of at most Capacity bytes stored as a length byte followed by the characters; the
// bytes after the characters are 0 in every string built here.
template <std::size_t Capacity>
class CountedString {
 public:
  static constexpr std::size_t StoredSize = Capacity + 1;

  CountedString() = default;
  // Cuts text to its first Capacity bytes.
  explicit CountedString(std::string_view text) {
    const std::size_t length = std::min(text.size(), Capacity);
    bytes_[0] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, bytes_.begin() + 1);
  }

  // Takes the stored bytes as they stand, whatever follows the characters.
  static CountedString FromBytes(std::span<const std::uint8_t, StoredSize> bytes) {
    CountedString result;
    std::copy(bytes.begin(), bytes.end(), result.bytes_.begin());
    return result;
  }

  // A length byte above the capacity is foreign data: the text then ends at the capacity, not
  // in the fields behind the string, and at the area's first zero byte, the padding after it.
  std::size_t Length() const {
    if (bytes_[0] <= Capacity) return bytes_[0];
    const auto area = std::span(bytes_).template subspan<1, Capacity>();
    return static_cast<std::size_t>(std::ranges::find(area, std::uint8_t{0}) - area.begin());
  }
  std::string Text() const {
    return std::string(reinterpret_cast<const char*>(bytes_.data() + 1), Length());
  }
  const std::array<std::uint8_t, StoredSize>& Bytes() const { return bytes_; }

  bool operator==(const CountedString&) const = default;

 private:
  std::array<std::uint8_t, StoredSize> bytes_{};
};

}  // namespace lz
