#pragma once

#include <cstdint>
#include <optional>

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

// The calendar time of a count of seconds since 1970 in UTC.
CalendarTime CalendarFromEpoch(std::int64_t seconds);

}  // namespace corvex
