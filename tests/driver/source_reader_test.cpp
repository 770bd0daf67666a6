/*
 * Runs the source reader against an in-memory world and checks the lines it yields, the include
 * directives it follows and the file names it resolves. A test puts bytes into world.files, takes
 * a run context from world.NewRun and looks at what the calls leave in ctx->reader: the current
 * line, whether an include is active, and its name. In the line loops MainFileAtEnd is asked
 * before ReadSourceLine, and CheckIncludeDirective comes after it, so an include opened by one
 * line supplies the next. Two tables drive the parameterized tests; separate tests cover the ends
 * of include files, the include option, the name limit and path lookup.
 */
#include "driver/source_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_context.h"
#include "support/test_world.h"

namespace corvex {
namespace {

using namespace std::string_literals;

// Reads every line of the main file the way the line loop does: the end of the main
// file is tested before each line.
std::vector<std::string> ReadAllLines(RunContext& ctx) {
  std::vector<std::string> lines;
  // An empty main file, or one that starts with byte 26, is at its end before the first read, so
  // the result is an empty vector and not one empty line.
  while (!MainFileAtEnd(ctx)) {
    ReadSourceLine(ctx);
    // The line is copied out because the reader keeps just the current one, and the next read
    // replaces it.
    lines.push_back(ctx.reader.currentLine);
  }
  return lines;
}

// Returns void because a fatal gtest assertion leaves its function with a plain return. That
// return ends this helper only: after a failed open the calling test still goes on.
void OpenMain(testing::TestWorld& world, RunContext& ctx, const std::string& bytes) {
  world.files.files["main.pas"] = bytes;
  int error = 0;
  ctx.reader.mainFile = world.files.OpenRead("main.pas", &error);
  ASSERT_NE(ctx.reader.mainFile, nullptr);
}

struct ReadCase {
  const char* label;
  // A std::string and not a C string, so that a case can hold NUL bytes.
  std::string bytes;
  std::vector<std::string> lines;
};

class ReadSourceLineCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadSourceLineCases, CleansAndSplitsLines) {
  testing::TestWorld world;
  auto ctx = world.NewRun();
  OpenMain(world, *ctx, GetParam().bytes);
  const std::vector<std::string> lines = ReadAllLines(*ctx);
  // Fatal on purpose: the loop below indexes the expected lines by the actual count, so unequal
  // sizes would read past the end of the shorter vector.
  ASSERT_EQ(lines.size(), GetParam().lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], GetParam().lines[i]) << "line " << i + 1;
  }
}

// The top bit is cleared before a byte is judged, except for the end of the file: C2 E5 becomes 42
// 65, "Be", and 138 becomes 10, a line end. Literals are split after escapes such as \xa0 because
// a following b would be taken as one more hex digit, and the s suffix keeps the text after a NUL.
// In cut_at_255 the last 45 x's and the carriage return are dropped, and the next read starts at
// y.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadSourceLineCases,
    ::testing::Values(
        ReadCase{"cr_lf_keeps_cr", "ab\r\ncd\r\n", {"ab\r", "cd\r"}},
        ReadCase{"lf_only", "ab\ncd\n", {"ab", "cd"}},
        ReadCase{"no_final_line_end", "ab\ncd", {"ab", "cd"}},
        ReadCase{"cr_only_is_one_line", "ab\rcd\r", {"ab\rcd\r"}},
        ReadCase{"empty_lines", "\n\r\n\n", {"", "\r", ""}}, ReadCase{"empty_file", "", {}},
        ReadCase{"top_bit_cleared", "\xc2\xe5gin\n", {"Begin"}},
        ReadCase{"byte_141_is_cr", "x\x8d\n", {"x\r"}},
        ReadCase{"byte_160_is_blank",
                 "a\xa0"
                 "b\n",
                 {"a b"}},
        ReadCase{"byte_138_ends_line",
                 "a\x8a"
                 "b\n",
                 {"a", "b"}},
        ReadCase{"byte_31_is_dash",
                 "a\x1f"
                 "b\x9f"
                 "c\n",
                 {"a-b-c"}},
        ReadCase{"nul_kept", "a\0b\n"s, {"a\0b"s}},
        ReadCase{"byte_26_ends_file",
                 "ab\ncd\x1a"
                 "ef\ngh\n",
                 {"ab", "cd"}},
        ReadCase{"byte_26_first",
                 "\x1a"
                 "ab\n",
                 {}},
        ReadCase{"byte_26_after_line_end", "ab\r\n\x1a", {"ab\r"}},
        // Only the byte as stored ends the file; 154 becomes 26 inside a line.
        ReadCase{"byte_154_is_not_the_end",
                 "a\x9a"
                 "b\n",
                 {"a\x1a"
                  "b"}},
        ReadCase{"exactly_255", std::string(255, 'x') + "\ny\n", {std::string(255, 'x'), "y"}},
        ReadCase{"cut_at_255", std::string(300, 'x') + "\r\ny\n", {std::string(255, 'x'), "y"}},
        ReadCase{
            "long_line_of_100000", std::string(100000, 'q') + "\nz", {std::string(255, 'q'), "z"}}),
    [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.label); });

