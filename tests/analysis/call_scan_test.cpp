// The call scan: the one walk over a line's identifier runs finds the calls the rules
// find by searching each entry's name in turn, with the same page references, mask,
// call table and flow records.
#include "analysis/call_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/source_pass.h"
#include "driver/run_context.h"

namespace corvex {
namespace {

using testing::NewAnalysisRun;
using testing::Ref;
using testing::TestWorld;

// One line through the heading scan, the classifier and the closing rules, as the
// listing's loop takes it.
void Pass(RunContext& ctx, const std::string& line, CallSearch search) {
  ctx.reader.currentLine = line;
  AnalysedLineChanged(ctx.scan);
  ctx.scan.lineStartCommentState = ctx.scan.commentState;
  ScanHeadings(ctx, search);
  ClassifyLine(ctx);
  ctx.reader.globalLineNumber = static_cast<std::int16_t>(ctx.reader.globalLineNumber + 1);
  CloseScopes(ctx);
}

// Occurrences that stand inside a run of identifier characters: the search takes one
// only where it starts, the character after an occurrence it met before.
TEST(CallScan, OccurrencesInsideARunAsTheSearchMeetsThem) {
  struct Case {
    std::string name;
    std::string line;
    std::string written;
  };
  const std::string r = Ref("  1");
  const std::vector<Case> cases = {
      {"I", "III;", "III" + r + ";"},      // met at 1 (no call), then from 3: a call
      {"I", "IIII;", "IIII;"},             // met at 1 and 3; the search goes on from 5
      {"I", "IIIII;", "IIIII" + r + ";"},  // met at 1, 3 and 5
      {"AB", "ABXAB;", "ABXAB" + r + ";"},
      {"AB", "ABAB;", "ABAB;"},            // the second is never met: the search starts at 4
      {"AB", "XABAB;", "XABAB;"},
      {"AB", "ab'", "ab'"},                // an apostrophe after the name
  };
  for (const CallSearch search : {CallSearch::kOneWalk, CallSearch::kEachEntry}) {
    for (const Case& c : cases) {
      TestWorld world;
      auto ctx = NewAnalysisRun(world);
      Pass(*ctx, "procedure " + c.name + ";\r", search);
      Pass(*ctx, c.line + "\r", search);
      EXPECT_EQ(ctx->reader.currentLine, c.written + "\r") << c.line;
    }
  }
}

// What a run of the scan leaves behind, line by line.
struct Trace {
  std::vector<std::string> lines;
  std::vector<std::string> masks;
  std::vector<int> calls;
  std::vector<int> flow;
};

Trace TraceOf(const std::vector<std::string>& lines, CallSearch search) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ctx->options.showProgramFlow = true;
  Trace trace;
  for (const std::string& line : lines) {
    Pass(*ctx, line, search);
    trace.lines.push_back(ctx->reader.currentLine);
    trace.masks.push_back(ctx->scan.lineMask + (ctx->scan.commentState.inBraceComment ? "{" : "") +
                          (ctx->scan.commentState.inParenStarComment ? "(*" : ""));
  }
  for (int i = 1; i <= ctx->procedures.callCount; ++i) {
    trace.calls.push_back(ctx->procedures.calls[i].procedure * 100000 + ctx->procedures.calls[i].line);
  }
  for (const FlowRecord& record : ctx->procedures.flowRecords) trace.flow.push_back(record.code);
  return trace;
}

// Lines of words that make names, parts of names, runs of one letter, comments and
// strings, some of them past column 154 and past the 255 a line is cut at, with
// headings among them (some of the same name).
std::vector<std::string> RandomLines(unsigned seed) {
  std::mt19937 random(seed);
  const std::vector<std::string> words = {
      "A",   "a",     "AA",    "AAA",  "B",    "BA",   "CBA",  "cba", "Go",   "GoGo", "GOX",
      "xgo", "Draw",  "draw",  "redraw", "PG",  "P",    "G",    "III", "I",    "1",    "_",
      ";",   " ",     "  ",    "(",    ")",    "'",    "''",   "{",   "}",    "(*",   "*)",
      ":=",  ".",     "begin", "end",  "End;", "x1",   "A1",   "{PG", "forward;"};
  const std::vector<std::string> headings = {"procedure A;", "procedure AA;", "function BA: integer;",
                                             "procedure CBA;", "procedure Go(x: integer);",
                                             "procedure Draw; forward;", "procedure Draw;",
                                             "procedure I;", "procedure PG;", "procedure G;",
                                             "procedure A1;"};
  std::vector<std::string> lines;
  for (int n = 0; n < 400; ++n) {
    std::string line;
    if (random() % 8 == 0) {
      line = headings[random() % headings.size()];
      if (random() % 2 == 0) line += " begin Go; A end;";
    } else {
      const bool longLine = random() % 4 == 0;
      const int count = static_cast<int>(random() % (longLine ? 120 : 20));
      for (int k = 0; k < count; ++k) {
        line += words[random() % words.size()];
        if (random() % 3 != 0) line += ' ';
      }
    }
    lines.push_back(line + "\r");
  }
  return lines;
}

TEST(CallScan, TheWalkFindsWhatEachEntrysSearchFinds) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    const std::vector<std::string> lines = RandomLines(seed);
    const Trace walk = TraceOf(lines, CallSearch::kOneWalk);
    const Trace each = TraceOf(lines, CallSearch::kEachEntry);
    ASSERT_EQ(walk.lines.size(), each.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(walk.lines[i], each.lines[i]) << "seed " << seed << ", line " << i + 1 << ": " << lines[i];
      ASSERT_EQ(walk.masks[i], each.masks[i]) << "seed " << seed << ", line " << i + 1 << ": " << lines[i];
    }
    EXPECT_EQ(walk.calls, each.calls) << "seed " << seed;
    EXPECT_EQ(walk.flow, each.flow) << "seed " << seed;
  }
}

TEST(FormatPageReference, RightAlignsThePageInThreeColumnsBetweenTheCodes) {
  PrinterCodes codes;
  char out[kMostReferenceBytes];
  for (const auto& [page, text] : std::vector<std::pair<std::int16_t, std::string>>{
           {7, "  7"}, {13, " 13"}, {999, "999"}, {1000, "1000"}, {32767, "32767"}}) {
    EXPECT_EQ(std::string(out, FormatPageReference(codes, page, out)), Ref(text));
  }
}

}  // namespace
}  // namespace corvex
