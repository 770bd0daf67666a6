// The modern dialect lists the program's text as it is: no word of a string or a
// comment is changed or marked, a line such as "  G.Height := 1" is no dot command
// (only {.PA} and its kin at the start of a line are), a byte-order mark is dropped,
// and a UTF-8 name is one name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/listing_helpers.h"

namespace corvex {
namespace {

using testing::ListedLine;

std::string ListModern(testing::TestWorld& world, const std::string& source, std::vector<std::string> args) {
  world.files.files["prog.pas"] = source;
  args.insert(args.begin(), {"--dialect=modern", "--no-structure", "-o", "out.lst"});
  args.push_back("prog.pas");
  EXPECT_EQ(testing::RunBatch(world, args), 0);
  return world.files.files["out.lst"];
}

TEST(ModernProgramText, StringsAndCommentsStayAsWritten) {
  testing::TestWorld world;
  const std::string out = ListModern(world,
                                     "\xEF\xBB\xBFprogram p;\n"
                                     "begin\n"
                                     "  case S of 'BEGIN': Writeln('in the constructor', 'nil'); end;\n"
                                     "  X := 'it''s end'; { begin } (* end *) // nil\n"
                                     "  Gr\xC3\xB6\xC3\x9F" "eBegin := &begin + 1;\n"
                                     "end.\n",
                                     {"--hilite"});
  const std::string on = "\x1b~2\x31", off = "\x1b~2\x30";
  const std::vector<ListedLine> expected = {
      {1, 0, on + "PROGRAM" + off + " p;"},
      {2, 0, on + "BEGIN" + off},
      {3, 0, "  " + on + "CASE" + off + " S " + on + "OF" + off + " 'BEGIN': " + on + "WRITELN" + off +
                 "('in the constructor', 'nil'); " + on + "END" + off + ";"},
      {4, 0, "  X := 'it''s end'; { begin } (* end *) // nil"},
      {5, 0, "  Gr\xC3\xB6\xC3\x9F" "eBegin := &begin + 1;"},
      {6, 0, on + "END" + off + "."},
  };
  EXPECT_EQ(testing::NumberedLines(out), expected);
}

TEST(ModernProgramText, OnlyTheCommentFormAtTheStartOfALineIsADotCommand) {
  testing::TestWorld world;
  const std::string out = ListModern(world,
                                     "program p;\n"
                                     "begin\n"
                                     "  G.Height := 1;\n"
                                     "  S.Parent := nil; P.Position := 3; {.PA inside}\n"
                                     "  {.PA}\n"
                                     "  X := 1; {...}\n"
                                     "end.\n",
                                     {"--no-upper"});
  // One page break, after line 5; the headings stay on every page.
  std::size_t feeds = 0;
  for (std::size_t at = out.find('\f'); at != std::string::npos; at = out.find('\f', at + 1)) ++feeds;
  EXPECT_EQ(feeds, 2U);  // the break and the end of the listing
  const std::size_t breakAt = out.find('\f');
  EXPECT_NE(out.find("    5           {.PA}"), std::string::npos);
  EXPECT_LT(out.find("{.PA}\r\n"), breakAt);
  EXPECT_GT(out.find("X := 1; {...}"), breakAt);
  EXPECT_NE(out.find("Listing File : prog.pas", breakAt), std::string::npos);
}

}  // namespace
}  // namespace corvex
