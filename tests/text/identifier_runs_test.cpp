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

// The plain version is the measure for the bitmaps and the runs; the run ends are then checked
// against the plain runs.
TEST(IdentifierRuns, EveryVersionFindsTheSamePlacesAndRuns) {
  using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
  for (const std::string& text : testing::SampleTexts()) {
    // The steps vary from 1 to 13, giving 0, 1, 3, 7, 15, 18, 24, 36, 47, 56, 61, 71 and so on, so
    // the starts fall at many offsets within a block without trying each place.
    for (std::size_t from = 0; from < text.size(); from += 1 + from % 13) {
      ASSERT_EQ(IdentifierPlaces(text, from), plain::IdentifierPlaces(text, from)) << from << " in " << text;
      Runs fast;
      Runs slow;
      ForEachIdentifierRun(text, from, [&](std::size_t start, std::size_t end) {
        fast.emplace_back(start, end);
        // True asks the walk to go on; false would end it at this run.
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
      // A run's end is the place just past it, while the run-end walk hands over the last byte's
      // own place: a run from 0 to 7 ends at byte 6.
      for (const auto& [start, end] : slow) expectedEnds.push_back(end - 1);
      ASSERT_EQ(ends, expectedEnds) << from << " in " << text;
    }
  }
}

// Texts shorter than a block are read in overlapping numbers: every length, every place.
TEST(IdentifierRuns, ShortTextsGiveThePlainPlaces) {
  const std::string pattern = "a_9 (Z)x\x80\xc3y;bB1 q";
  // The pattern has 17 bytes, so lengths 18 and 19 yield no text, and the empty text has no place
  // to start from.
  for (std::size_t length = 0; length < 20; ++length) {
    for (std::size_t first = 0; first + length <= pattern.size(); ++first) {
      const std::string text = pattern.substr(first, length);
      for (std::size_t chunk = 0; chunk < text.size(); ++chunk) {
        ASSERT_EQ(IdentifierPlaces(text, chunk), plain::IdentifierPlaces(text, chunk)) << text << " " << chunk;
        // The bytes 0x80 and 0xC3 between x and y make the two forms differ: here they belong to
        // the name, above they break it.
        ASSERT_EQ(IdentifierPlaces<true>(text, chunk), plain::IdentifierPlaces<true>(text, chunk)) << text;
      }
    }
  }
}

// With the bytes from 128 on as identifier characters: the versions agree, and a UTF-8
// name is one run.
TEST(IdentifierRuns, NonAsciiBytesJoinTheRunsWhenAsked) {
  using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
  std::vector<std::string> texts = testing::SampleTexts();
  // The literals are split because a hex escape takes in each hex digit after it, and the "e" and
  // "1" would be read as part of it. The 70 bytes at the end form a run from 28 to 98, which
  // crosses the block boundary at 64.
  texts.push_back("Gr\xC3\xB6\xC3\x9F" "e := \xCE\xB1\xCE\xB2 + x\xE2\x82\xAC" "1; // " + std::string(70, '\xC3'));
  for (const std::string& text : texts) {
    for (std::size_t from = 0; from < text.size(); from += 1 + from % 13) {
      ASSERT_EQ(IdentifierPlaces<true>(text, from), plain::IdentifierPlaces<true>(text, from)) << from;
      Runs fast;
      Runs slow;
      ForEachIdentifierRun<true>(text, from, [&](std::size_t start, std::size_t end) {
        fast.emplace_back(start, end);
        return true;
      });
      plain::ForEachIdentifierRun<true>(text, from, [&](std::size_t start, std::size_t end) {
        slow.emplace_back(start, end);
        return true;
      });
      ASSERT_EQ(fast, slow) << from << " in " << text;
    }
  }
  // Places count bytes, not characters: the first name has five letters but ends at 7, since two
  // of them take two bytes each.
  Runs runs;
  ForEachIdentifierRun<true>(texts.back(), 0, [&](std::size_t start, std::size_t end) {
    runs.emplace_back(start, end);
    return true;
  });
  // Stops the test before the three lookups below could read past the end of `runs`.
  ASSERT_GE(runs.size(), 3U);
  EXPECT_EQ(runs[0], (std::pair<std::size_t, std::size_t>{0, 7}));   // Größe
  EXPECT_EQ(runs[1], (std::pair<std::size_t, std::size_t>{11, 15}));  // αβ
  EXPECT_EQ(runs[2], (std::pair<std::size_t, std::size_t>{18, 23}));  // x€1
}

// A call that returns false ends the walk, and the walk then returns false itself.
TEST(IdentifierRuns, AWalkStopsWhereACallSaysSo) {
  const std::string text = "one two three";
  std::vector<std::size_t> starts;
  const bool whole = ForEachIdentifierRun(text, 0, [&](std::size_t start, std::size_t) {
    starts.push_back(start);
    // After "one" at 0 the size is 1 and the walk goes on; after "two" at 4 it is 2 and the walk
    // stops, so "three" at 8 is never handed over.
    return starts.size() < 2;
  });
  EXPECT_FALSE(whole);
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 4}));
}

}  // namespace
}  // namespace corvex
