// The word scan of a source line: the comment mask, the search for a word as the
// listing's rules judge it (whole, outside comments and strings), and the keywords of a
// line found once and kept. The byte-level searches it uses are in text/.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/line_runs.h"
#include "text/byte_search.h"
#include "text/identifier_runs.h"
#include "text/letter_pairs.h"
#include "text/upper_case.h"

namespace corvex {

// Comments open at the end of the line analysed last.
struct CommentState {
  bool inBraceComment = false;       // a comment opened with '{'
  bool inParenStarComment = false;   // a comment opened with "(*"
  bool operator==(const CommentState&) const = default;
};

// The keywords the line analysis and the structure bars look for.
enum Keyword : int {
  kBegin,
  kEnd,
  kRepeat,
  kUntil,
  kRecord,
  kCase,
  kConst,
  kVar,
  kProcedure,
  kFunction,
  kForward,
  kExternal,
  kOverlay,
  kKeywordCount
};

// For each keyword, the column where FindWord from column 1 finds it in one text, or 0;
// and the columns of all its occurrences in the text, whole words or not, as far as
// kListed of them (a count above kListed tells that there are more). Only the first
// occurrenceCount places of a keyword's list are meaningful.
struct KeywordColumns {
  static constexpr std::size_t kListed = 6;
  std::array<std::int16_t, kKeywordCount> column{};
  std::array<std::uint8_t, kKeywordCount> occurrenceCount{};
  std::array<std::array<std::int16_t, kListed>, kKeywordCount> occurrences{};
  bool Has(Keyword keyword) const { return column[keyword] != 0; }
};

// The upper-case text of a keyword.
std::string_view KeywordText(Keyword keyword);

// The keyword columns of the analysed line, kept with the version of the line and mask
// they were found in (ScanState::lineVersion), so that the steps of one line find them
// once.
struct KeywordMemo {
  KeywordColumns columns;
  std::uint64_t lineVersion = 0;
  bool filled = false;
#ifndef NDEBUG
  // The line and mask the columns were found in. Debug builds check them on every use,
  // so that a change to the line or mask made without AnalysedLineChanged is caught.
  std::string line;
  std::string mask;
#endif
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
  // Storage for the comment mask line output builds for an output line that is not
  // the analysed source line behind its prefix.
  std::string outputMask;
  // Raised by AnalysedLineChanged at every change of the analysed line or of lineMask,
  // so that what was worked out from them can be known current by this number alone.
  std::uint64_t lineVersion = 0;
  // The keywords of the analysed line (see LineKeywords).
  KeywordMemo lineKeywords;
  // The runs of identifier characters of the analysed line (see AnalysedLineRuns).
  LineRuns lineRuns;
};

// To be called after every change of the analysed line (a line read, a page reference
// inserted) and every build of lineMask.
inline void AnalysedLineChanged(ScanState& scan) { ++scan.lineVersion; }

void BuildWordDelimiters(ScanState& scan);
inline bool IsWordDelimiter(const ScanState& scan, unsigned char c) { return scan.wordDelimiters[c]; }

// The comment mask of a line, carrying open comments in `state` to the next line.
std::string CommentMask(std::string_view line, CommentState& state);
// The same, written into `mask` (whose storage is reused); with kLineComments, "//" in
// program text also opens a comment that ends with the line.
template <bool kLineComments>
void MaskCommentsInto(std::string_view line, CommentState& state, std::string& mask);
inline void CommentMaskInto(std::string_view line, CommentState& state, std::string& mask) {
  MaskCommentsInto<false>(line, state, mask);
}

// Finds `word` (upper case) in `text` as a whole word outside comments and strings,
// judged by the current lineMask, whose column c - offset belongs to column c of the
// text. position is the 1-based start column on entry and the column of the found
// occurrence on success. The end of the text counts as a word boundary.
bool FindWord(const ScanState& scan, std::string_view word, std::string_view text, int& position,
              int offset);

// FindWord from column 1 with the offset for every keyword at once, in one pass over
// the text.
// Only the keywords whose bits (1 << keyword) are set in `wanted` are looked for.
// `starts` chooses how the places where a keyword may begin are found; every choice
// gives the same result, and the widest the processor has is the fastest.
KeywordColumns FindKeywords(const ScanState& scan, std::string_view text, int offset,
                            unsigned wanted = ~0U, PairSearch starts = PairSearch::kWidest);
// The same, written into `found`.
void FindKeywordsInto(const ScanState& scan, std::string_view text, int offset, unsigned wanted,
                      KeywordColumns& found, PairSearch starts = PairSearch::kWidest);

// FindWord from column 1 with the offset for one keyword in a text whose occurrences of
// it are those that `listed` gives for another text, moved `shift` columns to the right
// (the text is the other one behind `shift` characters that hold no letter, changed
// since in no letter, perhaps cut). False when the list is incomplete: `complete` then
// tells to search the text itself.
bool FindListedKeyword(const ScanState& scan, Keyword keyword, const KeywordColumns& listed,
                       std::size_t shift, std::string_view text, int offset, bool& complete);

// The keyword an upper-case word is, or kKeywordCount.
Keyword KeywordOf(std::string_view word);

// Debug builds: stops the program when the memo is current by its version but was
// filled from another line or mask.
void CheckKeywordMemo(const ScanState& scan, std::string_view line);
// Finds the keywords of the analysed line into the memo (LineKeywords when the memo is
// not current).
const KeywordColumns& FillLineKeywords(ScanState& scan, std::string_view line);

// The keyword columns LineKeywords found for the current version of the analysed line,
// or nullptr when it has not been asked for them since the last change. Inline, as is
// LineKeywords: every step of a line asks, and all but the first find them current.
inline const KeywordColumns* CurrentLineKeywords(const ScanState& scan, std::string_view line) {
  const KeywordMemo& memo = scan.lineKeywords;
  if (!memo.filled || memo.lineVersion != scan.lineVersion) return nullptr;
#ifndef NDEBUG
  CheckKeywordMemo(scan, line);
#endif
  (void)line;
  return &memo.columns;
}

// FindKeywords on the analysed line (offset 0), worked out once for each version of the
// line and its mask.
inline const KeywordColumns& LineKeywords(ScanState& scan, std::string_view line) {
  if (const KeywordColumns* current = CurrentLineKeywords(scan, line)) return *current;
  return FillLineKeywords(scan, line);
}

// Debug builds: stops the program when the run list is current by its version but was
// made from another line.
void CheckLineRuns(const ScanState& scan, std::string_view line);

// The runs of identifier characters of the analysed line, listed once for each version
// of it; nullptr when they do not fit in the list. Every step of a line asks, and all
// but the first find them current.
inline const LineRuns* AnalysedLineRuns(ScanState& scan, std::string_view line) {
  LineRuns& runs = scan.lineRuns;
  if (!runs.filled || runs.lineVersion != scan.lineVersion) {
    FillLineRuns(runs, line);
    runs.lineVersion = scan.lineVersion;
  }
#ifndef NDEBUG
  CheckLineRuns(scan, line);
#endif
  return runs.complete ? &runs : nullptr;
}

}  // namespace corvex
