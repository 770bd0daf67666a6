// Structure bars over an output line: the bar of every open block in columns 11 onward,
// and a corner with two strokes where the line opens or closes a block. Which blocks are
// open is the line classifier's (ctx.structure); the keywords are found by
// analysis/word_scan.
#include "output/structure_bars.h"

#include <optional>

#include "analysis/word_scan.h"
#include "driver/run_context.h"

namespace corvex {
namespace {

// The occurrences of the keywords in the source line, when the line written is that
// line behind the number prefix and no bar character is a letter (so the bars make no
// occurrence).
const KeywordColumns* SourceLineKeywords(const RunContext& ctx, bool sourceBehindPrefix) {
  if (!sourceBehindPrefix) return nullptr;
  const PrinterCodes& codes = ctx.codes;
  for (const unsigned char bar : {codes.barTop, codes.barBottom, codes.barHorizontal, codes.barVertical}) {
    if ((bar >= 'A' && bar <= 'Z') || (bar >= 'a' && bar <= 'z')) return nullptr;
  }
  return CurrentLineKeywords(ctx.scan, ctx.reader.currentLine);
}

// `source`, when given, holds the occurrences of the keywords in the source line, which
// begins at index sourceAt of `line`.
void DrawBars(const RunContext& ctx, std::string& line, const KeywordColumns* source, std::size_t sourceAt) {
  const int level = ctx.structure.level;
  const PrinterCodes& codes = ctx.codes;
  for (int column = 11; column <= level + 10 && column <= static_cast<int>(line.size()); ++column) {
    char& c = line[static_cast<std::size_t>(column - 1)];
    if (c != ' ') break;
    c = static_cast<char>(codes.barVertical);
  }
  const int offset = ctx.options.numberLines ? 13 : 0;
  const int corner = level + 10;
  // Draws a corner; returns whether the line changed.
  auto drawCorner = [&](unsigned char cornerChar) {
    auto at = [&](int column) -> char* {
      return column >= 1 && column <= static_cast<int>(line.size())
                 ? &line[static_cast<std::size_t>(column - 1)]
                 : nullptr;
    };
    bool changed = false;
    if (char* c = at(corner); c && static_cast<unsigned char>(*c) == codes.barVertical) {
      changed = changed || *c != static_cast<char>(cornerChar);
      *c = static_cast<char>(cornerChar);
    }
    for (int column : {corner + 1, corner + 2}) {
      if (char* c = at(column); c && *c == ' ') {
        changed = changed || codes.barHorizontal != ' ';
        *c = static_cast<char>(codes.barHorizontal);
      }
    }
    return changed;
  };
  // The keywords are searched for in the line as it stands at each search; a corner
  // drawn can change what a later search finds, so they are found anew after it.
  constexpr unsigned kBlockWords = 1U << kBegin | 1U << kRecord | 1U << kRepeat | 1U << kCase |
                                   1U << kEnd | 1U << kUntil;
  // Each keyword is judged on the line as it stands when it is searched for: a corner
  // drawn can change what a later search finds. The source line's occurrences serve
  // when the line is that line behind its prefix; otherwise the line is searched.
  if (source != nullptr) {
    // A source line that holds none of the block words anywhere gets no corner.
    bool anyBlockWord = false;
    for (const Keyword word : {kBegin, kRecord, kRepeat, kCase, kEnd, kUntil}) {
      anyBlockWord = anyBlockWord || source->occurrenceCount[word] != 0;
    }
    if (!anyBlockWord) return;
  }
  // The line's keywords, once searched for; most lines need no search.
  std::optional<KeywordColumns> keywords;
  auto found = [&](Keyword word) {
    bool complete = false;
    if (source != nullptr) {
      if (source->occurrenceCount[word] == 0) return false;  // nowhere in the line
      const bool listed = FindListedKeyword(ctx.scan, word, *source, sourceAt, line, offset, complete);
      if (complete) return listed;
    }
    if (!keywords) keywords = FindKeywords(ctx.scan, line, offset, kBlockWords);
    return keywords->Has(word);
  };
  auto mark = [&](Keyword word, unsigned char cornerChar) {
    if (found(word) && drawCorner(cornerChar)) keywords.reset();
  };
  mark(kBegin, codes.barTop);
  mark(kRecord, codes.barTop);
  mark(kRepeat, codes.barTop);
  if (!ctx.structure.inRecord) mark(kCase, codes.barTop);
  mark(kEnd, codes.barBottom);
  mark(kUntil, codes.barBottom);
}

}  // namespace

void DrawStructureBars(const RunContext& ctx, std::string& line, std::size_t sourceAt) {
  if (ctx.structure.level <= 0) return;
  DrawBars(ctx, line, SourceLineKeywords(ctx, sourceAt != kNotTheSourceLine), sourceAt);
}

}  // namespace corvex
