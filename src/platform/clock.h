// The clock a run reads its date and time from: the real one and a fixed one for tests.
// How the date is shown in a heading is driver/date_time's.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvex {

struct CalendarTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarTime Now() = 0;
};

// The system clock in local time, or, when a fixed epoch is given (the
// SOURCE_DATE_EPOCH convention), that moment in UTC.
class SystemClock : public Clock {
 public:
  explicit SystemClock(std::optional<std::int64_t> fixedEpoch = std::nullopt)
      : fixedEpoch_(fixedEpoch) {}
  CalendarTime Now() override;

 private:
  std::optional<std::int64_t> fixedEpoch_;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(CalendarTime time) : time_(time) {}
  CalendarTime Now() override { return time_; }

 private:
  CalendarTime time_;
};

// The last moment a heading can show: 31 Dec 9999, 23:59:59 UTC.
inline constexpr std::int64_t kLastEpoch = 253'402'300'799;

// The calendar time of a count of seconds since 1970 in UTC, 0 to kLastEpoch; any
// other count gives 1 Jan 1970.
CalendarTime CalendarFromEpoch(std::int64_t seconds);

// A SOURCE_DATE_EPOCH value: the count of seconds it holds when that is all digits and
// at most kLastEpoch. A count of digits beyond it sets `outOfRange`; anything else
// (empty, a sign, other characters) is no value.
std::optional<std::int64_t> ParseEpoch(std::string_view text, bool* outOfRange);

}  // namespace corvex
