// Whole books on the in-memory machine: the fixture project under tests/fixtures/book.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_fixtures.h"
#include "driver/listing_helpers.h"

namespace corvex::testing {
namespace {

const std::filesystem::path kAtlas = std::filesystem::path(CORVEX_SOURCE_DIR) / "tests/fixtures/book/atlas";

// The page each heading block names, with the file it names.
std::vector<std::string> PageHeadings(const std::vector<std::string>& lines) {
  std::vector<std::string> pages;
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i].find("Listing Program for Pascal Programs") == std::string::npos) continue;
    pages.push_back(lines[i].substr(lines[i].rfind(' ') + 1) + " " + lines[i + 2].substr(15));
  }
  return pages;
}

// The fixture is a program fpc builds: its units through -Fu and the in path, its
// include through -Fi.
TEST(Book, TheFixtureCompilesWithFreePascal) {
  if (std::system("command -v fpc >/dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed; the fixture is not compiled";
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("corvex-atlas-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  const std::string command = "cd '" + kAtlas.string() + "' && fpc -Mobjfpc -Fuunits -Fiinc -FE'" + scratch.string() +
                              "' atlas.pas >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::filesystem::remove_all(scratch);
}

TEST(Book, ListsTheProgramAndItsUnitsWithContentsAndAHeadingPerFile) {
  TestWorld world;
  LoadBookFixture(world, "atlas");
  ASSERT_EQ(RunBatch(world, {"--units", "-Fu", "units", "-Fi", "inc", "--no-flow", "--no-cross-index", "-o",
                             "atlas.lst", "atlas.pas"}),
            0);
  // SysUtils is the run-time library's; banner.inc is found through -Fi.
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: 1 unit not found in the unit path, listed without: SysUtils"}));
  const std::vector<std::string> lines = Lines(world.files.files["atlas.lst"]);
  // The contents come first: the program, then each unit once in the order first
  // named (Report through its `in` path, Tally through the unit path), each file on a
  // page of its own; then the routines of each file where their bodies stand.
  const std::vector<std::string> contents = {
      "                                    Contents",
      "",
      " page  file",
      " ____  ____",
      "    2  atlas.pas",
      "    3  geo.pas",
      "    4  shapes.pas",
      "    5  lib/report.pas",
      "    6  units/tally.pas",
      "",
      "       atlas.pas",
      "    2    SHOWTOTAL",
      "",
      "       geo.pas",
      "    3    AREA",
      "    3    DESCRIBE",
      "",
      "       shapes.pas",
      "    4    TCIRCLE.CREATE",
      "    4    TCIRCLE.AREA",
      "    4    AREA",
      "    4    UNITLESS",
      "",
      "       lib/report.pas",
      "    5    PRINTLINE",
      "",
      "       units/tally.pas",
      "    6    COUNT",
  };
  ASSERT_GE(lines.size(), 6 + contents.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 6 + static_cast<std::ptrdiff_t>(contents.size())), contents);
  EXPECT_EQ(PageHeadings(lines), (std::vector<std::string>{"1 atlas.pas", "2 atlas.pas", "3 geo.pas", "4 shapes.pas",
                                                          "5 lib/report.pas", "6 units/tally.pas"}));
  // Every file's lines are numbered from 1, and every line of every file is listed.
  std::vector<int> numbered;
  int headings = 0;
  for (const std::string& line : lines) {
    if (line.find("Listing Program for Pascal Programs") != std::string::npos) ++headings;
    if (headings >= 2 && line.size() > 6 && line[5] == ' ' && line.find_first_not_of(' ') < 5 &&
        line.substr(0, 5).find_first_not_of(" 0123456789") == std::string::npos) {
      numbered.push_back(std::stoi(line.substr(0, 5)));
    }
  }
  std::vector<int> lasts;
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    if (i + 1 == numbered.size() || numbered[i + 1] == 1) lasts.push_back(numbered[i]);
    if (i > 0 && numbered[i] != 1) {
      EXPECT_EQ(numbered[i], numbered[i - 1] + 1) << i;
    }
  }
  // lib/report.pas's 18 lines with the 2 of banner.inc.
  EXPECT_EQ(lasts, (std::vector<int>{26, 25, 44, 20, 24}));
  EXPECT_NE(world.files.files["atlas.lst"].find("   13    2      Banner = '> ';"), std::string::npos);
}

TEST(Book, SeveralFilesAreOneBookInTheOrderGiven) {
  TestWorld world;
  LoadBookFixture(world, "atlas");
  ASSERT_EQ(RunBatch(world, {"--no-flow", "--no-cross-index", "-o", "two.lst", "units/tally.pas", "geo.pas", "units/tally.pas"}), 0);
  EXPECT_TRUE(world.devices.errorLines.empty());
  const std::vector<std::string> lines = Lines(world.files.files["two.lst"]);
  EXPECT_EQ(PageHeadings(lines), (std::vector<std::string>{"1 units/tally.pas", "2 units/tally.pas", "3 geo.pas"}));
}

TEST(Book, EachFileStartsWithTheRunsMarginAndHeadingsWhateverADotCommandSetBefore) {
  TestWorld world;
  world.files.files["a.pas"] = ".PO 2\r\nprogram A;\r\nbegin end.\r\n.HE\r\n";
  world.files.files["b.pas"] = "unit B;\r\ninterface\r\nimplementation\r\nend.\r\n";
  // The classic dialect obeys dot commands; the modern one lists them as text.
  ASSERT_EQ(RunBatch(world, {"--dialect=classic", "--no-flow", "--no-cross-index", "-o", "m.lst", "a.pas", "b.pas"}), 0);
  const std::string& bytes = world.files.files["m.lst"];
  EXPECT_NE(bytes.find("\r\n  Listing File : a.pas"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n      Listing File : b.pas"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n          1         unit B;"), std::string::npos);
}

// A book whose contents take pages of their own and whose files take several: every
// page the contents name is the page the file or routine stands on.
TEST(Book, TheContentsNameThePagesTheFilesAndRoutinesAreListedOn) {
  TestWorld world;
  std::string program = "program Big;\nuses Left, Right;\n";
  for (int r = 1; r <= 90; ++r) program += "procedure P" + std::to_string(r) + ";\nbegin\nend;\n";
  world.files.files["big.pas"] = program + "begin\n  L40;\n  R7;\nend.\n";
  for (const char* unit : {"Left", "Right"}) {
    const std::string prefix(1, unit[0]);
    std::string text = "unit " + std::string(unit) + ";\ninterface\n";
    for (int r = 1; r <= 60; ++r) text += "procedure " + prefix + std::to_string(r) + ";\n";
    text += "implementation\n";
    for (int r = 1; r <= 60; ++r) text += "procedure " + prefix + std::to_string(r) + ";\nbegin\nend;\n";
    world.files.files[(prefix == "L" ? "left.pas" : "right.pas")] = text + "end.\n";
  }
  ASSERT_EQ(RunBatch(world, {"-u", "--no-flow", "--no-cross-index", "-o", "big.lst", "big.pas"}), 0);
  // The contents, up to the program's first line; then the page of each file's first
  // line and of each routine's body heading.
  std::vector<std::string> contents;
  std::map<std::string, int> firstPage;
  std::map<std::string, int> pageOf;  // "file:name" -> page
  int page = 0;
  std::string file;
  bool inContents = true;
  for (const std::string& line : Lines(world.files.files["big.lst"])) {
    if (line.find("Listing Program for Pascal Programs") != std::string::npos) {
      page = std::stoi(line.substr(line.rfind(' ') + 1));
    } else if (line.rfind("Listing File : ", 0) == 0) {
      file = line.substr(15);
      if (!inContents) firstPage.try_emplace(file, page);
    } else if (inContents && line.find("PROGRAM Big;") != std::string::npos) {
      inContents = false;
      firstPage.try_emplace(file, page);
    } else if (inContents) {
      contents.push_back(line);
    } else if (const std::size_t at = line.find("PROCEDURE "); at != std::string::npos) {
      pageOf[file + ":" + line.substr(at + 10, line.find(';') - at - 10)] = page;  // the body's comes last
    }
  }
  // 3 files and 210 routines with their headings take the contents to a fourth page.
  EXPECT_EQ(firstPage["big.pas"], 5);
  EXPECT_GT(firstPage["right.pas"], firstPage["left.pas"] + 1);
  int named = 0;
  std::string in;
  for (const std::string& line : contents) {
    if (line.size() < 8 || line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.compare(0, 7, "       ") == 0) {
      in = line.substr(7);
    } else if (std::isdigit(static_cast<unsigned char>(line[4])) && line.compare(5, 4, "    ") == 0) {
      EXPECT_EQ(std::stoi(line.substr(0, 5)), pageOf[in + ":" + line.substr(9)]) << in << " " << line;
      ++named;
    } else if (std::isdigit(static_cast<unsigned char>(line[4]))) {
      EXPECT_EQ(std::stoi(line.substr(0, 5)), firstPage[line.substr(7)]) << line;
      ++named;
    }
  }
  EXPECT_EQ(named, 3 + 210);
}

TEST(Book, TellsAProjectThatCannotBeReadAndAFileThatIsMissing) {
  TestWorld world;
  LoadBookFixture(world, "atlas");
  world.files.files["bad.lpi"] = "<CONFIG>";
  EXPECT_EQ(RunBatch(world, {"-o", "x.lst", "bad.lpi"}), kExitNotFound);
  ASSERT_EQ(world.devices.errorLines.size(), 1u);
  EXPECT_EQ(world.devices.errorLines[0].rfind("corvex: bad.lpi: ", 0), 0u) << world.devices.errorLines[0];
  EXPECT_EQ(world.files.files.count("x.lst"), 0u);

  world.devices.errorLines.clear();
  EXPECT_EQ(RunBatch(world, {"--no-flow", "--no-cross-index", "-o", "y.lst", "geo.pas", "gone.pas"}), kExitNotFound);
  EXPECT_EQ(world.devices.errorLines, (std::vector<std::string>{"corvex: gone.pas: No such file or directory",
                                                                "FILE : gone.pas Not Found"}));
  EXPECT_EQ(PageHeadings(Lines(world.files.files["y.lst"])).size(), 2u);
  // Standard input, which can be read once, is no file of a book.
  world.devices.errorLines.clear();
  EXPECT_EQ(RunBatch(world, {"--no-flow", "-o", "z.lst", "geo.pas", "-"}), kExitUsage);
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: standard input cannot be a file of a book; name the file"}));
  EXPECT_EQ(world.files.files.count("z.lst"), 0u);
  // The disk file is never one of the book's files.
  EXPECT_EQ(RunBatch(world, {"-o", "shapes.pas", "geo.pas", "shapes.pas"}), 5);
}

TEST(Book, ALazarusProjectListsItsMainFileWithItsUnits) {
  TestWorld world;
  LoadBookFixture(world, "atlas");
  world.files.files["atlas.lpi"] = R"(<?xml version="1.0"?>
<CONFIG><ProjectOptions><General><MainUnit Value="0"/></General>
<Units Count="1"><Unit0><Filename Value="atlas.pas"/><IsPartOfProject Value="True"/></Unit0></Units>
</ProjectOptions><CompilerOptions><SearchPaths><IncludeFiles Value="$(ProjOutDir);inc"/><OtherUnitFiles Value="units"/></SearchPaths></CompilerOptions></CONFIG>
)";
  ASSERT_EQ(RunBatch(world, {"--no-flow", "--no-cross-index", "-o", "p.lst", "atlas.lpi"}), 0);
  EXPECT_EQ(PageHeadings(Lines(world.files.files["p.lst"])).back(), "6 units/tally.pas");
  // Its include folders are searched: banner.inc is listed.
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: 1 unit not found in the unit path, listed without: SysUtils"}));
  EXPECT_NE(world.files.files["p.lst"].find("Banner = '> ';"), std::string::npos);
}

}  // namespace
}  // namespace corvex::testing

