#include "output/modern_line_output.h"

#include <array>
#include <string>

#include "analysis/reserved_words.h"
#include "driver/run_context.h"
#include "platform/cp437.h"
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

// The byte index of column `column` (1-based), or npos past the end.
std::size_t ByteOfColumn(const std::string& line, int column) {
  const std::size_t at = Utf8ByteIndexOfCharacter(line, static_cast<std::size_t>(column - 1));
  return at < line.size() ? at : std::string::npos;
}

void DrawBars(const RunContext& ctx, std::string& line) {
  const int level = ctx.structure.level;
  std::size_t at = ByteOfColumn(line, 11);
  for (int column = 11; column <= level + 10 && at < line.size(); ++column, ++at) {
    if (line[at] != ' ') break;
    line[at] = kVertical;
  }
  const ModernState& m = ctx.modern;
  const int corner = level + 10;
  const auto draw = [&](char cornerChar) {
    if (const std::size_t c = ByteOfColumn(line, corner); c != std::string::npos && line[c] == kVertical) {
      line[c] = cornerChar;
    }
    for (const int column : {corner + 1, corner + 2}) {
      if (const std::size_t c = ByteOfColumn(line, column); c != std::string::npos && line[c] == ' ') {
        line[c] = kHorizontal;
      }
    }
  };
  if (m.lineOpens > 0) draw(kTop);
  if (m.lineInsideTry) draw(kTee);
  if (m.lineCloses > 0) draw(kBottom);
}

// Marks the reserved words of line[from...]; mask[k] tells whether line[from + k] lies
// in a comment or a string. A word is judged by the mask of the character after it, or
// of its last character at the end of the line.
void MarkWords(RunContext& ctx, std::string& line, std::size_t from, std::string_view mask) {
  const bool toUpper = ctx.options.reservedUpperCase;
  const bool hilite = ctx.options.hiliteReserved;
  std::string& marked = ctx.page.markedLine;
  marked.clear();
  std::size_t copied = 0;
  std::string word;
  for (std::size_t i = from; i < line.size();) {
    if (!IsIdentifierChar(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && IsIdentifierChar(static_cast<unsigned char>(line[end]))) ++end;
    const std::size_t judged = (end < line.size() ? end : end - 1) - from;
    const bool letter = (line[i] | 0x20) >= 'a' && (line[i] | 0x20) <= 'z';
    if (letter && end - i <= 15 && judged < mask.size() && mask[judged] == '0') {
      UpperCaseInto(std::string_view(line).substr(i, end - i), word);
      if (IsReserved(ctx.reserved, word)) {
        marked.append(line, copied, i - copied);
        if (hilite) marked += ctx.codes.hiliteOn;
        marked += toUpper ? word : line.substr(i, end - i);
        if (hilite) marked += ctx.codes.hiliteOff;
        copied = end;
      }
    }
    i = end;
  }
  if (copied == 0) return;
  marked.append(line, copied, std::string::npos);
  line.swap(marked);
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
  line = LinePrefix(ctx);
  const std::size_t sourceAt = line.size();
  line += ctx.reader.currentLine;
  CutToCharacters(line, kMaxText);
  if (ctx.structure.level > 0) DrawBars(ctx, line);
  if (ctx.options.reservedUpperCase || ctx.options.hiliteReserved) {
    MarkWords(ctx, line, sourceAt, ctx.scan.lineMask);
    CutToCharacters(line, kMaxText);
  }
  // The bars in their UTF-8 form.
  if (ctx.structure.level > 0) {
    const PrinterCodes& codes = ctx.codes;
    std::string& out = ctx.page.markedLine;
    out.clear();
    for (const char c : line) {
      switch (c) {
        case kVertical: out += BoxCharacter(codes.barVertical); break;
        case kTop: out += BoxCharacter(codes.barTop); break;
        case kBottom: out += BoxCharacter(codes.barBottom); break;
        case kHorizontal: out += BoxCharacter(codes.barHorizontal); break;
        case kTee: out += codes.barVertical == 0xB3 ? Cp437Glyph(0xC3) : BoxCharacter(codes.barVertical); break;
        default: out += c; break;
      }
    }
    line.swap(out);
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
