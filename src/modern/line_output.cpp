#include "modern/line_output.h"

#include <algorithm>
#include <array>
#include <string>

#include "analysis/reserved_words.h"
#include "driver/run_context.h"
#include "analysis/procedure_headings.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "platform/cp437.h"
#include "text/identifier_runs.h"
#include "text/short_word.h"
#include "text/upper_case.h"
#include "text/utf8_text.h"

namespace corvex {
namespace {

// While the line is built, each bar character stands as one byte that valid UTF-8
// never holds, so that columns and the comment mask stay in step with the bytes.
constexpr char kVertical = '\xF8';
constexpr char kTop = '\xF9';
constexpr char kBottom = '\xFA';
constexpr char kHorizontal = '\xFB';
constexpr char kTee = '\xFC';

// The byte index of column `column` (1-based), or npos past the end. Where the bytes
// before it are ASCII, as they nearly always are, the column is its byte.
// `ascii`: every character of the line is one byte (its source line is ASCII), as
// nearly every line's is.
std::size_t ByteOfColumn(const std::string& line, int column, bool ascii) {
  const auto index = static_cast<std::size_t>(column - 1);
  if (ascii) return index < line.size() ? index : std::string::npos;
  const std::size_t at = Utf8ByteIndexOfCharacter(line, index);
  return at < line.size() ? at : std::string::npos;
}

// How many columns the number prefix is wider than the classic one.
int PrefixWidening(const RunContext& ctx) {
  if (!ctx.options.numberLines) return 0;
  return ctx.reader.modernNumbers.globalWidth - 5 + ctx.reader.modernNumbers.includeWidth - 4;
}

// The bars begin in the last four columns of the number prefix.
void DrawBars(const RunContext& ctx, std::string& line, bool ascii) {
  const int shift = PrefixWidening(ctx);
  const int level = ctx.structure.level + shift;
  std::size_t at = ByteOfColumn(line, 11 + shift, ascii);
  for (int column = 11 + shift; column <= level + 10 && at < line.size(); ++column, ++at) {
    if (line[at] != ' ') break;
    line[at] = kVertical;
  }
  const ModernState& m = ctx.modern;
  const int corner = level + 10;
  const auto draw = [&](char cornerChar) {
    if (const std::size_t c = ByteOfColumn(line, corner, ascii); c != std::string::npos && line[c] == kVertical) {
      line[c] = cornerChar;
    }
    for (const int column : {corner + 1, corner + 2}) {
      if (const std::size_t c = ByteOfColumn(line, column, ascii); c != std::string::npos && line[c] == ' ') {
        line[c] = kHorizontal;
      }
    }
  };
  if (m.lineOpens > 0) draw(kTop);
  if (m.lineInsideTry) draw(kTee);
  if (m.lineCloses > 0) draw(kBottom);
}

// Whether a byte is one of the bar characters' stand-ins.
bool IsBarByte(char c) { return c >= kVertical && c <= kTee; }

// Marks the reserved words of line[from...]; mask[k] tells whether line[from + k] lies
// in a comment or a string, and a word is judged by its first character: a word in a
// string or a comment is the program's text and stays as it is. A name is whole with
// its UTF-8 letters, and "&begin" is a name.
// Calls mark(begin, end) for each name of the source line in program text, at its place
// in `line` (behind the number prefix at `from`), from the tokens the line's analysis
// took, moved along by the page references it put in the line since. False when the
// tokens are not those of this line.
template <typename Mark>
bool ForEachTokenName(RunContext& ctx, const std::string& line, std::size_t from, Mark&& mark) {
  const ModernState& m = ctx.modern;
  // Where each reference stands and how long it is (the first references.size() of them).
  constexpr std::size_t kMost = 16;
  std::array<std::size_t, kMost> insertedAt;
  std::array<std::size_t, kMost> insertedLength;
  if (m.references.size() > kMost) return false;
  std::size_t total = 0;
  for (std::size_t k = 0; k < m.references.size(); ++k) {
    insertedAt[k] = m.references[k].at;
    insertedLength[k] = PageReference(ctx, m.references[k].page).size();
    total += insertedLength[k];
  }
  if (m.upper.size() + total != ctx.reader.currentLine.size()) return false;
  std::size_t shift = 0;
  std::size_t next = 0;
  for (const Token& token : m.tokens) {
    if (token.kind != TokenKind::kIdentifier) continue;
    while (next < m.references.size() && insertedAt[next] <= token.begin) shift += insertedLength[next++];
    const std::size_t begin = from + token.begin + shift;
    if (begin >= line.size()) break;
    mark(begin, std::min(from + token.end + shift, line.size()));
  }
  return true;
}

void MarkWords(RunContext& ctx, std::string& line, std::size_t from, std::string_view mask) {
  const bool toUpper = ctx.options.reservedUpperCase;
  const bool hilite = ctx.options.hiliteReserved;
  std::string& marked = ctx.page.markedLine;
  marked.clear();
  std::size_t copied = 0;
  std::string word;
  const auto markWord = [&](std::size_t i, std::size_t end) {
    const std::size_t length = end - i;
    // Most names are ruled out by their length and end characters alone.
    if (length < 2 || length > 15 || !ctx.reserved.MayHold(length, line[i], line[end - 1])) return true;
    const bool letter = (line[i] | 0x20) >= 'a' && (line[i] | 0x20) <= 'z';
    const std::size_t judged = i - from;
    if (!letter || judged >= mask.size() || mask[judged] != '0') return true;
    if (i > from && line[i - 1] == '&') return true;
    const ReservedWordTable::Packed packed = PackWord(line.data() + i, length, true);
    if (IsReservedPacked(ctx.reserved, packed)) {
      if (!hilite) {
        // Upper case alone changes no length: the word is changed where it stands.
        for (std::size_t k = i; k < end; ++k) line[k] = static_cast<char>(UpperByte(static_cast<unsigned char>(line[k])));
        return true;
      }
      UpperCaseInto(std::string_view(line).substr(i, length), word);
      marked.append(line, copied, i - copied);
      if (hilite) marked += ctx.codes.hiliteOn;
      marked.append(toUpper ? std::string_view(word) : std::string_view(line).substr(i, length));
      if (hilite) marked += ctx.codes.hiliteOff;
      copied = end;
    }
    return true;
  };
  // The names the analysis found serve, which stand apart from the bars; else every
  // run of the line is looked at, without the bars drawn over the blanks before a word
  // or after it.
  const auto markRun = [&](std::size_t i, std::size_t end) {
    while (i < end && IsBarByte(line[i])) ++i;
    while (end > i && IsBarByte(line[end - 1])) --end;
    return markWord(i, end);
  };
  if (!ForEachTokenName(ctx, line, from, markWord)) ForEachIdentifierRun<true>(line, from, markRun);
  if (copied == 0) return;
  marked.append(line, copied, std::string::npos);
  line.swap(marked);
}

// The number prefix: the global number, a blank, the include number or blanks, four
// blanks; the numbers in columns as wide as the listing needs (see
// SizeModernLineNumbers), at least five and four, as the classic ones.
void ModernLinePrefix(RunContext& ctx, std::string& line) {
  line.clear();
  if (!ctx.options.numberLines) return;
  ReaderState& reader = ctx.reader;
  ModernLineNumbers& numbers = reader.modernNumbers;
  line += numbers.globalText.Text(static_cast<long>(reader.listedLines));
  line += ' ';
  if (reader.includeActive) {
    line += numbers.includeText.Text(reader.includeLinesRead);
  } else {
    line.append(static_cast<std::size_t>(numbers.includeWidth), ' ');
  }
  line += "    ";
}

}  // namespace

std::string_view BoxCharacter(unsigned char code) {
  if (code >= 0x80) return Cp437Glyph(code);
  static constexpr auto kAscii = [] {
    std::array<char, 128> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = static_cast<char>(c);
    return table;
  }();
  return std::string_view(&kAscii[code], 1);
}

void WriteModernSourceLine(RunContext& ctx) {
  std::string& line = ctx.page.outputLine;
  ModernLinePrefix(ctx, line);
  const std::size_t sourceAt = line.size();
  line += ctx.reader.currentLine;
  // The page references put in the line are ASCII too.
  const bool ascii = ctx.reader.currentLineAscii;
  const auto cut = [&] {
    if (!ascii) {
      CutToCharacters(line, kMaxText);
    } else if (line.size() > kMaxText) {
      line.resize(kMaxText);
    }
  };
  cut();
  // The bars stand in the bytes from barsBegin to barsEnd; the marking may move them along.
  std::size_t barsBegin = 0;
  std::size_t barsEnd = 0;
  if (ctx.structure.level > 0) {
    DrawBars(ctx, line, ascii);
    const int shift = PrefixWidening(ctx);
    barsBegin = std::min(ByteOfColumn(line, 11 + shift, ascii), line.size());
    barsEnd = std::min(ByteOfColumn(line, ctx.structure.level + shift + 13, ascii), line.size());
  }
  if (ctx.options.reservedUpperCase || ctx.options.hiliteReserved) {
    const std::size_t before = line.size();
    MarkWords(ctx, line, sourceAt, ctx.scan.lineMask);
    barsEnd += line.size() - before;
    cut();
    barsEnd = std::min(barsEnd, line.size());
  }
  // The bars in their UTF-8 form; the bytes before them are the number prefix.
  if (ctx.structure.level > 0 && barsBegin < barsEnd) {
    const PrinterCodes& codes = ctx.codes;
    // Each bar character's text, looked up when the line first holds it.
    std::array<std::string_view, 5> glyphs{};
    const auto glyph = [&](char c) {
      const auto k = static_cast<std::size_t>(static_cast<unsigned char>(c) - static_cast<unsigned char>(kVertical));
      if (glyphs[k].empty()) {
        const unsigned char code = k == 0 ? codes.barVertical : k == 1 ? codes.barTop : k == 2 ? codes.barBottom
                                   : k == 3                        ? codes.barHorizontal
                                                                   : codes.barVertical;
        glyphs[k] = k == 4 && code == 0xB3 ? Cp437Glyph(0xC3) : BoxCharacter(code);
      }
      return glyphs[k];
    };
    std::string& out = ctx.page.markedLine;
    out.assign(line, 0, barsBegin);
    std::size_t copied = barsBegin;
    for (std::size_t k = barsBegin; k < barsEnd; ++k) {
      if (!IsBarByte(line[k])) continue;
      out.append(line, copied, k - copied);
      out += glyph(line[k]);
      copied = k + 1;
    }
    out.append(line, copied, std::string::npos);
    line.swap(out);
  }
  if (ctx.facts.gathering) {
    NoteSourceLine(ctx.facts, SinkOffset(ctx), ctx.page.pageNumber, ctx.reader.globalLineNumber);
  }
  // The line is written as it now stands: no further bars or marks.
  const std::int16_t level = ctx.structure.level;
  const bool upper = ctx.options.reservedUpperCase;
  const bool hilite = ctx.options.hiliteReserved;
  ctx.structure.level = 0;
  ctx.options.reservedUpperCase = false;
  ctx.options.hiliteReserved = false;
  WriteListingLineInPlace(ctx, line);
  ctx.structure.level = level;
  ctx.options.reservedUpperCase = upper;
  ctx.options.hiliteReserved = hilite;
}

}  // namespace corvex
