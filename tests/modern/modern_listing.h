#pragma once

// Helpers for the tests that list the modern dialect's fixtures (tests/fixtures/modern,
// which fpc compiles) on the in-memory machine and read the listing's lines back.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"

namespace corvex::modern_testing {

namespace fs = std::filesystem;

inline const fs::path kFixtures = fs::path(CORVEX_SOURCE_DIR) / "tests" / "fixtures" / "modern";

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Listing {
  testing::TestWorld world;
  std::unique_ptr<RunContext> ctx;
  std::string out;
};

// `modelWanted`: as when an output of the run reads the program model; `heap`: the
// machine's heap in paragraphs, when not the default.
inline std::unique_ptr<Listing> List(const std::string& source, std::vector<std::string> args,
                                     bool modelWanted = false, std::int64_t heap = 0) {
  auto listing = std::make_unique<Listing>();
  listing->world.files.files["prog.pas"] = source;
  if (heap > 0) listing->world.heap = ModeledHeap(heap);
  listing->ctx = listing->world.NewRun();
  listing->ctx->modelWanted = modelWanted;
  args.insert(args.begin(), {"--batch", "--dialect=modern"});
  args.insert(args.end(), {"-o", "out.lst", "prog.pas"});
  std::string error;
  EXPECT_TRUE(ParseCommandLine(args, &listing->ctx->commandLine, &error)) << error;
  EXPECT_EQ(RunListing(*listing->ctx), 0);
  listing->out = listing->world.files.files["out.lst"];
  return listing;
}

inline std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The listed line of source line `number`, margin and prefix included.
inline std::string Listed(const std::string& out, int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%5d", number);
  for (const std::string& line : Lines(out)) {
    if (line.size() > 11 && line.compare(0, 6, "      ") == 0 && line.compare(6, 5, digits) == 0) return line;
  }
  return "(no line " + std::to_string(number) + ")";
}

// The underline codes around a page reference, as the built-in printer codes have them.
inline std::string Page(int page) {
  char text[16];
  std::snprintf(text, sizeof text, "{PG%3d}", page);
  return std::string("\x1b-\x01", 3) + text + std::string("\x1b-\x00", 3);
}

// A row of the cross-reference as the listing's margin, the name column of `width`
// and the page and line columns place it.
inline std::string CrossReferenceRow(const std::string& name, int page, const std::vector<int>& lines = {},
                              std::size_t width = 35) {
  char number[16];
  std::snprintf(number, sizeof number, "%4d", page);
  std::string row = "      " + name + std::string(width - name.size(), ' ') + "   " + number + "   ";
  for (const int line : lines) {
    std::snprintf(number, sizeof number, " %5d", line);
    row += number;
  }
  return row;
}

}  // namespace corvex::modern_testing
