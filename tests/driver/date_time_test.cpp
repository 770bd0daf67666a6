/*
 * Checks how a moment becomes the date and time in a listing's heading. The tables call
 * CalendarFromEpoch, FormatDateStamp and FormatTimeStamp directly, while the Stamps tests supply a
 * clock, run Startup and read the stamps it leaves in the run context. The last tests cover
 * moments given as a count of seconds, first through ParseEpoch and then by running the real
 * program with SOURCE_DATE_EPOCH set and reading the heading back from its output.
 */
#include "driver/date_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_binary.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "platform/clock.h"
#include "support/test_world.h"

namespace corvex {
namespace {

struct StampCase {
  std::int64_t epoch;  // seconds since 1970, UTC
  const char* date;
  const char* time;
};

class StampCases : public ::testing::TestWithParam<StampCase> {};

TEST_P(StampCases, FormatTheMomentAsTheHeadingShowsIt) {
  const CalendarTime moment = CalendarFromEpoch(GetParam().epoch);
  EXPECT_EQ(FormatDateStamp(moment), GetParam().date);
  EXPECT_EQ(FormatTimeStamp(moment), GetParam().time);
}

// The hour is padded with a blank and the day is not; the month fills four characters, so a
// three-letter month is followed by two blanks. The rows take in the last second of a year, a leap
// day, the noon hour, and 2147483648, one past the largest signed 32-bit count.
INSTANTIATE_TEST_SUITE_P(Table, StampCases,
                         ::testing::Values(StampCase{0, "1 Jan  1970", " 0:00:00 am"},
                                           StampCase{546825607, "1 May  1987", " 0:00:07 am"},
                                           StampCase{536457599, "31 Dec  1986", "11:59:59 pm"},
                                           StampCase{524752200, "18 Aug  1986", "12:30:00 pm"},
                                           StampCase{951829509, "29 Feb  2000", " 1:05:09 pm"},
                                           StampCase{2147483648, "19 Jan  2038", " 3:14:08 am"},
                                           StampCase{4125947400, "30 Sept 2100", " 0:30:00 am"}));

struct MonthCase {
  int month;
  const char* date;
};

class MonthNames : public ::testing::TestWithParam<MonthCase> {};

TEST_P(MonthNames, ArePaddedToFourCharacters) {
  EXPECT_EQ(FormatDateStamp(CalendarTime{1987, GetParam().month, 5, 0, 0, 0}), GetParam().date);
}

INSTANTIATE_TEST_SUITE_P(Table, MonthNames,
                         ::testing::Values(MonthCase{1, "5 Jan  1987"}, MonthCase{2, "5 Feb  1987"},
                                           MonthCase{3, "5 Mar  1987"}, MonthCase{4, "5 Apr  1987"},
                                           MonthCase{5, "5 May  1987"}, MonthCase{6, "5 June 1987"},
                                           MonthCase{7, "5 July 1987"}, MonthCase{8, "5 Aug  1987"},
                                           MonthCase{9, "5 Sept 1987"},
                                           MonthCase{10, "5 Oct  1987"},
                                           MonthCase{11, "5 Nov  1987"},
                                           MonthCase{12, "5 Dec  1987"}));

struct HourCase {
  int hour;
  const char* time;
};

class HourCases : public ::testing::TestWithParam<HourCase> {};

TEST_P(HourCases, UseTheTwelveHourForm) {
  EXPECT_EQ(FormatTimeStamp(CalendarTime{1987, 1, 1, GetParam().hour, 5, 9}), GetParam().time);
}

// Hours below 12 are am and keep their number, so midnight is 0 and not 12. Noon stays 12 pm, and
// from 13 on 12 is subtracted: 22 gives 10 pm.
INSTANTIATE_TEST_SUITE_P(Table, HourCases,
                         ::testing::Values(HourCase{0, " 0:05:09 am"}, HourCase{1, " 1:05:09 am"},
                                           HourCase{9, " 9:05:09 am"}, HourCase{10, "10:05:09 am"},
                                           HourCase{11, "11:05:09 am"}, HourCase{12, "12:05:09 pm"},
                                           HourCase{13, " 1:05:09 pm"}, HourCase{22, "10:05:09 pm"},
                                           HourCase{23, "11:05:09 pm"}));

TEST(Stamps, AreTakenOnceAtStartUp) {
  testing::TestWorld world;
  world.clock = FixedClock(CalendarTime{1986, 8, 18, 9, 15, 22});
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  EXPECT_EQ(ctx->stamps.dateStamp, "18 Aug  1986");
  EXPECT_EQ(ctx->stamps.timeStamp, " 9:15:22 am");
}

// Gives the moments in turn, one per reading.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(std::vector<CalendarTime> moments) : moments_(std::move(moments)) {}
  CalendarTime Now() override {
    // Past the end the last moment is repeated: with three moments, the fourth reading gives the
    // third again. The list must hold at least one moment.
    const CalendarTime moment = moments_[next_ < moments_.size() - 1 ? next_ : moments_.size() - 1];
    ++next_;
    return moment;
  }
  // Goes on counting after the last moment, so a test notices when the clock is read more often
  // than planned.
  std::size_t readings() const { return next_; }