namespace corvex::testing {
namespace {

TEST(Book, CallsIntoOtherUnitsLeadToThePagesOfTheirBodies) {
  TestWorld world;
  LoadBookFixture(world, "atlas");
  ASSERT_EQ(RunBatch(world, {"-u", "-Fuunits", "-Fiinc", "--no-flow", "--no-cross-index", "-o", "refs.lst", "atlas.pas"}), 0);
  // The files begin on pages 2 (atlas), 3 (geo), 4 (shapes), 5 (report) and 6 (tally).
  // Area alone is Shapes.Area: the unit named last comes first; Geo.Area and
  // Shapes.Area name their units; TCircle.Create its class; Circle.Area the class
  // Circle was declared with; a unit's calls into the units it uses in its
  // implementation (Geo and Shapes use each other) lead there too.
  EXPECT_EQ(References(Lines(world.files.files["refs.lst"])),
            (std::vector<std::string>{"atlas.pas:14->5", "atlas.pas:18->3", "atlas.pas:19->4", "atlas.pas:20->4",
                                      "atlas.pas:21->4", "atlas.pas:22->6", "atlas.pas:24->2", "atlas.pas:25->3",
                                      "geo.pas:22->4", "shapes.pas:31->4", "shapes.pas:41->3",
                                      "units/tally.pas:21->5"}));
}

}  // namespace
}  // namespace corvex::testing