TEST(ReadSourceLine, LastIncludeLineStillCountsAsIncludeLine) {
  testing::TestWorld world;
  auto ctx = world.NewRun();
  OpenMain(world, *ctx, "m1\n{$I inc.inc}\nm2\n");
  // Added after the main file is opened, which is early enough: the name is looked up only when
  // the directive line is checked.
  world.files.files["inc.inc"] = "i1\ni2";  // no final line end
  std::vector<std::pair<std::string, bool>> seen;
  while (!MainFileAtEnd(*ctx)) {
    ReadSourceLine(*ctx);
    // The flag is taken between the read and the directive check. Taken after the check, it would
    // already be true for the directive line itself, which belongs to the main file.
    seen.emplace_back(ctx->reader.currentLine, ctx->reader.includeActive);
    CheckIncludeDirective(*ctx, ctx->reader.currentLine);
  }
  // i2 ends at the end of its file with no line feed, yet must still be marked true; the flag may
  // drop only when m2 is read.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"m1", false}, {"{$I inc.inc}", false}, {"i1", true}, {"i2", true}, {"m2", false}};
  EXPECT_EQ(seen, expected);
}

TEST(ReadSourceLine, EmptyIncludeFileInsertsNothing) {
  testing::TestWorld world;
  auto ctx = world.NewRun();
  OpenMain(world, *ctx, "{$I empty.inc}\nm2\n");
  world.files.files["empty.inc"] = "";
  std::vector<std::string> lines;
  while (!MainFileAtEnd(*ctx)) {
    ReadSourceLine(*ctx);
    lines.push_back(ctx->reader.currentLine);
    CheckIncludeDirective(*ctx, ctx->reader.currentLine);
  }
  // m2 follows the directive directly: an include without bytes must not give an empty line of its
  // own.
  EXPECT_EQ(lines, (std::vector<std::string>{"{$I empty.inc}", "m2"}));
  EXPECT_FALSE(ctx->reader.includeActive);
}

TEST(TextHelpers, KeepCharsAndTrimLeadingBlanks) {
  // Both bounds are kept. The tab and byte 1 lie below the blank, while { | } ~ and 127 lie above
  // z (122), so " abz" remains.
  EXPECT_EQ(KeepChars(" a\tb}{|~\x7f\x01z", ' ', 'z'), " abz");
  EXPECT_EQ(KeepChars("", ' ', 'z'), "");
  EXPECT_EQ(TrimLeadingBlanks("   x y "), "x y ");
  EXPECT_EQ(TrimLeadingBlanks("    "), "");
  EXPECT_EQ(TrimLeadingBlanks("\tx"), "\tx");  // only blanks are trimmed
}

// One directive line checked in a world holding the files below.
struct DirectiveCase {
  const char* label;
  std::string line;
  // When false, the two names below are left empty and are not compared.
  bool opened;
  std::string includeFileName;  // checked when opened
  std::string openedFile;       // the file whose first line is read next
};

class CheckIncludeDirectiveCases : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(CheckIncludeDirectiveCases, FollowsOnlyIncludeDirectives) {
  const DirectiveCase& c = GetParam();
  testing::TestWorld world;
  for (const char* name : {"defs.inc", "DEFS2.INC", "CHAPTER2.PAS", "a.inc", "b.inc",
                           "sub/part.inc", "Mixed.Inc", "my file.inc", "x.i"}) {
    // The text of a file names the file, so reading one line later shows which of them was opened.
    world.files.files[name] = std::string("first line of ") + name + "\n";
  }
  // A directory and a file that exists but cannot be read: both names are found, yet neither may
  // become an active include.
  world.files.directories.insert("folder");
  world.files.files["locked.inc"] = "never read\n";
  world.files.unreadable.insert("locked.inc");
  auto ctx = world.NewRun();
  OpenMain(world, *ctx, "after\n");

