// The real clock (see clock.h).
#include "platform/clock.h"

#include <ctime>

namespace corvex {
namespace {

CalendarTime FromTm(const std::tm& tm) {
  return CalendarTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

CalendarTime CalendarFromEpoch(std::int64_t seconds) {
  if (seconds < 0 || seconds > kLastEpoch) return CalendarTime{};
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (gmtime_r(&when, &tm) == nullptr) return CalendarTime{};
  return FromTm(tm);
}

std::optional<std::int64_t> ParseEpoch(std::string_view text, bool* outOfRange) {
  *outOfRange = false;
  if (text.empty()) return std::nullopt;
  std::int64_t seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Past the last moment the digits are still read, to tell "too large" from "not a count".
    if (seconds <= kLastEpoch) seconds = seconds * 10 + (c - '0');
  }
  if (seconds > kLastEpoch) {
    *outOfRange = true;
    return std::nullopt;
  }
  return seconds;
}

CalendarTime SystemClock::Now() {
  if (fixedEpoch_) return CalendarFromEpoch(*fixedEpoch_);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return FromTm(tm);
}

}  // namespace corvex
