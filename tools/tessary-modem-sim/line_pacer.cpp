/*
 * Paces reading to a serial line's rate. A byte takes ten bit times, so the bytes carried since
 * epoch_ grow with elapsed time. Each byte taken is stamped with the time it would have arrived.
 */
#include "tools/tessary-modem-sim/line_pacer.h"

#include <algorithm>
#include <limits>

namespace tessary_modem_sim {
namespace {

constexpr std::int64_t BitsPerByte = 10;  // start, eight data bits, stop
constexpr std::int64_t MicrosPerSecond = 1'000'000;
constexpr sim::Micros MostCatchUpUs = 2 * LinePacer::BatchUs;

}  // namespace

std::int64_t LinePacer::Carried(Micros now) const {
  // At 115200 baud, one second after epoch_ the line has carried 1'000'000 * 115200 / 10'000'000 =
  // 11520 bytes.
  return (now - epoch_) * baud_ / (BitsPerByte * MicrosPerSecond);
}

sim::Micros LinePacer::ArrivalOf(std::int64_t byteCount) const {
  return epoch_ + byteCount * BitsPerByte * MicrosPerSecond / baud_;
}

std::size_t LinePacer::Due(Micros now) {
  if (!Paced()) return std::numeric_limits<std::size_t>::max();
  const std::int64_t mostDue =
      std::max<std::int64_t>(1, MostCatchUpUs * baud_ / (BitsPerByte * MicrosPerSecond));
  // After a stall, the backlog owed is capped at two batches' worth, and at least one byte. This
  // keeps a long pause from releasing one large burst.
  taken_ = std::max(taken_, Carried(now) - mostDue);
  return static_cast<std::size_t>(std::max<std::int64_t>(0, Carried(now) - taken_));
}

sim::Micros LinePacer::Take(Micros now) {
  if (!Paced()) return now;
  return ArrivalOf(++taken_);
}

sim::Micros LinePacer::NextBatchAt() const {
  const std::int64_t batch =
      std::max<std::int64_t>(1, BatchUs * baud_ / (BitsPerByte * MicrosPerSecond));
  return ArrivalOf(taken_ + batch);
}

}  // namespace tessary_modem_sim
