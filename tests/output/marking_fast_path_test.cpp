// MarkReservedWords finds the words of a line 64 places at a time, rules most out by
// their length and ends, and reads the others sixteen bytes at a time from within the
// line, near its end too. The result must be the rule's: each
// reserved word whose following character is program text upper-cased and/or framed
// by the hilite codes, the line cut at 255 characters after each framing.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"
#include "output/line_output.h"
#include "output/reserved_marking.h"
#include "platform/byte_io.h"

namespace corvex {
namespace {

// The marking as the rule gives it, word by word, cutting after every insertion.
std::string PlainMarking(const RunContext& ctx, std::string text) {
  const std::string upper = UpperCase(text);
  const std::string& mask = ctx.scan.lineMask;
  const bool toUpper = ctx.options.reservedUpperCase;
  const bool hilite = ctx.options.hiliteReserved;
  const std::string& on = ctx.codes.hiliteOn;
  const std::string& off = ctx.codes.hiliteOff;
  auto mark = [&](std::size_t first, std::size_t last) {
    if (toUpper) {
      for (std::size_t c = first; c <= last && c <= text.size(); ++c) {
        char& ch = text[c - 1];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      }
    }
    if (hilite) {
      if (last <= text.size()) text.insert(last, off);
      if (first - 1 <= text.size()) text.insert(first - 1, on);
      if (text.size() > 255) text.resize(255);
    }
  };
  auto reservedAt = [&](const std::string& word, std::size_t column) {
    return column <= mask.size() && mask[column - 1] == '0' && IsReserved(ctx.reserved, word);
  };
  std::size_t p = 0;
  std::string word;
  for (std::size_t i = 1; i <= upper.size(); ++i) {
    ++p;
    const auto c = static_cast<unsigned char>(upper[i - 1]);
    if (IsIdentifierChar(c)) {
      word.push_back(static_cast<char>(c));
      if (i == upper.size()) {
        if (reservedAt(word, i)) mark(p - word.size() + 1, p);
        word.clear();
      }
    } else {
      if (!word.empty() && reservedAt(word, i)) {
        mark(p - word.size(), p - 1);
        if (hilite) p += on.size() + off.size();
      }
      word.clear();
    }
  }
  return text;
}

std::string RandomLine(std::mt19937& random, std::size_t length) {
  static const std::vector<std::string> kPieces = {
      "begin", "End", "end", "WriteLn", "writeln", "if", "Then", "x", "count1", "_var", "var_",
      "9var", "GRAPHBACKGROUND", "graphbackgrounds", "string", " ", "  ", ";", "(", ")", "'",
      "{", "}", "(*", "*)", "\t", "\r", ".", "\xb3", "do", "of", "TO", "a1b2c3d4e5f6g7h8"};
  std::string line;
  while (line.size() < length) line += kPieces[random() % kPieces.size()];
  line.resize(length);
  return line;
}

TEST(MarkReservedWords, ShortLinesAgreeWithTheRuleInEveryMode) {
  testing::TestWorld world;
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  std::mt19937 random(21);
  for (int round = 0; round < 3000; ++round) {
    ctx->options.reservedUpperCase = round % 3 != 1;
    ctx->options.hiliteReserved = round % 3 != 0;
    // Codes of other lengths now and then, up to the 15 characters a printer definition
    // may give them.
    const int codes = round % 4;
    ctx->codes.hiliteOn = codes == 0 ? std::string("<") : codes == 2 ? std::string(15, '[') : std::string("\x1b~21");
    ctx->codes.hiliteOff = codes == 0 ? std::string("/>") : codes == 2 ? std::string(15, ']') : std::string("\x1b~20");
    // Now and then a text longer than a listed line, as a report may give one.
    const std::size_t length = round % 10 == 0   ? 240 + random() % 17
                               : round % 25 == 1 ? 257 + random() % 400
                                                 : random() % 120;
    const std::string line = RandomLine(random, length);
    CommentState state;
    state.inBraceComment = round % 9 == 0;
    ctx->scan.lineMask = CommentMask(line, state);
    if (round % 11 == 0 && !ctx->scan.lineMask.empty()) ctx->scan.lineMask.pop_back();
    std::string marked = line;
    MarkReservedWords(*ctx, marked);
    ASSERT_EQ(marked, PlainMarking(*ctx, line)) << "line: " << line;
  }
}

// The source line behind its number prefix is marked on the analysed line's mask; any
// other text on a mask of its own. Both must give the same listed line.
TEST(WriteListingLine, SourceLineBehindItsPrefixIsMarkedAsAnyOtherText) {
  testing::TestWorld world;
  auto ctx = world.NewRun();
  ASSERT_EQ(Startup(*ctx), 0);
  std::string out;
  ctx->page.sink = std::make_unique<MemorySink>(&out);
  std::mt19937 random(5);
  auto written = [&](const auto& write) {
    out.clear();
    write();
    ctx->page.sink->Flush();
    return out;
  };
  for (int round = 0; round < 2000; ++round) {
    ctx->options.numberLines = round % 5 != 0;
    ctx->options.reservedUpperCase = round % 3 != 1;
    ctx->options.hiliteReserved = round % 3 != 0;
    ctx->structure.level = static_cast<std::int16_t>(round % 4);
    ctx->reader.globalLineNumber = static_cast<std::int16_t>(random() % 20000);
    const std::string line = RandomLine(random, round % 10 == 0 ? 230 + random() % 30 : random() % 100);
    CommentState state;
    state.inBraceComment = round % 7 == 0;
    ctx->scan.lineStartCommentState = state;
    ctx->scan.lineMask = CommentMask(line, state);
    ctx->scan.commentState = state;
    ctx->reader.currentLine = line;
    AnalysedLineChanged(ctx->scan);
    // The bars use the analysed line's keywords where they have been found.
    if (round % 2 == 0) LineKeywords(ctx->scan, line);
    const std::string asSource = written([&] { WriteSourceListingLine(*ctx); });
    const std::string asOtherText = written([&] {
      std::string text = LinePrefix(*ctx) + line;
      CutText(text);
      WriteListingLineInPlace(*ctx, text);
    });
    ASSERT_EQ(asSource, asOtherText) << "line: " << line;
  }
}

}  // namespace
}  // namespace corvex
