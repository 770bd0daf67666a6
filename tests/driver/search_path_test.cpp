#include "driver/search_path.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver/run_context.h"
#include "support/test_world.h"

namespace corvex {
namespace {

struct PathCase {
  const char* label;
  std::map<std::string, std::string> environment;
  std::vector<std::string> filesWithTheName;  // paths of files named corvex.pdf
  std::string expected;                       // the directory prefix found
};

class LocateCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(LocateCases, FindsTheLastDirectoryHoldingTheFile) {
  const PathCase& c = GetParam();
  testing::TestWorld world;
  world.environment.variables = c.environment;
  for (const std::string& path : c.filesWithTheName) world.files.files[path] = "x";
  world.files.directories.insert("dir.pdf/corvex.pdf");
  auto ctx = world.NewRun();
  EXPECT_EQ(LocateOnSearchPath(*ctx, "corvex.pdf"), c.expected);
}

const std::string kLongDirectory = "/" + std::string(300, 'd');

INSTANTIATE_TEST_SUITE_P(
    Table, LocateCases,
    ::testing::Values(
        // The current directory first; PATH is not read then.
        PathCase{"current_directory", {{"PATH", "/a"}}, {"corvex.pdf", "/a/corvex.pdf"}, ""},
        PathCase{"not_found", {{"PATH", "/a:/b"}}, {}, ""},
        PathCase{"no_path", {}, {"/a/corvex.pdf"}, ""},
        PathCase{"empty_path", {{"PATH", ""}}, {"/a/corvex.pdf"}, ""},
        PathCase{"single_entry", {{"PATH", "/a"}}, {"/a/corvex.pdf"}, "/a/"},
        // Every entry is tried and the last one that holds the file wins.
        PathCase{"last_wins", {{"PATH", "/a:/x:/b"}}, {"/a/corvex.pdf", "/b/corvex.pdf"}, "/b/"},
        PathCase{"first_of_three", {{"PATH", "/a:/x:/b"}}, {"/a/corvex.pdf"}, "/a/"},
        PathCase{"entry_ending_in_slash", {{"PATH", "/x:/a/"}}, {"/a/corvex.pdf"}, "/a/"},
        PathCase{"relative_entry", {{"PATH", "/x:conf"}}, {"conf/corvex.pdf"}, "conf/"},
        // An empty entry stands for the root directory.
        PathCase{"empty_entry_is_root", {{"PATH", "/a::/b"}}, {"/corvex.pdf"}, "/"},
        PathCase{"leading_empty_entry", {{"PATH", ":/b"}}, {"/corvex.pdf"}, "/"},
        PathCase{"trailing_separator_adds_nothing", {{"PATH", "/a:"}}, {"/corvex.pdf"}, ""},
        // Read by its exact name: no other variable ending in PATH, no lower case.
        PathCase{"classpath_is_not_path",
                 {{"CLASSPATH", "/cp"}, {"MANPATH", "/mp"}, {"PATH", "/p"}},
                 {"/cp/corvex.pdf", "/mp/corvex.pdf"},
                 ""},
        PathCase{"lower_case_variable", {{"path", "/a"}}, {"/a/corvex.pdf"}, ""},
        // A real PATH is often longer than 255 characters; it is not cut.
        PathCase{
            "long_path", {{"PATH", kLongDirectory + ":/late"}}, {"/late/corvex.pdf"}, "/late/"},
        PathCase{"long_entry",
                 {{"PATH", "/a:" + kLongDirectory}},
                 {kLongDirectory + "/corvex.pdf"},
                 kLongDirectory + "/"},
        // A directory of that name does not open; the search goes on.
        PathCase{"directory_is_skipped", {{"PATH", "/a:dir.pdf"}}, {"/a/corvex.pdf"}, "/a/"}),
    [](const ::testing::TestParamInfo<PathCase>& param) { return std::string(param.param.label); });

struct SplitCase {
  std::string path;
  std::vector<std::string> entries;
};

class SearchPathEntries : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SearchPathEntries, SplitAtColonsAndEndInSlash) {
  testing::TestWorld world;
  world.environment.variables["PATH"] = GetParam().path;
  auto ctx = world.NewRun();
  EXPECT_EQ(corvex::SearchPathEntries(*ctx), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchPathEntries,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"/bin", {"/bin/"}},
                      SplitCase{"/usr/bin:/bin/", {"/usr/bin/", "/bin/"}},
                      SplitCase{"a:b:", {"a/", "b/"}}, SplitCase{"a::b", {"a/", "/", "b/"}},
                      SplitCase{":", {"/"}},
                      SplitCase{"C:\\DOS;C:\\UTIL", {"C/", "\\DOS;C/", "\\UTIL/"}}));

// The environment of a world, counting the reads of each variable.
class CountingEnvironment : public Environment {
 public:
  explicit CountingEnvironment(const Environment& inner) : inner_(inner) {}
  std::optional<std::string> Get(const std::string& name) const override {
    ++reads[name];
    return inner_.Get(name);
  }
  mutable std::map<std::string, int> reads;

 private:
  const Environment& inner_;
};

// The search for the printer definition reads and splits PATH once, however many
// entries it has.
TEST(PrinterDefinitionSearch, ReadsPathOnce) {
  testing::TestWorld world;
  std::string path;
  for (int i = 0; i < 10000; ++i) path += std::string(i == 0 ? "" : ":") + static_cast<char>('a' + i % 26);
  world.environment.variables["PATH"] = path;
  world.files.files["q/corvex.pdf"] = std::string(137, '\x01');
  CountingEnvironment environment(world.environment);
  Platform platform = world.platform();
  RunContext ctx(Platform{platform.screen, platform.keyboard, platform.files, platform.devices,
                          platform.clock, environment, platform.heap});
  ASSERT_EQ(LoadPrinterDefinition(ctx), 0);
  EXPECT_EQ(ctx.reader.definitionFile, world.files.Identity("q/corvex.pdf"));
  EXPECT_EQ(environment.reads["PATH"], 1);
}

TEST(EnvironmentValue, ReadsTheVariableByItsUpperCaseName) {
  testing::TestWorld world;
  world.environment.variables["PATH"] = "/p";
  world.environment.variables["CLASSPATH"] = "/cp";
  auto ctx = world.NewRun();
  EXPECT_EQ(EnvironmentValue(*ctx, "PATH"), "/p");
  EXPECT_EQ(EnvironmentValue(*ctx, "path"), "/p");
  EXPECT_EQ(EnvironmentValue(*ctx, "PATH="), "/p");
  EXPECT_EQ(EnvironmentValue(*ctx, "NONE"), "");
}

}  // namespace
}  // namespace corvex
