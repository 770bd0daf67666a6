// The word scan takes shortcuts (one pass for all keywords, runs of comment text
// skipped at once, the occurrences listed for the bars). These tests hold each shortcut to
// the plain rule it stands for, written out here character by character, on many
// random lines built from the characters that matter to the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/word_scan.h"

namespace corvex {
namespace {

ScanState FreshScan() {
  ScanState scan;
  BuildWordDelimiters(scan);
  return scan;
}

// Random lines from pieces that meet at every boundary the rules know: keywords whole
// and cut, doubled, glued to letters, digits and the characters beyond 'z', comment and
// string delimiters, blanks, tabs, carriage returns.
std::string RandomLine(std::mt19937& random, std::size_t pieces) {
  static const std::vector<std::string> kPieces = {
      "begin", "END", "end.", "End;", "endend", "ENDEND;", "xend", "end1", "_end", "end{",
      "repeat", "UNTIL", "record", "case", "Const", "var", "VARVAR", "procedure",
      "function", "forward", "external", "overlay", "FUNCTIONx", "a", "Z", "q9", "_",
      "0", "42", " ", "  ", "\t", "\r", ";", ".", ":", "=", "(", ")", "(*", "*)", "(*)",
      "{", "}", "'", "''", "[", "`", "@", "\x7f", "\xb3", "\xe5", "\x01", std::string(1, '\0')};
  std::string line;
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  for (std::size_t i = 0; i < pieces; ++i) line += kPieces[pick(random)];
  return line;
}

// The comment mask, step by step as the rules give it.
std::string PlainCommentMask(const std::string& line, CommentState& state) {
  std::string mask(line.size(), '0');
  bool inQuote = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char n = i + 1 < line.size() ? line[i + 1] : '\0';
    if (!state.inBraceComment && !state.inParenStarComment && c == '\'') inQuote = !inQuote;
    if (state.inBraceComment || state.inParenStarComment || inQuote) mask[i] = '1';
    if (!inQuote && !state.inParenStarComment) {
      if (c == '{') state.inBraceComment = true;
      if (c == '}') state.inBraceComment = false;
    }
    if (!inQuote && !state.inBraceComment) {
      if (c == '(' && n == '*') state.inParenStarComment = true;
      if (c == '*' && n == ')') state.inParenStarComment = false;
    }
  }
  return mask;
}

// FindWord as the rules give it: the search on an upper-case copy, from the position.
bool PlainFindWord(const ScanState& scan, const std::string& word, const std::string& text,
                   int& position, int offset) {
  if (word.empty()) return false;
  const std::string wanted = UpperCase(word);
  const std::string upper = UpperCase(text);
  const auto delimiterAt = [&](std::size_t column) {
    return column < 1 || column > upper.size() ||
           IsWordDelimiter(scan, static_cast<unsigned char>(upper[column - 1]));
  };
  std::size_t p = position < 1 ? 1 : static_cast<std::size_t>(position);
  for (;;) {
    if (p > upper.size()) return false;
    const std::size_t found = upper.find(wanted, p - 1);
    if (found == std::string::npos) return false;
    const std::size_t begin = found + 1;
    const bool before = begin == p || delimiterAt(begin - 1);
    bool after;
    if (wanted == "END") {
      const std::size_t next = begin + 3;
      after = next > upper.size() || upper[next - 1] == ' ' || upper[next - 1] == 13 ||
              upper[next - 1] == ';' || (upper[next - 1] == '.' && delimiterAt(begin + 4));
    } else {
      after = delimiterAt(begin + wanted.size());
    }
    const long maskColumn = static_cast<long>(begin) - offset;
    const bool program = maskColumn < 1 || maskColumn > static_cast<long>(scan.lineMask.size()) ||
                         scan.lineMask[static_cast<std::size_t>(maskColumn - 1)] != '1';
    if (before && after && program) {
      position = static_cast<int>(begin);
      return true;
    }
    p = begin + wanted.size();
    position = static_cast<int>(p);
  }
}

TEST(CommentMaskShortcuts, AgreeWithTheStepsOverLinesAndTheirCarriedState) {
  std::mt19937 random(1);
  for (int round = 0; round < 400; ++round) {
    CommentState fast;
    CommentState plain;
    fast.inBraceComment = plain.inBraceComment = round % 3 == 1;
    fast.inParenStarComment = plain.inParenStarComment = round % 3 == 2;
    for (int line = 0; line < 5; ++line) {
      const std::string text = RandomLine(random, 1 + random() % 40);
      std::string mask = "left over";
      CommentMaskInto(text, fast, mask);
      ASSERT_EQ(mask, PlainCommentMask(text, plain)) << "line: " << text;
      ASSERT_EQ(fast, plain) << "line: " << text;
    }
  }
}

TEST(FindWordShortcuts, AgreeWithThePlainSearch) {
  std::mt19937 random(2);
  const std::vector<std::string> words = {"BEGIN", "END", "end", "VAR", "CaSe", "X",
                                          "FUNCTION", "OVERLAY", "e", "(*", "'", "ENDEND"};
  for (int round = 0; round < 3000; ++round) {
    ScanState scan = FreshScan();
    const std::string text = RandomLine(random, random() % 30);
    CommentState state;
    state.inBraceComment = round % 7 == 0;
    scan.lineMask = CommentMask(text, state);
    const std::string& word = words[static_cast<std::size_t>(round) % words.size()];
    const int start = static_cast<int>(random() % 8);
    const int offset = static_cast<int>(random() % 3) * 7 - 7;
    int fast = start;
    int plain = start;
    const bool found = FindWord(scan, word, text, fast, offset);
    ASSERT_EQ(found, PlainFindWord(scan, word, text, plain, offset)) << word << " in: " << text;
    ASSERT_EQ(fast, plain) << word << " in: " << text;
  }
}

// Over lines shorter and longer than the blocks the search for keyword beginnings takes
// at once (each way of that search is held to the plain one in tests/text).
TEST(FindKeywords, FindsEachKeywordWhereFindWordDoesAndListsItsOccurrences) {
  std::mt19937 random(4);
  for (int round = 0; round < 2000; ++round) {
    ScanState scan = FreshScan();
    const std::string text = RandomLine(random, random() % (round % 4 == 0 ? 100 : 30));
    CommentState state;
    scan.lineMask = CommentMask(text, state);
    const int offset = round % 2 == 0 ? 0 : 13;
    const KeywordColumns columns = FindKeywords(scan, text, offset);
    for (int k = 0; k < kKeywordCount; ++k) {
      const auto keyword = static_cast<Keyword>(k);
      int position = 1;
      const bool found = FindWord(scan, KeywordText(keyword), text, position, offset);
      ASSERT_EQ(columns.column[k], found ? position : 0) << KeywordText(keyword) << " in: " << text;
      // Every occurrence, whole word or not, as far as kListed of them.
      std::vector<int> all;
      const std::string upper = UpperCase(text);
      for (std::size_t at = upper.find(KeywordText(keyword)); at != std::string::npos;
           at = upper.find(KeywordText(keyword), at + 1)) {
        all.push_back(static_cast<int>(at) + 1);
      }
      ASSERT_EQ(columns.occurrenceCount[k], std::min(all.size(), KeywordColumns::kListed + 1))
          << KeywordText(keyword) << " in: " << text;
      for (std::size_t n = 0; n < all.size() && n < KeywordColumns::kListed; ++n) {
        ASSERT_EQ(columns.occurrences[k][n], all[n]) << KeywordText(keyword) << " in: " << text;
      }
    }
  }
}

TEST(FindListedKeyword, AgreesWithFindWordOnThePrefixedLineWithItsBars) {
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    ScanState scan = FreshScan();
    const std::string source = RandomLine(random, random() % 30);
    CommentState state;
    scan.lineMask = CommentMask(source, state);
    const KeywordColumns listed = FindKeywords(scan, source, 0);
    // The output line: a number prefix, the source line, perhaps cut at 255, with bar
    // characters over some of its blanks.
    const std::string prefix = "   17           ";
    std::string output = prefix + source;
    if (round % 5 == 0 && output.size() > 40) output.resize(output.size() - 7);
    for (std::size_t i = 10; i < output.size() && i < 10 + random() % 20; ++i) {
      if (output[i] == ' ') output[i] = '\xb3';
    }
    for (int k = 0; k < kKeywordCount; ++k) {
      const auto keyword = static_cast<Keyword>(k);
      bool complete = false;
      const bool fast = FindListedKeyword(scan, keyword, listed, prefix.size(), output, 13, complete);
      if (!complete) continue;  // the caller searches the line itself then
      int position = 1;
      ASSERT_EQ(fast, FindWord(scan, KeywordText(keyword), output, position, 13))
          << KeywordText(keyword) << " in: " << output;
    }
  }
}