 private:
  std::vector<CalendarTime> moments_;
  std::size_t next_ = 0;
};

// Midnight falls between the second and the third reading. The date must come from the third, 1
// Jan 1987, while the time is from before it, 11:59:59 pm.
TEST(Stamps, DateIsReadAgainAfterTheTime) {
  testing::TestWorld world;
  SteppingClock clock({CalendarTime{1986, 12, 31, 23, 59, 59},
                       CalendarTime{1986, 12, 31, 23, 59, 59}, CalendarTime{1987, 1, 1, 0, 0, 0}});
  // The context is built by hand to put this clock among the world's other devices.
  RunContext ctx(Platform{world.screen, world.keys, world.files, world.devices, clock,
                          world.environment, world.heap});
  ASSERT_EQ(Startup(ctx), 0);
  EXPECT_EQ(clock.readings(), 3u);
  EXPECT_EQ(ctx.stamps.dateStamp, "1 Jan  1987");
  EXPECT_EQ(ctx.stamps.timeStamp, "11:59:59 pm");
}

TEST(SystemClock, FixedEpochIsReadInUtc) {
  SystemClock clock(524752200);
  const CalendarTime now = clock.Now();
  EXPECT_EQ(now.year, 1986);
  EXPECT_EQ(now.month, 8);
  EXPECT_EQ(now.day, 18);
  EXPECT_EQ(now.hour, 12);
  EXPECT_EQ(now.minute, 30);
  EXPECT_EQ(now.second, 0);
}

struct EpochCase {
  const char* text;
  std::optional<std::int64_t> seconds;
  // Tells a number that is too large from text that is no count at all, since both give no
  // seconds.
  bool outOfRange;
};

TEST(ParseEpoch, TakesCountsUpToTheLastMomentAHeadingShows) {
  // The longest row of nines does not fit in 64 bits and must still be reported as out of range,
  // not as malformed text.
  for (const EpochCase& c : {EpochCase{"0", 0, false}, EpochCase{"524752200", 524752200, false},
                             EpochCase{"253402300799", kLastEpoch, false},
                             EpochCase{"253402300800", std::nullopt, true},
                             EpochCase{"67768036191676799", std::nullopt, true},
                             EpochCase{"999999999999999999", std::nullopt, true},
                             EpochCase{"99999999999999999999999999", std::nullopt, true},
                             EpochCase{"", std::nullopt, false}, EpochCase{"-1", std::nullopt, false},
                             EpochCase{"12x", std::nullopt, false}}) {
    // The flag starts as the opposite of the expected value, so a ParseEpoch that leaves it unset
    // fails the check.
    bool outOfRange = !c.outOfRange;
    EXPECT_EQ(ParseEpoch(c.text, &outOfRange), c.seconds) << c.text;
    EXPECT_EQ(outOfRange, c.outOfRange) << c.text;
  }
  EXPECT_EQ(CalendarFromEpoch(kLastEpoch).year, 9999);
  // One second past the last moment does not run into the year 10000 but falls back to 1970.
  EXPECT_EQ(CalendarFromEpoch(kLastEpoch + 1).year, 1970);
}

// A value out of range is taken as unset, with one warning: the heading shows the
// clock's date (the date of a run of this year or later), never an overflowed year.
TEST(SourceDateEpoch, OutOfRangeIsTheClockWithAWarning) {
  testing::ScratchDirectory dir;
  dir.Write("a.pas", "begin\r\nend.\r\n");
  for (const std::string value : {"67768036191676799", "999999999999999999", "253402300800"}) {
    testing::BinaryRun run;
    run.args = {"--batch", "--screen", "a.pas"};
    run.directory = dir.path.string();
    run.environment = {"PATH=/usr/bin:/bin", "SOURCE_DATE_EPOCH=" + value, "TZ=UTC"};
    const testing::BinaryResult result = testing::RunCorvex(run);
    EXPECT_EQ(result.status, 0) << value;
    // The whole error output is compared, so a second warning would fail the test.
    EXPECT_EQ(result.err, "corvex: SOURCE_DATE_EPOCH " + value +
                              " is out of range (0 to 253402300799); the clock is used\n");
    const std::size_t date = result.out.find("Date : ");
    ASSERT_NE(date, std::string::npos) << value;
    // The label skipped here is seven characters long. Reading by words then passes over the
    // blanks that pad the month.
    std::istringstream line(result.out.substr(date + 7, 40));
    std::string day, month;
    int year = 0;
    line >> day >> month >> year;
    EXPECT_GE(year, 2024) << value;
    EXPECT_LE(year, 9999) << value;
  }
}

}  // namespace
}  // namespace corvex
