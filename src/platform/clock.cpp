#include "platform/clock.h"

#include <ctime>

namespace corvex {
namespace {

CalendarTime FromTm(const std::tm& tm) {
  return CalendarTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

CalendarTime CalendarFromEpoch(std::int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&when, &tm);
  return FromTm(tm);
}

CalendarTime SystemClock::Now() {
  if (fixedEpoch_) return CalendarFromEpoch(*fixedEpoch_);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return FromTm(tm);
}

}  // namespace corvex
