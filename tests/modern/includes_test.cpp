// The modern dialect's include files: which directives name a file, nesting to any
// depth with the outer file going on after the inner one, cycles, the search order
// (the including file's folder, the working folder, -I, CORVEX_INCLUDE_PATH), the
// warnings with the directive's real line, and number columns that widen.
#include "modern/includes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"

namespace corvex {
namespace {

using testing::ListedLine;
using testing::NumberedLines;

// The table pairs directive text with the file name it yields, and nullopt marks text that
// includes nothing. Letter case is kept, while backslashes become slashes, quotes let a name hold
// a blank and a trailing // remark is dropped. The near misses matter as much: switches such as
// {$I+}, longer words that begin with I, %...% names, an empty {$I}, and a blank before the $.
TEST(ModernIncludes, OnlyTheIncludeDirectivesNameAFile) {
  const struct {
    const char* directive;
    std::optional<std::string> name;
  } cases[] = {
      {"{$I defs.inc}", "defs.inc"},
      {"{$i Defs.Inc}", "Defs.Inc"},
      {"{$INCLUDE defs.inc}", "defs.inc"},
      {"{$include ..\\common\\defs.inc}", "../common/defs.inc"},
      {"{$I defs.inc // the definitions}", "defs.inc"},
      {"{$I 'my defs.inc'}", "my defs.inc"},
      {"(*$I defs.inc*)", "defs.inc"},
      {"{$I defs.inc", "defs.inc"},  // the line ends inside the directive
      {"{$I %DATE%}", std::nullopt},
      {"{$INCLUDE %FPCVERSION%}", std::nullopt},
      {"{$I+}", std::nullopt},
      {"{$I-}", std::nullopt},
      {"{$IFNDEF X}", std::nullopt},
      {"{$IFDEF I}", std::nullopt},
      {"{$IF defined(I)}", std::nullopt},
      {"{$IFOPT I+}", std::nullopt},
      {"{$INLINE ON}", std::nullopt},
      {"{$INCLUDEPATH x}", std::nullopt},
      {"{$I}", std::nullopt},
      {"{ $I defs.inc}", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IncludeDirectiveName(c.directive), c.name) << c.directive;
}

// The outcome of one batch run: the listing both raw and split into numbered lines, and the error
// lines apart from it.
struct IncludeRun {
  testing::TestWorld world;
  std::vector<ListedLine> lines;
  std::vector<std::string> errors;
  std::string out;
};

// Runs the listing on files held by the test world, keyed by path, with src/prog.pas as the main
// source. That folder differs from the working folder, so tests can tell the two apart.
std::unique_ptr<IncludeRun> List(const std::map<std::string, std::string>& files, std::vector<std::string> args,
                                 const std::string& searchPath = std::string()) {
  auto run = std::make_unique<IncludeRun>();
  for (const auto& [name, bytes] : files) run->world.files.files[name] = bytes;
  if (!searchPath.empty()) run->world.environment.variables["CORVEX_INCLUDE_PATH"] = searchPath;
  // Structure marks and upper-casing are off, so the expected lines can repeat the source text
  // unchanged.
  args.insert(args.begin(), {"--dialect=modern", "--no-structure", "--no-upper", "-o", "out.lst"});
  if (std::find(args.begin(), args.end(), "src/prog.pas") == args.end()) args.push_back("src/prog.pas");
  EXPECT_EQ(testing::RunBatch(run->world, args), 0);
  run->out = run->world.files.files["out.lst"];
  run->lines = NumberedLines(run->out);
  run->errors = run->world.devices.errorLines;
  return run;
}

// The sources also mix a byte order mark, CRLF and LF ends, last lines without a line end, and
// names given without .inc or in another letter case.
TEST(ModernIncludes, NestedIncludesGoOnAfterTheInnerFileAndCyclesAreNotFollowed) {
  const auto run = List({{"src/prog.pas", "\xEF\xBB\xBFprogram p;\n  x := 1; {$I outer.inc} // note\nbegin end.\n{$I last}"},
                         {"src/outer.inc", "o1\n{$include Inner}{$I second.inc}\no3\n"},
                         {"src/inner.inc", "i1\r\ni2 {$I outer.inc} { cycle }\n"},
                         {"src/second.inc", "s1"},
                         {"src/last.inc", "l1\n"}},
                        {});
  const std::vector<ListedLine> expected = {
      {1, 0, "program p;"},
      {2, 0, "  x := 1; {$I outer.inc} // note"},
      {3, 1, "o1"},
      {4, 2, "{$include Inner}{$I second.inc}"},
      {5, 1, "i1"},
      {6, 2, "i2 {$I outer.inc} { cycle }"},
      {7, 1, "s1"},
      {8, 3, "o3"},
      {9, 0, "begin end."},
      {10, 0, "{$I last}"},
      {11, 1, "l1"},
  };
  EXPECT_EQ(run->lines, expected);
  // The directive in inner.inc that names the still open outer.inc is passed over without a
  // warning.
  EXPECT_TRUE(run->errors.empty()) << run->errors.front();
}

// Where a name exists twice, the including folder beats the working folder, and the earlier -I
// folder beats the later one. B.INC finds b.inc, and a folder in the variable's list that holds
// nothing is passed over.
TEST(ModernIncludes, TheIncludingFoldersThenTheSearchPathAreSearched) {
  const auto run = List(
      {
          {"src/prog.pas", "{$I a.inc}\n{$I B.INC}\n{$I c.inc}\n{$I lib\\d.inc}\n{$I gone.inc}\n{$I gone.inc}\n"},
          {"src/a.inc", "a from src"},
          {"a.inc", "a from the working folder"},
          {"b.inc", "b from the working folder"},
          {"one/c.inc", "c from -I one"},
          {"two/c.inc", "c from -I two"},
          {"three/lib/d.inc", "d from the environment"},
      },
      {"-I", "one", "--include-path=two"}, "nowhere::three");
  const std::vector<ListedLine>& lines = run->lines;
  std::vector<std::string> included;
  for (const ListedLine& line : lines) {
    if (line.include != 0) included.push_back(line.text);
  }
  EXPECT_EQ(included, (std::vector<std::string>{"a from src", "b from the working folder", "c from -I one",
                                                "d from the environment"}));
  EXPECT_EQ(run->errors,
            (std::vector<std::string>{"corvex: include file gone.inc not found (line 5 of src/prog.pas)"}));
}

// The directive is the sixth line of the listing but the third of a.inc, and the warning must give
// the latter.
TEST(ModernIncludes, AWarningNamesTheLineOfTheIncludeFileThatHoldsTheDirective) {
  const auto run = List({{"src/prog.pas", "program p;\n\n{$I a.inc}\n"}, {"src/a.inc", "a1\na2\n  {$I missing.inc}\n"}},
                        {});
  EXPECT_EQ(run->errors, (std::vector<std::string>{"corvex: include file missing.inc not found (line 3 of src/a.inc)"}));
}

TEST(ModernIncludes, NumberColumnsWidenForTheWholeListingWhenTheSourceNeedsThem) {
  std::string source;
  for (int k = 0; k < 100000; ++k) source += "x\n";
  // Each "x\n" takes two bytes, so the substring is exactly 12345 lines.
  const auto run = List({{"src/prog.pas", "{$I big.inc}\n" + source}, {"src/big.inc", source.substr(0, 2 * 12345)}},
                        {"--no-headings", "--no-cross-index"});
  // 1 + 12345 + 100000 lines: six columns for the global number, five for the include.
  const std::string& out = run->out;
  EXPECT_NE(out.find("           1          {$I big.inc}\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\n           2     1    x\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\n       12346 12345    x\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\n      112346          x\r\n"), std::string::npos);
  // A running number kept in 16 signed bits would wrap to this value after 32767.
  EXPECT_EQ(out.find("-32768"), std::string::npos);
}

}  // namespace
}  // namespace corvex
