/*
 * Converts between Unix time and the packed 32-bit DOS date-time, both read in the local time
 * zone. The date sits in the high 16 bits (years since 1980 in 7 bits, month in 4, day in 5) and
 * the time of day in the low 16 (hour in 5, minute in 6, halved seconds in 5). Each direction
 * returns nullopt when the value cannot be represented or is not a valid calendar time.
 */
#include <ctime>
#include <optional>

#include "platform/files.h"

namespace platform {
namespace {

constexpr int FirstDosYear = 1980;
// Seven bits of year cover 1980 through 2107.
constexpr int LastDosYear = FirstDosYear + 127;

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Only called once month is known to be 1 to 12, because the caller tests month before day, so
  // the index stays in range.
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

std::optional<std::uint32_t> UnixTimeToDosDateTime(std::time_t time) {
  ::tzset();
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return std::nullopt;
  const int year = local.tm_year + 1900;
  if (year < FirstDosYear || year > LastDosYear) return std::nullopt;
  // A leap second reads as the last even second of its minute.
  const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  // For 2024-03-15 14:30:46 the date is 44<<9 | 3<<5 | 15 = 22639 and the time is 14<<11 | 30<<5 |
  // 23 = 29655; an odd second is rounded down by the halving.
  const std::uint32_t date = static_cast<std::uint32_t>((year - FirstDosYear) << 9 |
                                                        (local.tm_mon + 1) << 5 | local.tm_mday);
  const std::uint32_t timeOfDay =
      static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | seconds / 2);
  return date << 16 | timeOfDay;
}

std::optional<std::time_t> DosDateTimeToUnixTime(std::uint32_t dosDateTime) {
  const int year = FirstDosYear + static_cast<int>(dosDateTime >> 25);
  const int month = static_cast<int>(dosDateTime >> 21 & 0x0F);
  const int day = static_cast<int>(dosDateTime >> 16 & 0x1F);
  const int hour = static_cast<int>(dosDateTime >> 11 & 0x1F);
  const int minute = static_cast<int>(dosDateTime >> 5 & 0x3F);
  // Stored in two-second units, so the raw values 30 and 31 give 60 and 62, which the check below
  // rejects.
  const int second = static_cast<int>(dosDateTime & 0x1F) * 2;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return std::nullopt;
  }
  ::tzset();
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 lets mktime decide whether daylight saving applies, so the stored wall-clock reading maps
  // back to itself.
  local.tm_isdst = -1;
  const std::time_t time = ::mktime(&local);
  // mktime signals failure with -1; from 1980 onward no real local time has that value.
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}

}  // namespace platform
