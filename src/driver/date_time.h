// The date and time of the run as the page headings show them, fixed at start-up. The
// clock is platform/clock's.
#pragma once

#include <string>

namespace corvex {

struct RunContext;
struct CalendarTime;

// The date and time of the run, fixed at start-up for every page heading.
struct Stamps {
  std::string dateStamp;  // "18 Aug  1986"
  std::string timeStamp;  // " 9:15:22 am"
};

std::string FormatDateStamp(const CalendarTime& time);
std::string FormatTimeStamp(const CalendarTime& time);
std::string ReadDateStamp(RunContext& ctx);
std::string ReadTimeStamp(RunContext& ctx);

}  // namespace corvex
