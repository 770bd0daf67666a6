// The modern dialect on real Object Pascal that this project did not write: the units
// of Free Pascal's own library (Debian's fpc-source package). Each is listed with every
// report; the listing must be valid UTF-8, no page reference may stand inside a "//"
// comment, every routine of the cross-reference must name a real heading (not a word
// of a comment or a string), and the structure level must end at 0. Without the
// package the test skips with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"
#include "text/utf8_text.h"

namespace corvex {
namespace {

namespace fs = std::filesystem;

// The sources of the installed version, /usr/share/fpcsrc/VERSION.
fs::path FpcSource() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/share/fpcsrc", error)) {
    if (fs::is_directory(entry.path() / "rtl")) return entry.path();
  }
  return {};
}

// Folders of units and programs that fpc compiles, about 85000 lines.
const char* const kFolders[] = {
    "packages/fcl-base/src", "packages/fcl-json/src", "packages/fcl-xml/src",
    "rtl/objpas",            "packages/rtl-generics/src",
};

std::vector<fs::path> Sources(const fs::path& root) {
  std::vector<fs::path> found;
  for (const char* folder : kFolders) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder, error)) {
      const fs::path& path = entry.path();
      if (entry.is_regular_file() && (path.extension() == ".pp" || path.extension() == ".pas")) {
        found.push_back(path);
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The text of a source with comments and strings blanked, by a scan of its own:
// "{...}", "(*...*)", "//" to the line end, '...'.
std::string ProgramText(const std::string& source) {
  std::string text = source;
  enum { kCode, kBrace, kParen, kLine, kString } state = kCode;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = source[i];
    const char n = i + 1 < source.size() ? source[i + 1] : '\0';
    switch (state) {
      case kCode:
        if (c == '{') state = kBrace;
        else if (c == '(' && n == '*') state = kParen;
        else if (c == '/' && n == '/') state = kLine;
        else if (c == '\'') state = kString;
        if (state != kCode) text[i] = ' ';
        break;
      case kBrace:
        if (c == '}') state = kCode;
        text[i] = c == '\n' ? '\n' : ' ';
        break;
      case kParen:
        if (c == '*' && n == ')') {
          text[i + 1] = ' ';
          ++i;
          state = kCode;
        }
        text[i] = c == '\n' ? '\n' : ' ';
        break;
      case kLine:
        if (c == '\n') state = kCode;
        else text[i] = ' ';
        break;
      case kString:
        if (c == '\'' || c == '\n') state = kCode;
        text[i] = c == '\n' ? '\n' : ' ';
        break;
    }
  }
  return text;
}

// The page references ("{PG") that stand after a "//" of program text on their line.
int PageReferencesInLineComments(const std::string& listed) {
  enum { kCode, kBrace, kParen, kLine, kString } state = kCode;
  int found = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const char c = listed[i];
    const char n = i + 1 < listed.size() ? listed[i + 1] : '\0';
    if (state == kLine && listed.compare(i, 3, "{PG") == 0) ++found;
    switch (state) {
      case kCode:
        if (c == '{') state = kBrace;
        else if (c == '(' && n == '*') state = kParen, ++i;
        else if (c == '/' && n == '/') state = kLine;
        else if (c == '\'') state = kString;
        break;
      case kBrace:
        if (c == '}') state = kCode;
        break;
      case kParen:
        if (c == '*' && n == ')') state = kCode, ++i;
        break;
      case kLine:
      case kString:
        if (c == '\n' || (state == kString && c == '\'')) state = kCode;
        break;
    }
  }
  return found;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

// Whether the upper-case program text holds a heading whose name ends in `last` (or,
// for a name cut at 35 characters, in a word that begins with `last`).
bool HasHeading(const std::string& text, const std::string& last, bool cut) {
  for (std::size_t at = text.find(last); at != std::string::npos; at = text.find(last, at + 1)) {
    const auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    if (!cut && at + last.size() < text.size() && identifier(text[at + last.size()])) continue;
    if (at > 0 && identifier(text[at - 1])) continue;
    // Back over "Class.", "Class<T>." and blanks to the keyword.
    std::size_t k = at;
    while (k > 0 && (identifier(text[k - 1]) || std::string_view(" \t\r\n.<>,&").find(text[k - 1]) != std::string_view::npos)) {
      --k;
    }
    const std::string before = text.substr(k, at - k);
    for (const char* keyword : {"PROCEDURE", "FUNCTION", "CONSTRUCTOR", "DESTRUCTOR", "OPERATOR"}) {
      const std::size_t found = before.find(keyword);
      if (found != std::string::npos) return true;
    }
  }
  return false;
}

TEST(ModernFpcSource, UnitsListSoundly) {
  const fs::path root = FpcSource();
  if (root.empty()) {
    GTEST_SKIP() << "no Free Pascal sources in /usr/share/fpcsrc (Debian package fpc-source); "
                    "the modern dialect is not checked on them";
  }
  int listed = 0;
  for (const fs::path& path : Sources(root)) {
    SCOPED_TRACE(path.string());
    const std::string source = ReadFile(path);
    testing::TestWorld world;
    world.files.files["unit.pas"] = source;
    auto ctx = world.NewRun();
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--batch", "--dialect=modern", "--flow", "--variables", "--hilite",
                                  "--no-includes", "-o", "out.lst", "unit.pas"},
                                 &ctx->commandLine, &error));
    ASSERT_EQ(RunListing(*ctx), 0);
    ++listed;
    const std::string& out = world.files.files["out.lst"];

    std::string utf8;
    AppendAsUtf8(out, utf8);
    EXPECT_TRUE(utf8 == out) << "the listing is not valid UTF-8";
    EXPECT_TRUE(ctx->modern.blocks.empty()) << ctx->modern.blocks.size() << " blocks left open";

    // No page reference behind a "//" of program text.
    std::string text;
    for (const testing::ListedLine& line : testing::NumberedLines(out)) text += line.text + "\n";
    EXPECT_EQ(PageReferencesInLineComments(text), 0);

    const std::string program = Upper(ProgramText(source));
    const ProcedureTables& tables = ctx->procedures;
    for (int k = 1; k <= tables.procedureCount; ++k) {
      const std::string& name = tables.entries[k].name;
      if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') continue;  // operator +
      // A name of 35 characters may be cut: its last part may be the beginning of a word,
      // or its class may stand in a heading.
      const bool cut = name.size() == kMaxName;
      const std::size_t dot = name.rfind('.');
      const std::string last = dot == std::string::npos ? name : name.substr(dot + 1);
      const std::string first = name.substr(0, name.find('.'));
      EXPECT_TRUE(HasHeading(program, last, cut) || (cut && HasHeading(program, first, true)))
          << name << " names no heading";
    }
  }
  EXPECT_GT(listed, 50);
}

}  // namespace
}  // namespace corvex
