// corvex.pdf of every length from 0 to 150 bytes: too short for either layout ends
// the run before anything is listed; 137 to 146 bytes are read in the older layout
// (codes only); 147 and more in the current one (codes and options); nothing after
// byte 147 counts.
#include <gtest/gtest.h>

#include "hardening/memory_run.h"

namespace corvex::testing {
namespace {

// A record whose pitch code for 17 characters an inch is 0F 'Z' 'Z' and whose ten
// option bytes are all No, followed by bytes that must never be read.
std::string Record() {
  std::string record(150, '\0');
  record[44] = 3;
  record.replace(45, 3, "\x0fZZ");
  record[131] = 6;  // left margin
  record.replace(133, 4, "\xda\xc0\xc4\xb3");
  record.replace(147, 3, "\x01\x01\x01");
  return record;
}

TEST(PrinterDefinition, EveryLengthFrom0To150LoadsOrEndsTheRun) {
  const std::string record = Record();
  std::string older, current;
  for (std::size_t length = 0; length <= 150; ++length) {
    SCOPED_TRACE("corvex.pdf of " + std::to_string(length) + " bytes");
    TestWorld world;
    world.files.files["corvex.pdf"] = record.substr(0, length);
    const MemoryRun run = ListInMemory(world, "begin\r\nend.\r\n");
    if (length < 137) {
      EXPECT_EQ(run.status, 100);
      EXPECT_EQ(world.devices.errorLines, std::vector<std::string>{"Runtime error 100"});
      EXPECT_EQ(world.files.files.count("out.lst"), 0u) << "nothing may be listed";
      continue;
    }
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.listing.rfind("\x1b\x40\x0fZZ", 0), 0u) << "the codes of the file are used";
    const bool headings =
        run.listing.find("Listing Program for Pascal Programs") != std::string::npos;
    EXPECT_EQ(headings, length < 147) << "only the current layout carries the options";
    std::string& same = length < 147 ? older : current;
    if (same.empty()) same = run.listing;
    EXPECT_EQ(run.listing, same) << "bytes past the layout must not count";
  }
}

}  // namespace
}  // namespace corvex::testing
