// Source text never stops a listing: whatever the bytes, the run ends normally and the
// listing keeps its shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"

namespace corvex {
namespace {

using namespace std::string_literals;
using testing::kEndCodes;
using testing::NumberedLines;
using testing::RunBatch;

// Bytes from a fixed generator, so that every run sees the same "binary file".
std::string PseudoRandomBytes(std::size_t count, bool allowCtrlZ) {
  // The unsigned 32-bit state wraps by definition, so the sequence is the same on every platform.
  // A skipped byte 26 is not counted, but the state has already moved on, so the loop still ends
  // with exactly count bytes.
  std::string bytes;
  std::uint32_t state = 12345;
  while (bytes.size() < count) {
    state = state * 1103515245u + 12345u;
    const auto byte = static_cast<char>((state >> 16) & 0xFF);
    if (!allowCtrlZ && byte == 26) continue;
    bytes.push_back(byte);
  }
  return bytes;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct BadInput {
  const char* label;
  std::string bytes;
  int listedLines;  // numbered lines in a plain listing; -1 when not checked
};

// Built on the first call and kept until the program ends, so the table is ready whenever the test
// registration asks for it.
const std::vector<BadInput>& AllBadInputs() {
  // The s suffix keeps the NUL bytes, at which a plain literal would be cut. "\x1a" stands apart
  // from the following "c" because c is a hex digit and would join the escape. Only LF ends a
  // line: "a\r\nb\nc\r\r\nd" gives a, b, c with a CR left on it, and d, which makes 4. An unclosed
  // comment swallows no lines, hence 1 + 20 = 21.
  static const std::vector<BadInput> inputs = {
      {"nul_bytes", "a\0b\r\n\0\0\0\r\nc"s, 3},
      {"binary", PseudoRandomBytes(70000, false), -1},
      {"binary_with_ctrl_z", PseudoRandomBytes(70000, true), -1},
      {"line_of_100000", std::string(100000, 'a') + "\r\nnext\r\n", 2},
      {"bytes_above_127", "\xe2\x94\x80 caf\xc3\xa9\r\n\xff\xfe\xfd\r\n", 2},
      {"ctrl_z_mid_file",
       "a\r\nb\r\n\x1a"
       "c\r\nd\r\n",
       2},
      {"cr_only", "a\rb\rc\r", 1},
      {"lf_only", "a\nb\nc\n", 3},
      {"cr_lf", "a\r\nb\r\nc\r\n", 3},
      {"mixed_ends", "a\r\nb\nc\r\r\nd", 4},
      {"empty", "", 0},
      {"no_final_line_end", "a\r\nb", 2},
      {"only_line_ends", Repeat("\n", 200), 200},
      {"unbalanced_ends", Repeat("end end; until x; end.\r\n", 100), 100},
      {"deep_nesting", Repeat("begin repeat case x of record\r\n", 300), 300},
      {"comment_never_closed", "{ open\r\n" + Repeat("begin x end;\r\n", 20), 21},
      {"string_never_closed", Repeat("s := 'open; begin\r\n", 20), 20},
      {"tabs", Repeat(std::string(300, '\t') + "\r\n", 3), 3},
      {"reserved_words_only", Repeat(Repeat("do ", 85) + "\r\n", 3), 3},
      {"directive_garbage",
       "{$I \xff\x01\x02}\r\n.FI\r\n(*$I\r\n{$I " + std::string(300, 'x') + "\r\n", 4},
      {"counters_wrap", Repeat("x\n", 33000), -1},
  };
  return inputs;
}

// Option sets that reach different parts of the listing.
const std::vector<std::vector<std::string>> kOptionSets = {
    {},
    {"--cpi=10", "--hilite", "--flow", "--variables", "--level-limit=3"},
    {"--cpi=12", "--no-line-numbers", "--no-headings", "--no-structure", "--no-upper",
     "--no-includes", "--no-index-numbers", "--no-cross-index"},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, ListToDiskAndEndNormally) {
  for (const auto& options : kOptionSets) {
    // A new world for each option set, so that neither the output file nor the error lines of the
    // run before can satisfy the checks.
    testing::TestWorld world;
    world.files.files["input.pas"] = GetParam().bytes;
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-o", "out.lst", "input.pas"});
    ASSERT_EQ(RunBatch(world, args), 0) << ::testing::PrintToString(options);
    const std::string& out = world.files.files["out.lst"];
    EXPECT_EQ(out.substr(0, 2), "\x1b\x40");
    // The size is unsigned: with fewer than 6 characters the subtraction below would wrap and
    // substr would throw instead of failing the test.
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out.substr(out.size() - 6), "\r\x0c" + kEndCodes)
        << ::testing::PrintToString(options);
    // Only warnings of include files that are not there, or of UTF-8 text that the
    // classic dialect cuts to 7 bits, never an error.
    for (const std::string& line : world.devices.errorLines) {
      // rfind with position 0 can match only at the start, so this is a test for a prefix.
      EXPECT_TRUE(line.rfind("corvex: include file ", 0) == 0 || line.rfind("corvex: UTF-8 text in ", 0) == 0)
          << line;
    }
  }
}

TEST_P(BadInputs, ListToTheScreenAndEndNormally) {
  testing::TestWorld world;
  world.files.files["input.pas"] = GetParam().bytes;
  ASSERT_EQ(RunBatch(world, {"--screen", "--flow", "--variables", "input.pas"}), 0);
  const std::string separator = "      ------- Page feed -------\r\n      \r\n";
  const std::string& out = world.devices.screenBytes;
  ASSERT_GE(out.size(), separator.size());
  // The screen listing ends with the page feed separator, and each of its rows carries the left
  // margin of six blanks.
  EXPECT_EQ(out.substr(out.size() - separator.size()), separator);
}

TEST_P(BadInputs, KeepOneListedLinePerSourceLine) {
  if (GetParam().listedLines < 0) GTEST_SKIP() << "the line count is not checked for this input";
  testing::TestWorld world;
  world.files.files["input.pas"] = GetParam().bytes;
  ASSERT_EQ(RunBatch(world, {"--no-structure", "--no-upper", "-o", "out.lst", "input.pas"}), 0);
  const auto lines = NumberedLines(world.files.files["out.lst"]);
  ASSERT_EQ(static_cast<int>(lines.size()), GetParam().listedLines);
  // The numbers must run from 1 without a gap, so a lost line cannot be made up for by one listed
  // twice.
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].global, static_cast<int>(i + 1));
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(AllBadInputs()),
                         [](const ::testing::TestParamInfo<BadInput>& param) {
                           return std::string(param.param.label);
                         });

