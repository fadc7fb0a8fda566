#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// Where the transfer of a run without a window stands.
struct TransferProgress {
  int image = 1;  // 1-based, of images
  int images = 1;
  std::int64_t sent = 0;  // bytes of the HEX file
  std::int64_t total = 0;
  std::optional<double> bytesPerSecond =
      std::nullopt;  // unknown until the transfer has moved on once
};

// "image 2/2: 102400 of 204800 bytes (50%), 11.5 KB/s, 0:09 left"
std::string FormatProgress(const TransferProgress& progress);

// How many tenths of the transfer are done, 0..10.
int TenthsDone(std::int64_t sent, std::int64_t total);

}  // namespace app
