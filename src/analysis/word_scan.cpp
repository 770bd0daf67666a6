#include "analysis/word_scan.h"

namespace corvex {

void BuildWordDelimiters(ScanState& scan) {
  scan.wordDelimiters.fill(false);
  for (int c = 1; c <= 122; ++c) {
    scan.wordDelimiters[static_cast<std::size_t>(c)] = !IsIdentifierChar(static_cast<unsigned char>(c));
  }
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string CommentMask(std::string_view line, CommentState& state) {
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

namespace {

// The character at 1-based column `column` of `text`, or -1 past either end.
int CharAt(std::string_view text, std::size_t column) {
  return column >= 1 && column <= text.size() ? static_cast<unsigned char>(text[column - 1]) : -1;
}

}  // namespace

bool FindWord(const ScanState& scan, std::string_view word, std::string_view text, int& position,
              int offset) {
  if (word.empty()) return false;
  const std::string wanted = UpperCase(word);
  const std::string upper = UpperCase(text);
  const bool isEnd = wanted == "END";
  const std::size_t length = wanted.size();
  auto delimiterOrEnd = [&](int c) { return c < 0 || IsWordDelimiter(scan, static_cast<unsigned char>(c)); };

  std::size_t p = position < 1 ? 1 : static_cast<std::size_t>(position);
  for (;;) {
    if (p > upper.size()) return false;
    const std::size_t found = upper.find(wanted, p - 1);
    if (found == std::string::npos) return false;
    const std::size_t begin = found + 1;  // column of the occurrence in the text
    const bool before = begin == p || delimiterOrEnd(CharAt(upper, begin - 1));
    bool after;
    if (isEnd) {
      const int next = CharAt(upper, begin + 3);
      after = next < 0 || next == ' ' || next == 13 || next == ';' ||
              (next == '.' && delimiterOrEnd(CharAt(upper, begin + 4)));
    } else {
      after = delimiterOrEnd(CharAt(upper, begin + length));
    }
    const long maskColumn = static_cast<long>(begin) - offset;
    const bool inProgramText =
        maskColumn < 1 || maskColumn > static_cast<long>(scan.lineMask.size()) ||
        scan.lineMask[static_cast<std::size_t>(maskColumn - 1)] != '1';
    if (before && after && inProgramText) {
      position = static_cast<int>(begin);
      return true;
    }
    p = begin + length;
    position = static_cast<int>(p);
  }
}

}  // namespace corvex
