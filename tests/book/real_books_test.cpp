// Books of real code that this project did not write: Free Pascal's compiler from its
// main program with its unit paths, and a Lazarus example project. Every
// file of the book is listed whole. Skipped with a message where the sources are not
// installed (Debian's fpc-source and lazarus-src).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_binary.h"

namespace corvex::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The lines an editor shows of the file.
std::size_t LineCount(const std::string& bytes) {
  const auto feeds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  return feeds + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

struct Chapters {
  std::vector<std::string> files;               // in the order the book lists them
  std::map<std::string, std::size_t> lines;     // the lines listed of each
  std::map<std::string, std::size_t> outOfTurn;  // the lines whose number is not the one after the last
};

// Reads the text of a book listed without its include files: each page's heading
// names its file, and each listed line has its number, counted from 1 in each file.
Chapters ReadChapters(const std::string& text) {
  Chapters chapters;
  std::istringstream in(text);
  std::string line;
  std::string file;
  while (std::getline(in, line)) {
    if (const std::size_t at = line.find("Listing File : "); at != std::string::npos && at < 8) {
      file = line.substr(at + 15);
      continue;
    }
    if (line.size() < 16) continue;
    const std::string number = line.substr(6, 5);
    if (number.back() == ' ' || number.find_first_not_of(' ') == std::string::npos ||
        number.find_first_not_of(" 0123456789") != std::string::npos || line.compare(11, 5, "     ") != 0) {
      continue;  // a heading, a blank line or a row of the contents
    }
    if (chapters.files.empty() || chapters.files.back() != file) chapters.files.push_back(file);
    const std::size_t listed = ++chapters.lines[file];
    if (std::stoul(number) != listed) ++chapters.outOfTurn[file];
  }
  return chapters;
}

// Lists the book of `args` from `folder` as text, each file as it stands (its include
// files not expanded); the text, or "" when the run failed.
std::string ListBook(const fs::path& folder, std::vector<std::string> args, std::string* err) {
  ScratchDirectory scratch;
  BinaryRun run;
  run.directory = folder.string();
  run.args = {"--batch", "--no-flow", "--no-cross-index", "--no-includes", "--text=" + (scratch / "book.txt")};
  run.args.insert(run.args.end(), args.begin(), args.end());
  run.timeoutSeconds = 300;
  const BinaryResult result = RunCorvex(run);
  *err = result.err;
  if (result.status != 0) return {};
  return scratch.Read("book.txt");
}

void ExpectEveryFileWhole(const fs::path& folder, const Chapters& chapters) {
  for (const std::string& file : chapters.files) {
    EXPECT_EQ(chapters.lines.at(file), LineCount(ReadFile(folder / file))) << file;
    EXPECT_EQ(chapters.outOfTurn.count(file), 0u) << file;
  }
}

TEST(RealBooks, TheCompilerOfFreePascalIsListedWholeFromItsMainProgram) {
  const fs::path compiler = "/usr/share/fpcsrc/3.2.2/compiler";
  if (!fs::is_regular_file(compiler / "pp.pas")) GTEST_SKIP() << "fpc-source 3.2.2 is not installed";
  std::string err;
  const std::string text = ListBook(compiler,
                                    {"-u", "-Fu", ".", "-Fu", "x86", "-Fu", "i386", "-Fu", "systems", "pp.pas"},
                                    &err);
  ASSERT_FALSE(text.empty()) << err;
  const Chapters chapters = ReadChapters(text);
  // The program first, then each unit once; the units of the run-time library and of
  // other targets are not in the paths.
  ASSERT_GE(chapters.files.size(), 250u);
  EXPECT_EQ(chapters.files.front(), "pp.pas");
  EXPECT_EQ(std::count(chapters.files.begin(), chapters.files.end(), "symdef.pas"), 1);
  EXPECT_EQ(std::count(chapters.files.begin(), chapters.files.end(), "x86/aasmcpu.pas"), 1);
  ExpectEveryFileWhole(compiler, chapters);
  EXPECT_NE(err.find("units not found in the unit path, listed without: "), std::string::npos) << err;
}

// The compiler's book as one HTML page: every page reference is a link to a line
// that the page holds, on the page the reference names.
TEST(RealBooks, EveryReferenceOfTheCompilersOnePageLeadsToALineOnItsPage) {
  const fs::path compiler = "/usr/share/fpcsrc/3.2.2/compiler";
  if (!fs::is_regular_file(compiler / "pp.pas")) GTEST_SKIP() << "fpc-source 3.2.2 is not installed";
  ScratchDirectory scratch;
  BinaryRun run;
  run.directory = compiler.string();
  run.args = {"--batch", "--no-flow", "--no-cross-index", "-u", "-Fu", ".", "-Fu", "x86", "-Fu", "i386",
              "-Fu", "systems", "-Fi", "i386", "-Fi", "x86", "--html=" + (scratch / "book.html"), "pp.pas"};
  run.timeoutSeconds = 300;
  const BinaryResult result = RunCorvex(run);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string html = scratch.Read("book.html");
  // The page of each line's id.
  std::map<std::string, int> pageOf;
  int page = 0;
  for (std::size_t at = 0; (at = html.find("<s", at)) != std::string::npos; ++at) {
    if (html.compare(at, 27, "<section class=\"page\" id=\"P") == 0) {
      page = std::stoi(html.substr(at + 27, 6));
    } else if (html.compare(at, 10, "<span id=\"") == 0) {
      const std::size_t end = html.find('"', at + 10);
      pageOf.emplace(html.substr(at + 10, end - at - 10), page);
    }
  }
  std::size_t references = 0;
  std::size_t linked = 0;
  std::size_t elsewhere = 0;
  for (std::size_t at = 0; (at = html.find("{PG", at)) != std::string::npos; at += 3) {
    // A reference is a link or underlined; the same letters in the text are neither,
    // and one cut at the end of a long line has lost its brace.
    const bool underlined = html.compare(at - 3, 3, "<u>") == 0;
    if (!underlined && html.compare(at - 2, 2, "\">") != 0) continue;
    const std::size_t close = html.find_first_not_of(" 0123456789", at + 3);
    if (close == std::string::npos || html[close] != '}') continue;
    ++references;
    const std::size_t link = html.rfind("<a class=\"pg\" href=\"#", at);
    if (underlined || link == std::string::npos || html.find("</a>", link) < at) continue;
    ++linked;
    const std::size_t end = html.find('"', link + 21);
    const auto target = pageOf.find(html.substr(link + 21, end - link - 21));
    if (target == pageOf.end() || target->second != std::stoi(html.substr(at + 3, 5))) ++elsewhere;
  }
  EXPECT_GT(references, 20000u);
  EXPECT_EQ(linked, references);
  EXPECT_EQ(elsewhere, 0u);
}

TEST(RealBooks, ALazarusExampleProjectIsListedWholeFromItsProjectFile) {
  const fs::path example = "/usr/lib/lazarus/2.2.6/examples/canvas_test";
  if (!fs::is_regular_file(example / "canvastest.lpi")) GTEST_SKIP() << "lazarus-src 2.2.6 is not installed";
  std::string err;
  const std::string text = ListBook(example, {"canvastest.lpi"}, &err);
  ASSERT_FALSE(text.empty()) << err;
  const Chapters chapters = ReadChapters(text);
  // The project's main file, then every unit of the folder, which its uses name.
  std::vector<std::string> expected;
  for (const auto& entry : fs::directory_iterator(example)) {
    if (entry.path().extension() == ".pas") expected.push_back(entry.path().filename().string());
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_FALSE(chapters.files.empty());
  EXPECT_EQ(chapters.files.front(), "canvastest.lpr");
  std::vector<std::string> units(chapters.files.begin() + 1, chapters.files.end());
  std::sort(units.begin(), units.end());
  EXPECT_EQ(units, expected);
  ExpectEveryFileWhole(example, chapters);
}

}  // namespace
}  // namespace corvex::testing