namespace corvex::testing {
namespace {

TEST(Book, TheReportsNameEachRoutineWithItsUnitAndEachCallWithItsFile) {
  TestWorld world;
  LoadBookFixture(world, "atlas");
  ASSERT_EQ(RunBatch(world, {"-u", "-Fuunits", "-Fiinc", "--flow", "--cross-index", "-o", "r.lst", "atlas.pas"}), 0);
  const std::vector<std::string> lines = Lines(world.files.files["r.lst"]);
  EXPECT_EQ(Report(lines, "Cross Reference List"),
            (std::vector<std::string>{
                "                                    Cross Reference List",
                " Procedure/Function   Name            page   Calls: file line",
                "___________________________________    ___   ____________________",
                "ATLAS.SHOWTOTAL                          2   atlas.pas 24",
                "GEO.AREA                                 3   atlas.pas 18 shapes.pas 41",
                "GEO.DESCRIBE                             3   atlas.pas 25",
                "REPORT.PRINTLINE                         5   atlas.pas 14 units/tally.pas 21",
                "SHAPES.AREA                              4   atlas.pas 19 shapes.pas 31",
                "SHAPES.TCIRCLE.AREA                      4   atlas.pas 21",
                "SHAPES.TCIRCLE.CREATE                    4   atlas.pas 20",
                "SHAPES.UNITLESS                          4   geo.pas 22",
                "TALLY.COUNT                              6   atlas.pas 22",
            }));
  // From the program's main block into the units, each routine's calls once.
  EXPECT_EQ(Report(lines, "Flow of the Program"),
            (std::vector<std::string>{
                "                                    Flow of the Program",
                "ATLAS (main block)",
                "  GEO.AREA  3",
                "  SHAPES.AREA  4",
                "  SHAPES.TCIRCLE.CREATE  4",
                "  SHAPES.TCIRCLE.AREA  4",
                "    SHAPES.AREA  4",
                "  TALLY.COUNT  6",
                "    REPORT.PRINTLINE  5",
                "  ATLAS.SHOWTOTAL  2",
                "    REPORT.PRINTLINE  5",
                "  GEO.DESCRIBE  3",
                "    SHAPES.UNITLESS  4",
                "      GEO.AREA  3",
            }));
}

}  // namespace
}  // namespace corvex::testing
