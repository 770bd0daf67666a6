#pragma once

#include <array>
#include <string>
#include <string_view>

namespace corvex {

// Comments open at the end of the line analysed last.
struct CommentState {
  bool inBraceComment = false;       // a comment opened with '{'
  bool inParenStarComment = false;   // a comment opened with "(*"
  bool operator==(const CommentState&) const = default;
};

// The character classes and the comment mask shared by all source analysis.
struct ScanState {
  // Codes 1 to 122 that are not letters, digits or '_'. Code 0 and codes 123 to 255
  // are neither delimiters nor identifier characters.
  std::array<bool, 256> wordDelimiters{};
  // '1' where a character of the analysed line lies inside a comment or a string.
  std::string lineMask;
  CommentState commentState;
  // The state the line being listed began with (line output builds its marking mask
  // from it).
  CommentState lineStartCommentState;
  // Storage for the mask of the output line, which line output builds for its marking
  // and then sets aside again.
  std::string outputMask;
};

inline bool IsIdentifierChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void BuildWordDelimiters(ScanState& scan);
inline bool IsWordDelimiter(const ScanState& scan, unsigned char c) { return scan.wordDelimiters[c]; }

// The text with 'a'..'z' turned to 'A'..'Z'; every other byte unchanged.
std::string UpperCase(std::string_view text);

// The comment mask of a line, carrying open comments in `state` to the next line.
std::string CommentMask(std::string_view line, CommentState& state);
// The same, written into `mask` (whose storage is reused).
void CommentMaskInto(std::string_view line, CommentState& state, std::string& mask);

// The index of the first occurrence of `word` (upper case) in UpperCase(text) at or
// after index `from`, or npos; the text is not copied.
std::size_t FindUpper(std::string_view text, std::size_t from, std::string_view word);

// Finds `word` (upper case) in `text` as a whole word outside comments and strings,
// judged by the current lineMask, whose column c - offset belongs to column c of the
// text. position is the 1-based start column on entry and the column of the found
// occurrence on success. The end of the text counts as a word boundary.
bool FindWord(const ScanState& scan, std::string_view word, std::string_view text, int& position,
              int offset);

// FindWord from column 1 with offset 0 on the analysed line.
inline bool ContainsWord(const ScanState& scan, std::string_view word, std::string_view text) {
  int position = 1;
  return FindWord(scan, word, text, position, 0);
}

}  // namespace corvex
