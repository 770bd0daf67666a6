// The run's date and time texts (see date_time.h).
#include "driver/date_time.h"

#include <array>
#include <cstdio>

#include "driver/run_context.h"

namespace corvex {
namespace {

// Padded to four characters so that the month takes the same width in every date; this is why "18
// Aug  1986" has two spaces.
constexpr std::array<const char*, 12> kMonthNames = {"Jan ", "Feb ", "Mar ", "Apr ",
                                                     "May ", "June", "July", "Aug ",
                                                     "Sept", "Oct ", "Nov ", "Dec "};

}  // namespace

std::string FormatDateStamp(const CalendarTime& time) {
  // A month outside 1 to 12 is shown as January, which keeps the index inside the table.
  const int month = time.month >= 1 && time.month <= 12 ? time.month : 1;
  return std::to_string(time.day) + " " + kMonthNames[static_cast<std::size_t>(month - 1)] + " " +
         std::to_string(time.year);
}

std::string FormatTimeStamp(const CalendarTime& time) {
  const char* suffix = time.hour >= 12 ? "pm" : "am";
  // Hours 13 to 23 become 1 to 11; hour 0 stays 0, so half past midnight reads " 0:30:00 am".
  const int hour = time.hour > 12 ? time.hour - 12 : time.hour;
  char text[32];
  std::snprintf(text, sizeof text, "%2d:%02d:%02d %s", hour, time.minute, time.second, suffix);
  return text;
}

std::string ReadDateStamp(RunContext& ctx) { return FormatDateStamp(ctx.platform.clock.Now()); }

std::string ReadTimeStamp(RunContext& ctx) { return FormatTimeStamp(ctx.platform.clock.Now()); }

}  // namespace corvex
