// Every file of the shared corpus of real Pascal programs lists without a crash, in a
// few option sets, on the in-memory machine. Include files are found beside the file
// that names them. The corpus lives outside the project; without it the test skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"
#include "support/files.h"

namespace corvex {
namespace {

namespace fs = std::filesystem;

fs::path CorpusRoot() { return fs::path(CORVEX_SOURCE_DIR) / ".." / "shared" / "corpus"; }

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  std::error_code error;
  if (!fs::is_directory(CorpusRoot(), error)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(CorpusRoot(), error)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), CorpusRoot()).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsWarning(const std::string& line) {
  const auto has = [&](const char* text) { return line.find(text) != std::string::npos; };
  return line.rfind("corvex: ", 0) == 0 &&
         ((has("include file ") && has(" not found (line ")) ||
          has(" looks like Object Pascal; --dialect=modern lists it better") ||
          has(" routines; the rest get no page references (--dialect=modern has no limit)") ||
          (line.rfind("corvex: UTF-8 text in ", 0) == 0 && has("--dialect=modern keeps the text")));
}

TEST(Corpus, IsPresent) {
  if (!fs::is_directory(CorpusRoot())) {
    GTEST_SKIP() << "no corpus at " << CorpusRoot().string() << "; the corpus listings are not run";
  }
  EXPECT_FALSE(CorpusFiles().empty());
}

const std::vector<std::vector<std::string>> kDiskOptionSets = {
    {},
    {"--cpi=10", "--hilite", "--flow", "--variables", "--no-line-numbers", "--level-limit=2"},
    {"--cpi=12", "--no-headings", "--no-structure", "--no-upper", "--no-includes",
     "--start-page=2"},
};

class CorpusFile : public ::testing::TestWithParam<std::string> {
 protected:
  // The folder of the file, with every file in it, as the current directory.
  void LoadFolder(testing::TestWorld& world) {
    const fs::path file = CorpusRoot() / GetParam();
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      if (entry.is_regular_file()) {
        world.files.files[entry.path().filename().string()] = testing::ReadFileBytes(entry.path());
      }
    }
  }
  std::string Name() const { return fs::path(GetParam()).filename().string(); }
};

TEST_P(CorpusFile, ListsToDiskInEveryOptionSet) {
  for (const auto& options : kDiskOptionSets) {
    // Also in the modern dialect, named.
    for (const char* dialect : {"", "--dialect=modern"}) {
      SCOPED_TRACE(::testing::PrintToString(options) + " " + dialect);
      testing::TestWorld world;
      LoadFolder(world);
      std::vector<std::string> args = options;
      if (*dialect != '\0') args.push_back(dialect);
      args.insert(args.end(), {"-o", "corvex-out.lst", Name()});
      ASSERT_EQ(testing::RunBatch(world, args), 0);
      // A real program may name include files it does not ship, or be a unit that the
      // classic dialect lists less well: both are warnings, and no other line is written.
      for (const std::string& line : world.devices.errorLines) {
        EXPECT_TRUE(IsWarning(line)) << line;
      }
      const std::string& out = world.files.files["corvex-out.lst"];
      ASSERT_GE(out.size(), 8u);
      EXPECT_EQ(out.substr(0, 2), testing::kReset);
      EXPECT_EQ(out.substr(out.size() - 6), "\r\x0c" + testing::kEndCodes);
    }
  }
}

TEST_P(CorpusFile, ListsToTheScreen) {
  testing::TestWorld world;
  LoadFolder(world);
  ASSERT_EQ(testing::RunBatch(world, {"--screen", "--flow", "--variables", "--hilite", Name()}), 0);
  const std::string& out = world.devices.screenBytes;
  const std::string separator = "------- Page feed -------\r\n";
  ASSERT_GE(out.size(), separator.size());
  EXPECT_NE(out.find(separator, out.size() - separator.size() - 20), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusFile, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusFile);

}  // namespace
}  // namespace corvex