  // The line is passed in directly and not read from the main file, so a case can end with or
  // without a carriage return as it likes.
  CheckIncludeDirective(*ctx, c.line);
  EXPECT_EQ(ctx->reader.includeActive, c.opened);
  if (c.opened) {
    EXPECT_EQ(ctx->reader.includeFileName, c.includeFileName);
    // No line of the include has been read yet; the count starts from zero.
    EXPECT_EQ(ctx->reader.includeLineNumber, 0);
    // Read only when an include was opened; otherwise the line would come from the main file.
    ReadSourceLine(*ctx);
    EXPECT_EQ(ctx->reader.currentLine, "first line of " + c.openedFile);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckIncludeDirectiveCases,
    ::testing::Values(
        DirectiveCase{"brace", "{$I defs.inc}\r", true, "defs.inc", "defs.inc"},
        DirectiveCase{"brace_lower_case", "{$i defs.inc}\r", true, "defs.inc", "defs.inc"},
        DirectiveCase{"brace_no_blank", "{$Idefs.inc}\r", true, "defs.inc", "defs.inc"},
        DirectiveCase{"brace_in_column_5", "    {$I defs.inc}\r", true, "defs.inc", "defs.inc"},
        DirectiveCase{"brace_in_column_6", "     {$I defs.inc}\r", false, "", ""},
        DirectiveCase{"tab_removed", "{$I\tdefs.inc}\r", true, "defs.inc", "defs.inc"},
        DirectiveCase{"switch_minus", "{$I-}\r", false, "", ""},
        DirectiveCase{"switch_plus", "{$I+}\r", false, "", ""},
        DirectiveCase{"paren_switch_minus", "(*$I-*)\r", false, "", ""},
        DirectiveCase{"paren_switch_plus", "(*$I+*)\r", false, "", ""},
        DirectiveCase{"ifdef", "{$IFDEF X}\r", false, "", ""},
        DirectiveCase{"ifdef_anywhere", "{$I defs.inc} {$IFDEF X}\r", false, "", ""},
        DirectiveCase{"switch_anywhere", "{$I defs.inc} {$I-}\r", false, "", ""},
        // The name keeps what follows it; the file is still found, as the old file
        // system ignored characters after a three-letter extension.
        DirectiveCase{"paren_star", "(*$I DEFS2.INC*)\r", true, "DEFS2.INC*)", "DEFS2.INC"},
        DirectiveCase{"paren_star_no_line_end", "(*$I DEFS2.INC*)", true, "DEFS2.INC*)",
                      "DEFS2.INC"},
        DirectiveCase{"dot_fi", ".FI CHAPTER2.PAS\r", true, "CHAPTER2.PAS", "CHAPTER2.PAS"},
        DirectiveCase{"dot_fi_lower_case", ".fi CHAPTER2.PAS\r", true, "CHAPTER2.PAS",
                      "CHAPTER2.PAS"},
        // A bare line feed file: the last character of the line is part of the name.
        DirectiveCase{"dot_fi_no_line_end", ".FI CHAPTER2.PAS", true, "CHAPTER2.PAS",
                      "CHAPTER2.PAS"},
        DirectiveCase{"line_shorter_than_eight", ".FIx.i", true, "x.i", "x.i"},
        DirectiveCase{"brace_no_line_end", "{$I defs.inc}", true, "defs.inc", "defs.inc"},
        // Only one trailing carriage return is left out; others are control characters.
        DirectiveCase{"two_carriage_returns", "{$I defs.inc}\r\r", true, "defs.inc", "defs.inc"},
        // Both .FI and {$I: the name starts after whichever comes first.
        DirectiveCase{"dot_fi_before_brace", ".FI a.inc {$I b.inc}\r", true, "a.inc $I b.inc",
                      "a.inc"},
        DirectiveCase{"brace_before_dot_fi", "{$I b.inc}.FI a.inc\r", true, "b.inc.FI a.inc",
                      "b.inc"},
        // (*$I anywhere wins once the line is a directive.
        DirectiveCase{"paren_star_wins", "{$I a.inc} (*$I b.inc*)\r", true, "b.inc*)", "b.inc"},
        DirectiveCase{"trailing_blank", "{$I defs.inc }\r", true, "defs.inc ", "defs.inc"},
        DirectiveCase{"trailing_comment", "{$I defs.inc} { the definitions }\r", true,
                      "defs.inc  the definitions ", "defs.inc"},
        DirectiveCase{"case_ignored", "{$I MIXED.INC}\r", true, "MIXED.INC", "Mixed.Inc"},
        DirectiveCase{"backslash_path", "{$I sub\\part.inc}\r", true, "sub\\part.inc",
                      "sub/part.inc"},
        DirectiveCase{"blank_in_name_as_written", "{$I my file.inc}\r", true, "my file.inc",
                      "my file.inc"},
        DirectiveCase{"missing_file", "{$I nothere.inc}\r", false, "", ""},
        DirectiveCase{"directory", "{$I folder}\r", false, "", ""},
        DirectiveCase{"unreadable", "{$I locked.inc}\r", false, "", ""},
        DirectiveCase{"empty_name", "{$I}\r", false, "", ""},
        DirectiveCase{"word_only", "{$I", false, "", ""},
        DirectiveCase{"dot_fi_in_code", "b.first := 1;\r", false, "", ""},
        DirectiveCase{"plain_line", "begin\r", false, "", ""}),
    [](const ::testing::TestParamInfo<DirectiveCase>& param) {
      // gtest appends this to the test name, so labels must be unique within the table and hold
      // only letters, digits and underscores.
      return std::string(param.param.label);
    });

TEST(CheckIncludeDirective, NothingIsFollowedWhenIncludesAreOff) {
  testing::TestWorld world;
  // The file exists, so only the option can explain why it is not opened.
  world.files.files["defs.inc"] = "x\n";
  auto ctx = world.NewRun();
  ctx->options.listIncludedFiles = false;
  CheckIncludeDirective(*ctx, "{$I defs.inc}\r");
  EXPECT_FALSE(ctx->reader.includeActive);
}

TEST(CheckIncludeDirective, NameIsCutAtEightyCharacters) {
  testing::TestWorld world;
  // 94 characters in all; the cut at 80 drops ten n's and the whole extension.
  const std::string name = std::string(90, 'n') + ".inc";
  world.files.files[name] = "x\n";
  auto ctx = world.NewRun();
  CheckIncludeDirective(*ctx, "{$I" + name + "}\r");
  // The cut name is stored even though no file is opened, so includeFileName alone does not tell
  // that an include is active.
  EXPECT_EQ(ctx->reader.includeFileName, std::string(80, 'n'));
  EXPECT_FALSE(ctx->reader.includeActive);  // no file of that cut name
}

TEST(ResolveIncludePath, MatchesTheWayTheOldFileSystemDid) {
  MemoryFileSystem files;
  FolderNames folders;
  // The lambda hides the function of the same name, so its body must call that one with corvex::
  // in front. One folders object is shared by the calls below.
  const auto ResolveIncludePath = [&](FileSystem& in, const std::string& name) {
    return corvex::ResolveIncludePath(in, folders, name);
  };
  // Two pairs that differ only in case, so that exact and case-insensitive matches can be told
  // apart. The contents are empty because only names are compared here.
  files.files["DEFS.INC"] = "";
  files.files["defs.inc"] = "";
  files.files["Other.Pas"] = "";
  files.files["OTHER.PAS"] = "";
  files.files["dir/Unit.Ii"] = "";
  // As written when that path exists.
  EXPECT_EQ(ResolveIncludePath(files, "defs.inc"), "defs.inc");
  // Both spellings exist, and the lookup must not swap one for the other.
  EXPECT_EQ(ResolveIncludePath(files, "DEFS.INC"), "DEFS.INC");
  // The cut name: an exact match wins over a case-insensitive one.
  EXPECT_EQ(ResolveIncludePath(files, "defs.inc*)"), "defs.inc");
  // Three letters after the dot are kept and xyz is dropped.
  EXPECT_EQ(ResolveIncludePath(files, "defs.incxyz"), "defs.inc");
  // Without an exact match, the first case-insensitive name in byte order.
  EXPECT_EQ(ResolveIncludePath(files, "Defs.Inc"), "DEFS.INC");
  // OTHER.PAS comes before Other.Pas because T (84) sorts below t (116).
  EXPECT_EQ(ResolveIncludePath(files, "other.pas"), "OTHER.PAS");
  // A blank before the extension's end cuts the name there.
  EXPECT_EQ(ResolveIncludePath(files, "defs.inc here"), "defs.inc");
  // Only the last component is matched without regard to case.
  EXPECT_EQ(ResolveIncludePath(files, "dir\\UNIT.II "), "dir/Unit.Ii");
  // The file name matches exactly, but no folder is spelled DIR, so the path comes back unchanged.
  EXPECT_EQ(ResolveIncludePath(files, "DIR/Unit.Ii"), "DIR/Unit.Ii");
  // Nothing matches: the name as written.
  EXPECT_EQ(ResolveIncludePath(files, "none.inc"), "none.inc");
  // An empty name stays empty and does not match some file by chance.
  EXPECT_EQ(ResolveIncludePath(files, ""), "");
}

}  // namespace
}  // namespace corvex
