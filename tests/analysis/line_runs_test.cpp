// The listed runs of a line give every step the runs its own walk over the line would
// find: from any place, for the line cut at any length, and moved behind a prefix.
#include "analysis/line_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/identifier_runs.h"
#include "text/text_samples.h"

namespace corvex {
namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(LineRuns, ListedRunsAreTheWalksRuns) {
  std::vector<std::string> lines = testing::SampleTexts();
  lines.push_back(std::string(64, 'a') + " b");  // a run that fills the first 64 places
  lines.push_back(std::string(128, 'x'));           // one that ends the line after 128
  lines.push_back(std::string(255, ' ') + "z");
  for (const std::string& line : lines) {
    if (line.size() > 2 * LineRuns::kCapacity) continue;
    LineRuns runs;
    FillLineRuns(runs, line);
    ASSERT_TRUE(runs.complete) << line;
    for (const std::size_t shift : {std::size_t{0}, std::size_t{11}}) {
      const std::string text = std::string(shift, ' ') + line;
      for (std::size_t size = 0; size <= line.size(); size += 1 + size / 5) {
        const std::string cut = text.substr(0, shift + size);
        for (std::size_t from = shift; from <= cut.size(); from += 1 + from % 7) {
          Runs listed;
          Runs walked;
          ForEachListedRun(runs, from, size, shift, [&](std::size_t start, std::size_t end) {
            listed.emplace_back(start, end);
            return true;
          });
          ForEachIdentifierRun(cut, from, [&](std::size_t start, std::size_t end) {
            walked.emplace_back(start, end);
            return true;
          });
          ASSERT_EQ(listed, walked) << "from " << from << ", cut to " << size << " behind " << shift << ": " << line;
        }
      }
    }
  }
}

TEST(LineRuns, ALineLongerThanTheListIsLeftToTheWalk) {
  LineRuns runs;
  FillLineRuns(runs, std::string(2 * LineRuns::kCapacity + 1, 'a'));
  EXPECT_FALSE(runs.complete);
}

}  // namespace
}  // namespace corvex
