/*
 * Turns a TransferProgress into the one-line text of a headless transfer, and into tenths for a
 * coarse display. Percent, Rate and TimeLeft each format one part and handle the unknown or zero
 * cases themselves.
 */
#include "app/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

std::int64_t Percent(std::int64_t sent, std::int64_t total) {
  if (total <= 0) return 100;
  // sent is clamped to 0..total, so the result stays within 0..100, and a total of 0 or less
  // counts as done. Example: 102400 of 204800 gives 50.
  return std::clamp<std::int64_t>(sent, 0, total) * 100 / total;
}

std::string Rate(const std::optional<double>& bytesPerSecond) {
  if (!bytesPerSecond) return "-- KB/s";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f KB/s", *bytesPerSecond / 1000.0);
  return text;
}

std::string TimeLeft(const TransferProgress& progress) {
  const std::int64_t left = std::max<std::int64_t>(progress.total - progress.sent, 0);
  if (left > 0 && (!progress.bytesPerSecond || *progress.bytesPerSecond <= 0)) {
    return "--:-- left";
  }
  // Division happens only when no bytes are left or the rate is known and positive. ceil rounds
  // up, so 1 byte left at 1000 bytes/s shows 0:01 left.
  const auto seconds =
      left == 0 ? 0 : static_cast<std::int64_t>(std::ceil(left / *progress.bytesPerSecond));
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld left", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

std::string FormatProgress(const TransferProgress& progress) {
  return "image " + std::to_string(progress.image) + "/" + std::to_string(progress.images) + ": " +
         std::to_string(progress.sent) + " of " + std::to_string(progress.total) + " bytes (" +
         std::to_string(Percent(progress.sent, progress.total)) + "%), " +
         Rate(progress.bytesPerSecond) + ", " + TimeLeft(progress);
}

int TenthsDone(std::int64_t sent, std::int64_t total) {
  // Integer division truncates, so 99% gives 9 and only 100% gives 10.
  return static_cast<int>(Percent(sent, total) / 10);
}

}  // namespace app
