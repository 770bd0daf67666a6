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
#include "text/utf8_text.h"

namespace corvex {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(CORVEX_SOURCE_DIR) / "tests" / "fixtures" / "modern";

std::string ReadFixture(const std::string& name) {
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

std::unique_ptr<Listing> List(const std::string& source, std::vector<std::string> args) {
  auto listing = std::make_unique<Listing>();
  listing->world.files.files["prog.pas"] = source;
  listing->ctx = listing->world.NewRun();
  args.insert(args.begin(), {"--batch", "--dialect=modern"});
  args.insert(args.end(), {"-o", "out.lst", "prog.pas"});
  std::string error;
  EXPECT_TRUE(ParseCommandLine(args, &listing->ctx->commandLine, &error)) << error;
  EXPECT_EQ(RunListing(*listing->ctx), 0);
  listing->out = listing->world.files.files["out.lst"];
  return listing;
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The listed line of source line `number`, margin and prefix included.
std::string Listed(const std::string& out, int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%5d", number);
  for (const std::string& line : Lines(out)) {
    if (line.size() > 11 && line.compare(0, 6, "      ") == 0 && line.compare(6, 5, digits) == 0) return line;
  }
  return "(no line " + std::to_string(number) + ")";
}

// The underline codes around a page reference, as the built-in printer codes have them.
std::string Page(int page) {
  char text[16];
  std::snprintf(text, sizeof text, "{PG%3d}", page);
  return std::string("\x1b-\x01", 3) + text + std::string("\x1b-\x00", 3);
}

std::vector<std::string> Names(const ProcedureTables& tables) {
  std::vector<std::string> names;
  for (int k = 1; k <= tables.procedureCount; ++k) names.push_back(tables.entries[k].name);
  return names;
}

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

  // Prototypes in class bodies and the interface, and the definitions (the report has
  // put them in order).
  EXPECT_EQ(Names(listing->ctx->procedures),
            (std::vector<std::string>{"DESCRIBE", "DESCRIBE", "START", "SWAP", "SWAP", "TSHAPE.AREA", "TSHAPE.CLEAR",
                                      "TSHAPE.CLEAR", "TSHAPE.CREATE", "TSHAPE.CREATE", "TSHAPE.KIND", "TSHAPE.KIND",
                                      "TSQUARE.AREA", "TSQUARE.AREA", "TSQUARE.CLEAR", "TSQUARE.CLEAR"}));

  const std::vector<std::string> lines = Lines(out);
  const auto has = [&](const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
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
  const auto listing = List(ReadFixture("counter.pas"), {"--flow", "--variables"});
  const std::string& out = listing->out;
  // A variant part has no block of its own.
  EXPECT_EQ(Listed(out, 22), "         22     \xe2\x94\x82       CASE Tagged: BOOLEAN OF");
  EXPECT_EQ(Listed(out, 25), "         25     \xe2\x94\x94\xe2\x94\x80\xe2\x94\x80   END;");
  // ASM ... END is a block; what is in it is not read.
  EXPECT_EQ(Listed(out, 69), "         69     \xe2\x94\x82\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80  ASM");
  EXPECT_EQ(Listed(out, 70), "         70     \xe2\x94\x82\xe2\x94\x82      nop  // begin and end here open and close nothing");
  EXPECT_EQ(Listed(out, 71), "         71     \xe2\x94\x82\xe2\x94\x94\xe2\x94\x80\xe2\x94\x80  END;");
  // A method's last part shared by two classes refers to neither from the main body.
  EXPECT_EQ(Listed(out, 78), "         78     \xe2\x94\x82\xe2\x94\x82      Tally.Add(Twice" + Page(1) + "(I));");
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
  ASSERT_LT(create + 3, lines.end());
  EXPECT_EQ(create[1], "      TWICE");
  EXPECT_EQ(create[2], "      TTALLY.TOTAL");
  EXPECT_EQ(create[3], "      TTALLY.TOTAL");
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

TEST(ModernListing, FixturesCompileWithFreePascal) {
  if (std::system("command -v fpc >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "fpc is not installed; the fixtures are not compiled";
  }
  const fs::path scratch = fs::temp_directory_path() / ("corvex-fixtures-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  for (const auto& [file, mode] : {std::pair{"shapes.pas", "-Mobjfpc"}, std::pair{"counter.pas", "-Mdelphi"}}) {
    const std::string command = "fpc " + std::string(mode) + " -FE" + scratch.string() + " " +
                                (kFixtures / file).string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace corvex