TEST(LineKeywords, AreFoundAgainWhenTheLineOrItsMaskChanges) {
  ScanState scan = FreshScan();
  std::string line = "begin x := 0";
  CommentState state;
  scan.lineMask = CommentMask(line, state);
  AnalysedLineChanged(scan);
  EXPECT_EQ(LineKeywords(scan, line).column[kBegin], 1);
  scan.lineMask[0] = '1';  // the same line, now inside a comment
  AnalysedLineChanged(scan);
  EXPECT_EQ(LineKeywords(scan, line).column[kBegin], 0);
  line = "x := 0; begin";
  scan.lineMask = std::string(line.size(), '0');
  AnalysedLineChanged(scan);
  EXPECT_EQ(LineKeywords(scan, line).column[kBegin], 9);
  EXPECT_EQ(CurrentLineKeywords(scan, line)->column[kBegin], 9);
  AnalysedLineChanged(scan);
  EXPECT_EQ(CurrentLineKeywords(scan, line), nullptr);
}

#ifndef NDEBUG
// A change that is not announced would leave the memo's columns in use for another line:
// debug builds stop there.
TEST(LineKeywordsDeathTest, AChangeNotAnnouncedIsCaught) {
  ScanState scan = FreshScan();
  std::string line = "begin x := 0";
  scan.lineMask = std::string(line.size(), '0');
  AnalysedLineChanged(scan);
  LineKeywords(scan, line);
  scan.lineMask[0] = '1';
  EXPECT_DEATH(LineKeywords(scan, line), "without AnalysedLineChanged");
}
#endif

}  // namespace
}  // namespace corvex
