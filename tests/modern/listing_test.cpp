// The modern dialect on two small Object Pascal fixtures (tests/fixtures/modern, which
// fpc compiles): the listed lines with their bars, corners, marks and page references,
// the routines registered, the variable index and the flow diagram. The expected texts
// follow from the rules of the dialect, worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"
#include "modern/modern_listing.h"
#include "text/utf8_text.h"

namespace corvex {
namespace {

using namespace modern_testing;

TEST(ModernListing, UnitLinesShowCommentsBlocksAndMethods) {
  const auto listing = List(ReadFixture("shapes.pas"), {"--flow", "--variables"});
  const std::string& out = listing->out;
  // "//" comments: nothing in them is marked, opens a block or names a routine.
  EXPECT_EQ(Listed(out, 4),
            "          4         // Shapes and their names. A comment with begin, with and the word procedure Later");
  EXPECT_EQ(Listed(out, 68), "         68     \xe2\x94\x82     FName := '';  // Clear the name: begin again");
  // A routine type is no heading; UTF-8 passes.
  EXPECT_EQ(Listed(out, 15), "         15           TCompare = FUNCTION(CONST A, B: INTEGER): INTEGER;");
  EXPECT_EQ(Listed(out, 47), "         47           Greeting: STRING = 'Gr\xc3\xbc\xc3\x9f" "e, \xe4\xb8\x96\xe7\x95\x8c';");
  // A class body is a block.
  EXPECT_EQ(Listed(out, 18), "         18     \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80   TShape = CLASS(TObject)");
  EXPECT_EQ(Listed(out, 28), "         28     \xe2\x94\x94\xe2\x94\x80\xe2\x94\x80   END;");
  // INHERITED refers to the parent's method; the heading's own name gets no reference.
  EXPECT_EQ(Listed(out, 77), "         77         PROCEDURE TSquare.Clear;");
  EXPECT_EQ(Listed(out, 79), "         79     \xe2\x94\x82     INHERITED Clear" + Page(1) + ";");
  // TRY opens a block, EXCEPT and FINALLY are corners within it, END closes it.
  EXPECT_EQ(Listed(out, 91), "         91     \xe2\x94\x82\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80  TRY");
  EXPECT_EQ(Listed(out, 94), "         94     \xe2\x94\x82\xe2\x94\x9c\xe2\x94\x80\xe2\x94\x80  EXCEPT");
  EXPECT_EQ(Listed(out, 100), "        100     \xe2\x94\x82\xe2\x94\x94\xe2\x94\x80\xe2\x94\x80  END;");
  EXPECT_EQ(Listed(out, 110), "        110     \xe2\x94\x82\xe2\x94\x9c\xe2\x94\x80\xe2\x94\x80  FINALLY");
  EXPECT_EQ(Listed(out, 124), "        124     \xe2\x94\x82     SWAP" + Page(2) + "(A, B, P);");
  EXPECT_EQ(Listed(out, 132), "        132         END.");
  EXPECT_TRUE(listing->ctx->modern.blocks.empty());

  // An abstract method is referred to by its prototype.
  EXPECT_EQ(Listed(out, 92), "         92     \xe2\x94\x82\xe2\x94\x82      TEXT := S.Name + ': ' + FloatToStr(S.Area" +
                                 Page(1) + ");");

  const std::vector<std::string> lines = Lines(out);
  const auto has = [&](const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
  // Prototypes in class bodies and the interface, superseded by their bodies, and the
  // bodies with the lines of their calls, in the order of the names.
  const auto report =
      std::find(lines.begin(), lines.end(), "      " + std::string(36, ' ') + "Cross Reference List");
  ASSERT_NE(report, lines.end());
  const std::vector<std::string> rows = {
      CrossReferenceRow("DESCRIBE", -1),          CrossReferenceRow("DESCRIBE", 2),
      CrossReferenceRow("START", 2, {129}),       CrossReferenceRow("SWAP", -1),
      CrossReferenceRow("SWAP", 2, {124}),        CrossReferenceRow("TSHAPE.AREA", 1, {92}),
      CrossReferenceRow("TSHAPE.CLEAR", -1),      CrossReferenceRow("TSHAPE.CLEAR", 1, {79}),
      CrossReferenceRow("TSHAPE.CREATE", -1),     CrossReferenceRow("TSHAPE.CREATE", 1),
      CrossReferenceRow("TSHAPE.KIND", -1),       CrossReferenceRow("TSHAPE.KIND", 1),
      CrossReferenceRow("TSQUARE.AREA", -1),      CrossReferenceRow("TSQUARE.AREA", 2),
      CrossReferenceRow("TSQUARE.CLEAR", -1),     CrossReferenceRow("TSQUARE.CLEAR", 2),
  };
  ASSERT_LT(report + 5 + rows.size(), lines.end());
  EXPECT_EQ(std::vector<std::string>(report + 5, report + 5 + static_cast<std::ptrdiff_t>(rows.size())), rows);
  // The flow diagram starts from the initialization section.
  EXPECT_TRUE(has("      START"));
  EXPECT_TRUE(has("       \xe2\x94\x82 SWAP"));
  // Initialised variables, typed constants, threadvars, out parameters named like a
  // standard identifier, and class fields owned by their class.
  for (const char* row : {"GREETING                                GLOBAL                               47    131 ",
                          "COUNTER                                 GLOBAL                               48    128 ",
                          "LIMIT                                   GLOBAL                               51    128 ",
                          "LASTERROR                               GLOBAL                               55     97 ",
                          "TEXT                                    DESCRIBE                             88     90    92 ",
                          "FNAME                                   TSHAPE                               20     27    62    68 ",
                          "SIDE                                    TSQUARE                              32     80    85 "}) {
    EXPECT_TRUE(has(row)) << row;
  }
}

TEST(ModernListing, ProgramLinesShowAsmRepeatCaseAndWindows1252) {
  const auto listing = List(ReadFixture("counter.pas"), {"--flow=full", "--variables"});
  const std::string& out = listing->out;
  // A variant part has no block of its own.
  EXPECT_EQ(Listed(out, 22), "         22     \xe2\x94\x82       CASE Tagged: BOOLEAN OF");
  EXPECT_EQ(Listed(out, 25), "         25     \xe2\x94\x94\xe2\x94\x80\xe2\x94\x80   END;");
  // ASM ... END is a block; what is in it is not read.
  EXPECT_EQ(Listed(out, 69), "         69     \xe2\x94\x82\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80  ASM");
  EXPECT_EQ(Listed(out, 70), "         70     \xe2\x94\x82\xe2\x94\x82      nop  // begin and end here open and close nothing");
  EXPECT_EQ(Listed(out, 71), "         71     \xe2\x94\x82\xe2\x94\x94\xe2\x94\x80\xe2\x94\x80  END;");
  // A variable's class tells which of two methods named Add it calls.
  EXPECT_EQ(Listed(out, 78), "         78     \xe2\x94\x82\xe2\x94\x82      Tally.Add" + Page(1) + "(Twice" + Page(1) + "(I));");
  // Bytes that are no UTF-8 are Windows-1252.
  EXPECT_EQ(Listed(out, 90),
            "         90     \xe2\x94\x82     WRITELN('Gr\xc3\xb6\xc3\x9f" "e ', Pair.First, ' ', Pair.Second);  // "
            "\xe2\x80\x9cquoted\xe2\x80\x9d in Windows-1252: caf\xc3\xa9");
  EXPECT_TRUE(listing->ctx->modern.blocks.empty());

  const std::vector<std::string> lines = Lines(out);
  const auto has = [&](const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
  // The main block's calls, in order.
  const auto create = std::find(lines.begin(), lines.end(), "      TTALLY.CREATE");
  ASSERT_NE(create, lines.end());
  ASSERT_LT(create + 5, lines.end());
  EXPECT_EQ(create[1], "      TTALLY.ADD");
  EXPECT_EQ(create[2], "       \xe2\x94\x82 CHECK");
  EXPECT_EQ(create[3], "      TWICE");
  EXPECT_EQ(create[4], "      TTALLY.TOTAL");
  EXPECT_EQ(create[5], "      TTALLY.TOTAL");
  // A nested routine's parameter, a class var, a method's parameter.
  EXPECT_TRUE(has("VALUE                                   CHECK                                46     48 "));
  EXPECT_TRUE(has("FMADE                                   TTALLY                                8     41 "));
  EXPECT_TRUE(has("N                                       TTALLY.ADD                           44     53    54 "));
}

TEST(ModernListing, TheHtmlPageShowsTheCharacters) {
  testing::TestWorld world;
  world.files.files["prog.pas"] = ReadFixture("shapes.pas");
  auto ctx = world.NewRun();
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--batch", "--dialect=modern", "--html=out.html", "prog.pas"}, &ctx->commandLine, &error));
  ASSERT_EQ(RunListing(*ctx), 0);
  const std::string& page = world.files.files["out.html"];
  EXPECT_NE(page.find("     91     \xe2\x94\x82\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80  TRY"), std::string::npos);
  EXPECT_NE(page.find("Greeting: STRING = 'Gr\xc3\xbc\xc3\x9f" "e, \xe4\xb8\x96\xe7\x95\x8c';"), std::string::npos);
}

TEST(ModernListing, LinesAreCutAfter255CharactersAndAreValidUtf8) {
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "\xc3\xa4";  // ä
  const auto listing = List("{" + wide + "}\r\n\xff\xfe\r\n", {"--no-headings"});
  const std::string first = Listed(listing->out, 1);
  EXPECT_EQ(Utf8CharacterCount(first), 6u + 255u);  // the margin, then 255 characters
  EXPECT_EQ(first, "          1         {" + wide.substr(0, 2 * 240));
  EXPECT_EQ(Listed(listing->out, 2), "          2         \xc3\xbf\xc3\xbe");
  std::string valid;
  AppendAsUtf8(listing->out, valid);
  EXPECT_EQ(valid, listing->out);
}

TEST(ModernListing, TheVariableIndexKeepsLineNumbersPast32767) {
  // Line 3 declares Count; 40,000 comment lines later, line 40,005 uses it.
  std::string source = "program Big;\nvar\n  Count: Integer;\nbegin\n";
  for (int k = 0; k < 40000; ++k) source += "  { filler }\n";
  source += "  Count := 1;\nend.\n";
  const auto listing = List(source, {"--variables"});
  const std::vector<std::string> lines = Lines(listing->out);
  const std::string row = "COUNT" + std::string(35, ' ') + "GLOBAL" + std::string(27, ' ') + "     3  40005 ";
  EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << row;
}

TEST(ModernListing, FixturesCompileWithFreePascal) {
  if (std::system("command -v fpc >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "fpc is not installed; the fixtures are not compiled";
  }
  const fs::path scratch = fs::temp_directory_path() / ("corvex-fixtures-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  for (const auto& [file, mode] :
       {std::pair{"shapes.pas", "-Mobjfpc"}, std::pair{"counter.pas", "-Mdelphi"}, std::pair{"refs.pas", "-Mobjfpc"},
        std::pair{"members.pas", "-Mobjfpc"}, std::pair{"flow.pas", "-Mobjfpc"},
        std::pair{"conditions.pas", "-Mobjfpc"}, std::pair{"links.pas", "-Mobjfpc"}}) {
    const std::string command = "fpc " + std::string(mode) + " -FE" + scratch.string() + " " +
                                (kFixtures / file).string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace corvex
