// The identifier bitmaps, run ends and runs against their plain versions, from places
// around every block boundary of every sample text.
#include "text/identifier_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/text_samples.h"

namespace corvex {
namespace {

TEST(IdentifierRuns, EveryVersionFindsTheSamePlacesAndRuns) {
  using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
  for (const std::string& text : testing::SampleTexts()) {
    // The step grows with the place, from 1 to 13 bytes: 0, 1, 3, 7, 15, 18, 24, 36. Starts thus
    // fall at varied offsets within a block without trying each one. An empty text gives no start
    // at all.
    for (std::size_t from = 0; from < text.size(); from += 1 + from % 13) {
      ASSERT_EQ(IdentifierPlaces(text, from), plain::IdentifierPlaces(text, from)) << from << " in " << text;
      Runs fast;
      Runs slow;
      ForEachIdentifierRun(text, from, [&](std::size_t start, std::size_t end) {
        fast.emplace_back(start, end);
        return true;
      });
      plain::ForEachIdentifierRun(text, from, [&](std::size_t start, std::size_t end) {
        slow.emplace_back(start, end);
        return true;
      });
      ASSERT_EQ(fast, slow) << from << " in " << text;
      std::vector<std::size_t> ends;
      ForEachIdentifierRunEnd(text, from, [&](std::size_t last) { ends.push_back(last); });
      std::vector<std::size_t> expectedEnds;
      // A run is a start and the place after its last byte, while the end walk reports the last
      // byte itself: "one" at 0 is the run (0, 3) and the end 2.
      for (const auto& [start, end] : slow) expectedEnds.push_back(end - 1);
      ASSERT_EQ(ends, expectedEnds) << from << " in " << text;
    }
  }
}

// The callback's result steers the walk: true goes on, false stops it and makes the walk return
// false. Here the second run, at 4, answers false, so "three" at 8 is never reported.
TEST(IdentifierRuns, AWalkStopsWhereACallSaysSo) {
  const std::string text = "one two three";
  std::vector<std::size_t> starts;
  const bool whole = ForEachIdentifierRun(text, 0, [&](std::size_t start, std::size_t) {
    starts.push_back(start);
    return starts.size() < 2;
  });
  EXPECT_FALSE(whole);
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 4}));
}

}  // namespace
}  // namespace corvex