// Returns the listed text of each line followed by "|", so a blank line still shows and the bars
// count the lines. Structure marks and upper-casing are switched off to leave the text as typed.
// EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::string ListedTexts(const std::string& bytes) {
  testing::TestWorld world;
  world.files.files["input.pas"] = bytes;
  EXPECT_EQ(RunBatch(world, {"--no-structure", "--no-upper", "-o", "out.lst", "input.pas"}), 0);
  std::string texts;
  for (const auto& line : NumberedLines(world.files.files["out.lst"])) texts += line.text + "|";
  return texts;
}

TEST(BadInputShape, NulAndControlBytesAreWrittenUnchanged) {
  EXPECT_EQ(ListedTexts("a\0b\x01\x7f\r\n"s), "a\0b\x01\x7f|"s);
}

TEST(BadInputShape, TopBitIsClearedOnTheWayIn) {
  // Each byte loses its top bit: E2 becomes 62 (b), 94 becomes 14, 80 becomes 00, C3 A9 becomes
  // "C)", and A0 becomes a blank. The NUL that arises this way stays in the line.
  EXPECT_EQ(ListedTexts("\xe2\x94\x80 caf\xc3\xa9\r\n\xff\xfe\xa0\r\n"),
            "b\x14\x00 cafC)|\x7f~ |"s);
}

TEST(BadInputShape, LongLineIsCutWithItsPrefix) {
  // 14 prefix characters and the first 241 of the line: 255 in all, then CR LF.
  EXPECT_EQ(ListedTexts(std::string(100000, 'a') + "\r\nnext\r\n"),
            std::string(241, 'a') + "|next|");
}

TEST(BadInputShape, CarriageReturnOnlyFileIsOneLine) {
  EXPECT_EQ(ListedTexts("a\rb\rc\r"), "a\rb\rc|");
}

TEST(BadInputShape, NothingAfterCtrlZIsRead) {
  // The b before the Ctrl-Z is still listed as a line of its own, although no line end follows it.
  EXPECT_EQ(ListedTexts("a\r\nb\x1a"
                        "c\r\nd\r\n"),
            "a|b|");
}

TEST(BadInputShape, EmptyFileGivesSetUpFeedAndEndCodes) {
  testing::TestWorld world;
  world.files.files["input.pas"] = "";
  ASSERT_EQ(RunBatch(world, {"--cpi=10", "-o", "out.lst", "input.pas"}), 0);
  // No line is written, so no heading appears either, and an empty source is still a successful
  // run.
  EXPECT_EQ(world.files.files["out.lst"], "\x1b\x40\r\x0c" + kEndCodes);
}

TEST(BadInputShape, LineEndsFollowTheLastCharacter) {
  testing::TestWorld world;
  world.files.files["input.pas"] = "a\r\nb\nc";
  ASSERT_EQ(RunBatch(world, {"--no-line-numbers", "--no-headings", "--no-structure", "-o",
                             "out.lst", "input.pas"}),
            0);
  const std::string blank = "       \r\n";
  // Five blank heading lines come first. The lone LF after b and the missing line end after c both
  // come out as CR LF, and the closing CR and form feed follow.
  EXPECT_EQ(world.files.files["out.lst"], testing::kSetUp17 + blank + blank + blank + blank +
                                              blank + "      a\r\n      b\r\n      c\r\n\r\x0c" +
                                              kEndCodes);
}

}  // namespace
}  // namespace corvex
