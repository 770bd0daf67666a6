// The include lookup of the real program: a source listed from another folder finds
// its include files beside it, and a batch run warns of the ones it cannot find.
#include <gtest/gtest.h>

#include <string>

#include "driver/run_binary.h"

namespace corvex {
namespace {

using testing::BinaryResult;
using testing::BinaryRun;
using testing::RunCorvex;
using testing::ScratchDirectory;

const std::string kExamples = std::string(CORVEX_SOURCE_DIR) + "/examples";

// The listing with the line that names the listed file left out.
std::string WithoutListedName(const std::string& listing) {
  std::string kept;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    end = end == std::string::npos ? listing.size() : end + 1;
    const std::string line = listing.substr(start, end - start);
    if (line.find("Listing File : ") == std::string::npos) kept += line;
    start = end;
  }
  return kept;
}

TEST(IncludeLookup, ExampleListedFromAnotherFolderIsTheSame) {
  BinaryRun here;
  here.args = {"-bs", "inventory.pas"};
  here.directory = kExamples;
  const BinaryResult beside = RunCorvex(here);
  ASSERT_EQ(beside.status, 0) << beside.err;
  ASSERT_NE(beside.out.find("Include File : stock.inc"), std::string::npos);

  ScratchDirectory elsewhere;
  BinaryRun there = here;
  there.args = {"-bs", kExamples + "/inventory.pas"};
  there.directory = elsewhere.path.string();
  const BinaryResult away = RunCorvex(there);
  EXPECT_EQ(away.status, 0);
  EXPECT_EQ(away.err, "");
  EXPECT_EQ(WithoutListedName(away.out), WithoutListedName(beside.out));
}

TEST(IncludeLookup, BatchRunWarnsOfAMissingFileOnce) {
  ScratchDirectory dir;
  dir.Write("inventory.pas", "program Inventory;\n{$I stock.inc}\nbegin\n{$I stock.inc}\nend.\n");
  BinaryRun run;
  run.args = {"-b", "-o", "out.lst", "inventory.pas"};
  run.directory = dir.path.string();
  const BinaryResult result = RunCorvex(run);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "corvex: include file stock.inc not found (line 2 of inventory.pas)\n");
  EXPECT_NE(dir.Read("out.lst").find("{$I stock.inc}"), std::string::npos);
}

}  // namespace
}  // namespace corvex
